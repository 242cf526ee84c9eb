/*
 * Text helpers for formatting, number parsing, UTF-8/UTF-16 conversion and splitting. The parsers
 * never report an error: they read as far as they understand and return the value so far, or 0.
 * Integer parsing wraps modulo 2^64 instead of overflowing. Both integer parsers share the
 * anonymous helpers for the "0x"/"#" prefix, space skipping and hex reading. Conversion failures
 * are logged on the error channel and give an empty string, the same result as empty input.
 */
#include "base/Strings.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/TextEncoding.h"

namespace Zubo::Strings
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Value of a hexadecimal digit, or -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The "0x" / "#" prefix: sets base to 16 and returns where reading starts.
std::size_t HexPrefix(std::string_view text, int& base)
{
    // Only a lowercase "0x" is recognised; ParseInt reads "0X1F" as decimal and stops at the 'X',
    // giving 0.
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x')
    {
        base = 16;
        return 2;
    }
    if (!text.empty() && text[0] == '#')
    {
        base = 16;
        return 1;
    }
    return 0;
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

// Hexadecimal digits from pos to the first other byte; wraps modulo 2^64.
std::int64_t ReadHex(std::string_view text, std::size_t pos)
{
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos)
    {
        const int digit = HexValue(text[pos]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return static_cast<std::int64_t>(value);
}

std::int64_t Signed(std::uint64_t magnitude, bool negative)
{
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 gives the smallest int64
    // without signed overflow.
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

} // namespace

const char* Format(const char* format, ...)
{
    // One shared static buffer: each call overwrites the text the previous call returned, and
    // longer output is cut to kFormatBufferSize − 1 characters.
    static char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0)
        buffer[0] = '\0';
    return buffer;
}

std::string IntToText(std::int64_t value)
{
    char digits[24];
    // 24 bytes hold any int64, including the 20 characters of its minimum.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string ToHexText(int width, std::int64_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[16];
    char* first = digits + sizeof digits;
    auto rest = static_cast<std::uint64_t>(value);
    // Writes two hex digits per byte from the low end, so the text always has an even length.
    // 0x1A3 becomes "01A3", and −1 becomes sixteen 'F's.
    do
    {
        const unsigned byte = rest & 0xFF;
        *--first = kDigits[byte & 0x0F];
        *--first = kDigits[byte >> 4];
        rest >>= 8;
    } while (rest != 0);
    std::string_view text(first, static_cast<std::size_t>(digits + sizeof digits - first));

    // Pads with zeros up to width but never cuts: width 2 for 0x1A3 still gives "01A3".
    if (width > 0)
    {
        std::string out;
        if (text.size() < static_cast<std::size_t>(width))
            out.assign(static_cast<std::size_t>(width) - text.size(), '0');
        out += text;
        return out;
    }
    // Without a width, leading zeros are stripped, so "01A3" becomes "1A3" and zero becomes "0".
    const std::size_t nonZero = text.find_first_not_of('0');
    return nonZero == std::string_view::npos ? std::string("0") : std::string(text.substr(nonZero));
}

std::int64_t ParseInt(std::string_view text)
{
    int base = 10;
    // Leading spaces are skipped after any hex prefix; hex reading stops at the first non-hex
    // byte, so "0x" alone gives 0.
    std::size_t pos = SkipSpaces(text, HexPrefix(text, base));
    if (base == 16)
        return ReadHex(text, pos);

    bool negative = false;
    // A minus sign counts only as the very first byte. In " -5" the '-' follows a space and ends
    // the digit loop, giving 0.
    if (pos == 0 && !text.empty() && text[0] == '-')
    {
        negative = true;
        pos = 1;
    }
    std::uint64_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    return Signed(value, negative);
}

std::int64_t ParseIntBase(std::string_view text, int base)
{
    // A prefix forces base 16 whatever base was passed. Any base other than 16 reads decimal
    // digits.
    std::size_t pos = SkipSpaces(text, HexPrefix(text, base));
    if (pos >= text.size())
        return 0;
    const char first = text[pos];
    // Empty text, or text starting with any other byte, gives 0 before any reading. With base 16 a
    // leading '-' passes this check, but ReadHex stops on it and gives 0.
    if (!IsDigit(first) && first != '-' && !(base == 16 && HexValue(first) >= 0))
        return 0;
    if (base == 16)
        return ReadHex(text, pos);

    bool negative = false;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos)
    {
        const char c = text[pos];
        if (IsDigit(c))
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        else if (c == '-')
            negative = negative || pos == 0; // elsewhere it is skipped
        else
            break;
    }
    return Signed(value, negative);
}

