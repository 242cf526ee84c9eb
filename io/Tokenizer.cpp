/*
 * Turns text into CToken values in one left-to-right pass. At each position the first rule that
 * fits wins, in this order: blanks, quoted string, line or block comment, line break, number,
 * word, registered symbol, and finally a one-character Error token. The symbol table serves two
 * roles: a whole word whose text is a registered name takes that symbol's id as its type, and
 * punctuation is matched against the names. Registering a name that is already known adds a use to
 * it instead of making a second entry.
 */
#include "io/Tokenizer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "base/Log.h"

namespace Zubo
{

namespace
{

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The umlauts and sharp s count as letters, written either as single
// Latin-1 bytes or as their two-byte UTF-8 forms (lead byte 0xC3).
bool IsLatin1Letter(unsigned char c)
{
    switch (c)
    {
    case 0xE4: case 0xF6: case 0xFC: // ä ö ü
    case 0xC4: case 0xD6: case 0xDC: // Ä Ö Ü
    case 0xDF:                       // ß
        return true;
    default:
        return false;
    }
}

bool IsUtf8LetterTail(unsigned char c)
{
    switch (c)
    {
    case 0xA4: case 0xB6: case 0xBC: // ä ö ü
    case 0x84: case 0x96: case 0x9C: // Ä Ö Ü
    case 0x9F:                       // ß
        return true;
    default:
        return false;
    }
}

// Length in bytes of the identifier character at pos, 0 when there is none.
std::size_t IdentifierCharLength(std::string_view text, std::size_t pos)
{
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c == '_' || IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return 1;
    // A 0xC3 byte without one of the listed tail bytes after it is no letter, because the
    // single-byte test below does not list 0xC3.
    if (c == 0xC3 && pos + 1 < text.size() && IsUtf8LetterTail(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    if (IsLatin1Letter(c))
        return 1;
    return 0;
}

// Decimal digits to a 64-bit value that stops at the largest value instead of
// wrapping.
std::int64_t ParseSaturatedInt(std::string_view digits)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char ch : digits)
    {
        const int d = ch - '0';
        // The test comes before the multiplication so value never overflows. Example:
        // "9223372036854775808" reaches 922337203685477580 before its last digit, 8; (kMax - 8) /
        // 10 is 922337203685477579, so the test fails and kMax is returned.
        if (value > (kMax - d) / 10)
            return kMax;
        value = value * 10 + d;
    }
    return value;
}

// The number up to its second point (anything after that is ignored).
double ParseFloat(std::string_view text)
{
    // Example: "1.2.3" is cut to "1.2" and parses as 1.2.
    const std::size_t first = text.find('.');
    const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
    if (second != std::string_view::npos)
        text = text.substr(0, second);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value untouched when it reports out of range, so the 0.0 default would
    // otherwise be returned.
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return value;
}

} // namespace

CTokenizer::CTokenizer(bool escapes) : escapes_(escapes)
{
    // The qualified call runs this class's version directly; from a constructor a virtual call
    // would not reach an override either.
    CTokenizer::AddDefaultSymbols();
}

CTokenizer::~CTokenizer() = default;

std::int32_t CTokenizer::AddSymbol(std::int32_t id, const std::string& symbol)
{
    if (symbol.empty())
    {
        // An empty symbol would match everywhere without moving on.
        LogError("CTokenizer::AddSymbol empty symbol refused");
        return 0;
    }
    auto it = symbols_.find(symbol);
    // A repeated registration keeps the first id, so the id passed this time only counts as a use.
    if (it != symbols_.end())
    {
        it->second.AddUse();
        return it->second.GetId();
    }
    symbols_.emplace(symbol, CSymbol(symbol, id));
    return id;
}

std::int32_t CTokenizer::AddSymbol(const std::string& symbol)
{
    // Starting below FirstSymbol makes the first id on an empty table 8. With the twenty defaults
    // (8 to 27) registered the next id is 28. Each call scans every symbol.
    std::int32_t highest = CToken::FirstSymbol - 1;
    for (const auto& [name, sym] : symbols_)
        highest = std::max(highest, sym.GetId());
    return AddSymbol(highest + 1, symbol);
}

void CTokenizer::AddDefaultSymbols()
{
    // The defaults are added only to an empty table; once any symbol exists this does nothing,
    // even when none of the defaults is present.
    if (!symbols_.empty())
        return;
    static const char* const kDefaults[] = {"(", ")", "[", "]", "{", "}", ":", ".", "+", "-",
                                            ";", ",", "*", "/", "|", "#", "=", "<", ">", "!"};
    std::int32_t id = CToken::FirstSymbol;
    for (const char* name : kDefaults)
        AddSymbol(id++, name);
}

const CSymbol* CTokenizer::FindSymbol(const std::string& name) const
{
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : &it->second;
}

void CTokenizer::RemoveLineBreaks(std::vector<CToken>& tokens)
{
    std::erase_if(tokens, [](const CToken& t) { return t.GetType() == CToken::LineBreak; });
}

void CTokenizer::RemoveComments(std::vector<CToken>& tokens)
{
    std::erase_if(tokens, [](const CToken& t) { return t.GetType() == CToken::Comment; });
}

void CTokenizer::Tokenize(std::vector<CToken>& tokens, std::string_view text)
{
    tokens.clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n)
    {
        const auto c = static_cast<unsigned char>(text[i]);

        // Only space and tab are skipped. A lone CR not followed by LF falls through and ends as
        // an Error token unless a registered symbol starts with it.
        if (c == ' ' || c == '\t')
        {
            ++i;
            continue;
        }

        if (c == '"')
        {
            std::string value;
            std::int32_t type = CToken::String;
            ++i;
            while (i < n)
            {
                const char ch = text[i];
                if (ch == '"')
                {
                    ++i;
                    break;
                }
                // The token is still emitted below, typed Error and holding the text read so far.
                if (ch == '\r' || ch == '\n')
                {
                    LogError("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!");
                    LogError("\"%s\"...", value.c_str());
                    type = CToken::Error;
                    break; // the line break itself becomes the next token
                }
                // With escapes off, a backslash is ordinary text, and the quote after it ends the
                // string.
                if (ch == '\\' && escapes_)
                {
                    if (i + 1 >= n)
                    {
                        // A backslash that ends the text escapes nothing: keep it.
                        value += '\\';
                        ++i;
                        break;
                    }
                    const char next = text[i + 1];
                    switch (next)
                    {
                    // Example: \t inside quotes gives a tab, and \q gives a plain q.
                    case 'n': value += '\n'; break;
                    case 'r': value += '\r'; break;
                    case 't': value += '\t'; break;
                    default: value += next; break; // \" \\ and anything else
                    }
                    i += 2;
                    continue;
                }
                value += ch;
                ++i;
            }
            tokens.emplace_back(type, std::move(value));
            continue;
        }

        // A line comment stops before the line break, which then becomes its own LineBreak token.
        if (c == '/' && i + 1 < n && text[i + 1] == '/')
        {
            std::size_t end = text.find_first_of("\r\n", i + 2);
            if (end == std::string_view::npos)
                end = n;
            tokens.emplace_back(CToken::Comment, std::string(text.substr(i, end - i)));
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            const std::size_t close = text.find("*/", i + 2);
            // An unterminated block comment runs to the end of the text.
            const std::size_t end = close == std::string_view::npos ? n : close + 2;
            tokens.emplace_back(CToken::Comment, std::string(text.substr(i, end - i)));
            i = end;
            continue;
        }

        // A CR LF pair makes a single LineBreak, and its text is "\n" either way.
        if (c == '\n' || (c == '\r' && i + 1 < n && text[i + 1] == '\n'))
        {
            tokens.emplace_back(CToken::LineBreak, "\n");
            i += c == '\r' ? 2 : 1;
            continue;
        }

        if (IsDigit(c))
        {
            std::size_t end = i;
            bool point = false;
            // Points anywhere in the run count, so "1.2.3" is one Float token. Its text keeps all
            // of the run, while its value stops at the second point.
            while (end < n && (IsDigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
            {
                point = point || text[end] == '.';
                ++end;
            }
            const std::string_view digits = text.substr(i, end - i);
            CToken token(point ? CToken::Float : CToken::Integer, std::string(digits));
            if (point)
                token.SetFloat(ParseFloat(digits));
            else
                token.SetInt(ParseSaturatedInt(digits));
            tokens.push_back(std::move(token));
            i = end;
            continue;
        }

        // Digits were handled above, so a word never starts with one but may contain them: "a1" is
        // one word. A word equal to a registered name gets that symbol's id, while a longer word
        // that merely contains one stays an Identifier.
        if (std::size_t len = IdentifierCharLength(text, i))
        {
            std::size_t end = i + len;
            while (end < n && (len = IdentifierCharLength(text, end)) != 0)
                end += len;
            std::string word(text.substr(i, end - i));
            auto it = symbols_.find(word);
            const std::int32_t type = it != symbols_.end() ? it->second.GetId() : CToken::Identifier;
            tokens.emplace_back(type, std::move(word));
            i = end;
            continue;
        }

        // Registered symbols, in name order; the first that fits wins.
        const CSymbol* match = nullptr;
        // The map visits names in byte order, so when one name is a prefix of another the shorter
        // one comes first and wins. If "<" and "<=" were both registered, "<=" would be read as
        // "<" followed by "=".
        for (const auto& [name, sym] : symbols_)
        {
            if (name.size() <= n - i && text.compare(i, name.size(), name) == 0)
            {
                match = &sym;
                break;
            }
        }
        if (match)
        {
            tokens.emplace_back(match->GetId(), match->GetName());
            i += match->GetName().size();
            continue;
        }

        // A byte that no rule takes, such as "@" when no symbol starts with it, becomes a
        // one-character Error token and the scan moves on by one byte.
        tokens.emplace_back(CToken::Error, std::string(1, text[i]));
        ++i;
    }
}

} // namespace Zubo
