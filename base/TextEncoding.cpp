/*
 * Converts text between UTF-8, UTF-16 and Latin-1, and walks UTF-8 one character at a time.
 * DecodeUtf8 is the strict decoder used by the length counters, the strict conversions,
 * Utf8ToLatin1 and NextCodePoint, while AppendUtf8 and AppendUtf16 are the encoders. Each strict
 * conversion first runs its length counter, which rejects malformed text and sizes the output, so
 * its second pass can trust every sequence. The lenient converters decode by bit patterns alone
 * and never reject, and the counting and cutting helpers only check which bytes are continuation
 * bytes.
 */
#include "base/TextEncoding.h"

#include <cstdint>

namespace Zubo::Text
{

namespace
{

// Decodes one well-formed UTF-8 sequence at the front of p[0..n). Returns the
// bytes it took (1..4) and sets cp; for a malformed sequence returns minus
// the length of its longest well-formed-looking start (at least 1), so a
// caller that skips it resumes at the next possible sequence.
int DecodeUtf8(const unsigned char* p, std::size_t n, char32_t& cp)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
    {
        cp = lead;
        return 1;
    }
    int length;
    // low and high bound only the second byte; later bytes must lie in 0x80..0xBF, and leads 0xC0,
    // 0xC1 and 0xF5 up fall through to return -1.
    unsigned char low = 0x80; // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    }
    else
        return -1;

    // Keeps the payload bits of the lead (0x7F >> 3 is 0x0F for a three-byte lead): E2 82 AC
    // builds 0x02, then 0x82, then U+20AC.
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        // Text ending inside a sequence: the i bytes already checked form one broken piece, so the
        // caller skips exactly them.
        if (static_cast<std::size_t>(i) >= n)
            return -i;
        const unsigned char byte = p[i];
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
        // The out-of-range byte is not counted in the piece, so it can start the next sequence.
        if (!inRange)
            return -i;
        value = (value << 6) | (byte & 0x3F);
    }
    cp = value;
    return length;
}

const unsigned char* Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    // Picks the shortest form by value: U+00E9 is below 0x800, so it becomes 0xC3 0xA9.
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    // U+1F600 minus 0x10000 is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00.
    if (cp >= 0x10000)
    {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    else
        out += static_cast<char16_t>(cp);
}

