/*
 * Holds a format text and its arguments, and expands numbered placeholders into them. Every
 * argument goes through AddText, which packs it into args_ behind a length prefix and counts it;
 * ArgText walks that packing to find argument n. AppendTo copies the format up to each '%' pair
 * and hands the text between the pair to Expand, which parses the index, width, pad and hex flag
 * and writes the padded argument. Str runs AppendTo into a fresh, pre-reserved string.
 */
#include "base/TextFormat.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "base/Strings.h"

namespace Zubo::Strings
{

namespace
{

// Numbers inside a placeholder stop growing here: no overflow, and anything
// this large is out of range as an index and is limited as a width.
constexpr long long kNumberCap = 100000000;

} // namespace

TextFormat::TextFormat(const char* format)
    : format_(format ? format : "")
{
}

TextFormat::TextFormat(std::string_view format)
    : format_(format)
{
}

TextFormat::TextFormat(std::string&& format)
    : format_(std::move(format))
{
}

void TextFormat::AddSigned(long long value)
{
    // 24 bytes exceed the 20 characters of the longest long long with its sign, so to_chars has
    // room for every value.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    AddText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void TextFormat::AddUnsigned(unsigned long long value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    AddText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void TextFormat::AddText(std::string_view text)
{
    std::size_t length = text.size();
    // The length is stored in 7-bit groups, low group first, with the high bit set on all but the
    // last: 300 (0x12C) is stored as 0xAC, 0x02.
    while (length >= 0x80)
    {
        args_ += static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    args_ += static_cast<char>(length);
    args_ += text;
    ++count_;
}

std::string_view TextFormat::ArgText(std::size_t index) const
{
    // Only indexes 1..count_ get past this check, so the loop below always reaches index.
    if (index == 0 || index > count_)
        return {};
    const char* p = args_.data();
    for (std::size_t i = 1;; ++i)
    {
        std::size_t length = 0;
        // Rebuilds the length from its groups, in reverse of AddText, leaving p on the first byte
        // of that argument's text.
        for (int shift = 0;; shift += 7)
        {
            const auto group = static_cast<unsigned char>(*p++);
            length |= static_cast<std::size_t>(group & 0x7F) << shift;
            if ((group & 0x80) == 0)
                break;
        }
        if (i == index)
            return std::string_view(p, length);
        p += length;
    }
}

std::string TextFormat::Str() const
{
    std::string out;
    if (format_.empty())
        return out;
    out.reserve(format_.size() + args_.size());
    AppendTo(out);
    return out;
}

void TextFormat::AppendTo(std::string& out) const
{
    const char* p = format_.data();
    const char* const end = p + format_.size();
    while (p < end)
    {
        const auto* open = static_cast<const char*>(std::memchr(p, '%', static_cast<std::size_t>(end - p)));
        if (!open)
        {
            out.append(p, end);
            return;
        }
        out.append(p, open);
        const char* const inner = open + 1;
        const auto* close = static_cast<const char*>(std::memchr(inner, '%', static_cast<std::size_t>(end - inner)));
        if (!close)
            return; // an open placeholder at the end is dropped
        // Two '%' in a row leave an empty inner text, which writes one '%'.
        if (close == inner)
            out += '%';
        else
            Expand(std::string_view(inner, static_cast<std::size_t>(close - inner)), out);
        p = close + 1;
    }
}

void TextFormat::Expand(std::string_view inner, std::string& out) const
{
    long long number = 0;
    bool minus = false;
    int colons = 0;
    long long index = 0;
    long long width = 0;
    char pad = '\0';
    bool hex = false;

    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        const char c = inner[i];
        // A '-' anywhere in a field makes that whole field negative.
        if (c == '-')
            minus = true;
        else if (c == '0' && i == 0)
            pad = '0';
        else if (c >= '0' && c <= '9')
        {
            // Digits past the cap are ignored, so a huge index still fails the range check below
            // instead of overflowing.
            if (number < kNumberCap)
                number = number * 10 + (c - '0');
        }
        else if (c == ':')
        {
            // Each ':' closes one field: the first sets index and the second sets width.
            const long long value = minus ? -number : number;
            ++colons;
            if (colons == 1)
                index = value;
            else if (colons == 2)
                width = value;
            // the third field has no effect on text; later ones are dropped
            number = 0;
            minus = false;
        }
        else if (c == 'x')
            hex = true;
        else if (i == 0)
            pad = c;
    }
    // The field after the last ':' is the index with no colon, the width with one, and the ignored
    // third field with two.
    const long long last = minus ? -number : number;
    if (colons == 0)
        index = last;
    else if (colons == 1)
        width = last;

    if (index <= 0 || static_cast<unsigned long long>(index) > count_)
        return;

    std::string_view text = ArgText(static_cast<std::size_t>(index));
    // A negative width keeps the end of the text: "%1:-3%" of 12345 gives w = 3 and writes 345.
    const bool keepEnd = width < 0;
    if (keepEnd)
        width = -width;
    if (width > kMaxWidth)
        width = kMaxWidth;
    const auto w = static_cast<std::size_t>(width);

    std::string hexText;
    if (hex)
    {
        // The argument is read back as decimal and rewritten in hex, already zero-padded to w, so
        // the fill step below adds nothing to it.
        hexText = ToHexText(static_cast<int>(w), ParseIntBase(text, 10));
        text = hexText;
    }

    if (w > text.size())
    {
        const std::size_t fill = w - text.size();
        // Without a pad character, spaces go after the text.
        if (pad == '\0')
        {
            out += text;
            out.append(fill, ' ');
        }
        else if (pad == '0' && !text.empty() && text[0] == '-')
        {
            out += '-';
            out.append(fill, '0');
            out += text.substr(1);
        }
        else
        {
            out.append(fill, pad);
            out += text;
        }
        return;
    }
    // Only a negative width cuts; a positive width never shortens a longer text.
    if (keepEnd && text.size() > w)
        text = text.substr(text.size() - w);
    out += text;
}

} // namespace Zubo::Strings