double ParseDouble(std::string_view text)
{
    bool negative = false;
    bool inFraction = false;
    bool inExponent = false;
    bool negativeExponent = false;
    double whole = 0.0;
    double fraction = 0.0; // fraction digits read as an integer ...
    int fractionDigits = 0; // ... and how many of them there were
    int exponent = 0;

    // Spaces are skipped anywhere. Each '-' flips the sign of the number, or of the exponent once
    // 'e' is seen, so "--5" reads 5. Any other byte, '+' included, ends reading.
    for (const char c : text)
    {
        if (c == ' ')
            continue;
        if (c == '-')
        {
            if (inExponent)
                negativeExponent = !negativeExponent;
            else
                negative = !negative;
        }
        else if (c == '.')
            inFraction = true;
        else if (c == 'e' || c == 'E')
            inExponent = true;
        else if (IsDigit(c))
        {
            const int digit = c - '0';
            if (inExponent)
            {
                // Far beyond the range of a double: stop growing, no overflow.
                if (exponent < 100000)
                    exponent = exponent * 10 + digit;
            }
            else if (inFraction)
            {
                // Digits past the 18th cannot change a double any more.
                if (fractionDigits < 18)
                {
                    fraction = fraction * 10.0 + digit;
                    ++fractionDigits;
                }
            }
            else
                whole = whole * 10.0 + digit;
        }
        else
            break;
    }

    // Example: "-12.5e2" reads whole 12, fraction 5 with 1 digit, and exponent 2, giving 12.5 ×
    // 100, then −1250.
    double value = whole;
    if (fractionDigits > 0)
        value += fraction / std::pow(10.0, fractionDigits);
    // Zero skips the power: "0e400" would otherwise multiply 0 by an infinite 10^400 and give NaN.
    if (exponent != 0 && value != 0.0)
        value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
    return negative ? -value : value;
}

std::u16string SystemUtf8ToUtf16(std::string_view text)
{
    // Empty input returns empty without logging.
    if (text.empty())
        return {};
    if (Text::Utf16LengthOf(text) < 0)
    {
        LogError("Can't get length of UTF-16 string (MultiByteToWideChar set last error to %lu).",
                 Text::kTextErrorInvalidData);
        return {};
    }
    std::u16string out;
    if (!Text::Utf8ToUtf16(text, out))
    {
        LogError("Can't convert string from UTF-8 to UTF-16 (MultiByteToWideChar set last error to %lu).",
                 Text::kTextErrorInvalidData);
        return {};
    }
    return out;
}

std::string SystemUtf16ToUtf8(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (Text::Utf8LengthOf(text) < 0)
    {
        LogError("Can't get length of UTF-8 string (WideCharToMultiByte set last error to %lu).",
                 Text::kTextErrorInvalidData);
        return {};
    }
    std::string out;
    if (!Text::Utf16ToUtf8(text, out))
    {
        LogError("Can't convert string from UTF-16 to UTF-8 (WideCharToMultiByte set last error to %lu).",
                 Text::kTextErrorInvalidData);
        return {};
    }
    return out;
}

bool ReadRegistryString(RegistryRoot, std::string_view, std::string_view, std::string& out)
{
    // Empties out and answers false for every root, key and value name.
    out.clear();
    return false;
}

std::vector<std::string_view> SplitBlanks(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    // Blanks are spaces and tabs only. Leading, trailing and repeated blanks produce no empty
    // words, and the views point into text, which must outlive them.
    while (i < text.size())
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

void SplitCommas(std::string_view text, std::vector<std::string>& list)
{
    // Appends to list without clearing it. Empty text adds nothing, but every comma splits and
    // nothing is trimmed: "a,,b" gives "a", "", "b", and "a," gives "a", "".
    if (text.empty())
        return;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start))
    {
        list.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    list.emplace_back(text.substr(start));
}

} // namespace Zubo::Strings