std::ptrdiff_t Utf16LengthOf(std::string_view utf8)
{
    const unsigned char* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::ptrdiff_t units = 0;
    for (std::size_t i = 0; i < n;)
    {
        char32_t cp;
        const int taken = DecodeUtf8(p + i, n - i, cp);
        // One broken piece anywhere makes the whole text count as not well formed.
        if (taken < 0)
            return -1;
        i += static_cast<std::size_t>(taken);
        units += cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::ptrdiff_t Utf8LengthOf(std::u16string_view utf16)
{
    std::ptrdiff_t bytes = 0;
    for (std::size_t i = 0; i < utf16.size(); ++i)
    {
        const char16_t unit = utf16[i];
        if (IsHigh(unit))
        {
            // A high surrogate counts only with a low one right after it; together they are one
            // code point of four UTF-8 bytes.
            if (i + 1 >= utf16.size() || !IsLow(utf16[i + 1]))
                return -1;
            ++i;
            bytes += 4;
        }
        else if (IsLow(unit))
            return -1;
        else
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    return bytes;
}

bool IsValidUtf8(std::string_view text)
{
    return Utf16LengthOf(text) >= 0;
}

bool IsValidUtf16(std::u16string_view text)
{
    return Utf8LengthOf(text) >= 0;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out)
{
    out.clear();
    // Counting first rejects malformed text before anything is written, so out stays empty, and it
    // gives the exact size to reserve.
    const std::ptrdiff_t units = Utf16LengthOf(utf8);
    if (units < 0)
        return false;
    out.reserve(static_cast<std::size_t>(units));
    const unsigned char* p = Bytes(utf8);
    for (std::size_t i = 0; i < utf8.size();)
    {
        char32_t cp = 0;
        // DecodeUtf8 cannot return a negative count here, because the whole text already passed
        // Utf16LengthOf.
        i += static_cast<std::size_t>(DecodeUtf8(p + i, utf8.size() - i, cp));
        AppendUtf16(out, cp);
    }
    return true;
}

bool Utf16ToUtf8(std::u16string_view utf16, std::string& out)
{
    out.clear();
    const std::ptrdiff_t bytes = Utf8LengthOf(utf16);
    if (bytes < 0)
        return false;
    out.reserve(static_cast<std::size_t>(bytes));
    for (std::size_t i = 0; i < utf16.size(); ++i)
    {
        char32_t cp = utf16[i];
        if (IsHigh(utf16[i]))
        {
            // Utf8LengthOf guarantees a low surrogate at i + 1: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

std::u16string LenientUtf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte restarts cp from its payload bits, and each continuation byte shifts six
        // more bits in.
        if (byte < 0x80)
            cp = byte;
        else if (byte < 0xC0)
            cp = (cp << 6) | (byte & 0x3F);
        else if (byte < 0xE0)
            cp = byte & 0x1F;
        else if (byte < 0xF0)
            cp = byte & 0x0F;
        else
            cp = byte & 0x07;
        ++i;
        // A value is emitted as soon as the next byte is not a continuation byte, however few
        // bytes arrived: a trailing E2 82 gives (0x02 << 6) | 0x02 = U+0082.
        const bool complete = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Values that are still open wait for more bytes; values above U+10FFFF and surrogate
        // values are dropped, not replaced.
        if (!complete || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            continue;
        AppendUtf16(out, cp);
    }
    return out;
}

std::string LenientUtf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // A single unit needs at most three bytes and a pair needs four for two units, so this reserve
    // always suffices.
    out.reserve(text.size() * 3);
    std::uint32_t cp = 0;
    for (const char16_t unit : text)
    {
        if (IsHigh(unit))
        {
            // A high surrogate only stores the upper part; any following unit that is not a low
            // surrogate overwrites cp, which drops it.
            cp = ((unit - 0xD800u) << 10) + 0x10000;
            continue;
        }
        if (IsLow(unit))
            cp |= unit - 0xDC00u;
        else
            cp = unit;
        AppendUtf8(out, cp);
        // Reset so that a later stray low surrogate does not reuse an old upper part.
        cp = 0;
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size() * 2);
    for (const unsigned char byte : latin1)
        AppendUtf8(out, byte);
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const unsigned char* p = Bytes(utf8);
    for (std::size_t i = 0; i < utf8.size();)
    {
        char32_t cp = 0;
        const int taken = DecodeUtf8(p + i, utf8.size() - i, cp);
        if (taken < 0)
        {
            out += '?';
            // Skips the whole broken piece, so the piece yields one '?'.
            i += static_cast<std::size_t>(-taken);
            continue;
        }
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& pos)
{
    if (pos >= utf8.size()) return 0;
    char32_t cp = 0;
    const int taken = DecodeUtf8(Bytes(utf8) + pos, utf8.size() - pos, cp);
    if (taken < 0)
    {
        // Skips the broken piece, at least one byte, so repeated calls always move forward.
        pos += static_cast<std::size_t>(-taken);
        return 0xFFFD;
    }
    pos += static_cast<std::size_t>(taken);
    return cp;
}

std::string RepairUtf8(std::string_view text)
{
    // Well-formed text is copied unchanged, without decoding it again.
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        AppendUtf8(out, NextCodePoint(text, pos));
    return out;
}

namespace
{

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t CodePointCount(std::string_view utf8)
{
    std::size_t count = 0;
    // Every byte that is not a continuation byte starts a character.
    for (const unsigned char byte : utf8)
        count += IsContinuation(byte) ? 0 : 1;
    return count;
}

std::size_t CodePointOffset(std::string_view utf8, std::size_t index)
{
    std::size_t pos = 0;
    for (; pos < utf8.size(); ++pos)
    {
        if (IsContinuation(static_cast<unsigned char>(utf8[pos]))) continue;
        // index counts down at each character start: in 61 C3 A9 62, index 2 gives offset 3.
        if (index == 0) return pos;
        --index;
    }
    return utf8.size();
}

std::string_view CutUtf8(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes) return utf8;
    // utf8[maxBytes] exists because the text is longer than maxBytes; stepping back over
    // continuation bytes drops a split character, so C3 A9 cut at 1 gives "".
    std::size_t end = maxBytes;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(utf8[end]))) --end;
    return utf8.substr(0, end);
}

} // namespace Zubo::Text
