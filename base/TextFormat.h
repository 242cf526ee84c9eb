#pragma once
// TextFormat: text with numbered placeholders, filled with arguments.
//
//   TextFormat("Score: %01:9%").Arg(score).Str()   ->  "Score: 000001234"
//
// A placeholder is the text between two '%'. "%%" writes one '%'; a '%' that
// is never closed is dropped with everything after it ("50% done" -> "50").
// The text between the two '%' reads:
//   [pad] [x] index [: width [: third]]
// - index counts the arguments from 1; 0, a negative index or one above the
//   number of arguments makes the placeholder disappear.
// - width > 0 pads: with a pad character it goes in front ("%01:9%" pads with
//   '0', and a leading '-' stays in front of the zeros: -00000042); without
//   one, spaces are appended ("%1:5%").
// - width < 0 pads the same way to |width|, then keeps only the last |width|
//   bytes of a longer text ("%1:-3%" of 12345 gives 345).
// - 'x' writes the argument in upper-case hexadecimal, zero-padded to width
//   ("%x1:4%" of 255 gives 00FF).
// - The pad character is the first character of the placeholder when it is
//   '0' or no digit, '-', ':' or 'x'; other stray characters are ignored.
// - The third field is accepted and has no effect.
// Widths are limited to kMaxWidth bytes so that a format read from data can
// never ask for a huge text.
//
// A TextFormat is a value. Arg on a temporary adds to it in place and moves it
// on, so chains cost no copies; Arg on a named formatter leaves it unchanged
// and returns a copy with the argument added. Every argument is kept as text.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace Zubo::Strings
{

class TextFormat
{
public:
    static constexpr int kMaxWidth = 65536;

    TextFormat() = default;
    explicit TextFormat(const char* format); // null counts as ""
    explicit TextFormat(std::string_view format);
    explicit TextFormat(std::string&& format);

    // Adds one argument: any integer (signed ones with their sign, unsigned
    // ones without; char and bool count as integers) or text (const char*,
    // std::string, std::string_view; a null pointer adds "").
    template <class T>
    [[nodiscard]] TextFormat Arg(const T& value) const&
    {
        TextFormat copy(*this);
        copy.Add(value);
        return copy;
    }
    template <class T>
    [[nodiscard]] TextFormat Arg(const T& value) &&
    {
        Add(value);
        return std::move(*this);
    }

    // The format applied to the arguments.
    [[nodiscard]] std::string Str() const;
    // The same, appended to out: lets a caller reuse one buffer every frame.
    void AppendTo(std::string& out) const;

    const std::string& FormatText() const { return format_; }
    std::size_t ArgCount() const { return count_; }
    // Text of argument index (counted from 1); "" when there is none.
    std::string_view ArgText(std::size_t index) const;

private:
    void Add(int value) { AddSigned(value); }
    void Add(long value) { AddSigned(value); }
    void Add(long long value) { AddSigned(value); }
    void Add(unsigned value) { AddUnsigned(value); }
    void Add(unsigned long value) { AddUnsigned(value); }
    void Add(unsigned long long value) { AddUnsigned(value); }
    void Add(const char* text) { AddText(text ? std::string_view(text) : std::string_view()); }
    void Add(std::string_view text) { AddText(text); }

    void AddSigned(long long value);
    void AddUnsigned(unsigned long long value);
    void AddText(std::string_view text);
    void Expand(std::string_view inner, std::string& out) const;

    std::string format_;
    // The argument texts back to back, each behind its length in 7-bit groups
    // (low group first, high bit = more follows). One string keeps short
    // argument lists inside the string's own storage: no allocation.
    std::string args_;
    std::size_t count_ = 0;
};

} // namespace Zubo::Strings
