#pragma once
// Text encodings at the edges of the engine: Latin-1, UTF-8 and UTF-16.
// Inside the engine text is UTF-8 in std::string; "wide" text is UTF-16 in
// std::u16string (wchar_t is 32 bits wide here, so it is never used for text).
//
// All functions are pure. The UTF-8 / UTF-16 pair here is strict: text that
// is not well formed is refused as a whole, never repaired. UTF-8 is well
// formed when every sequence is the shortest encoding of a scalar value
// (U+0000..U+10FFFF without the surrogates U+D800..U+DFFF); UTF-16 when every
// high surrogate is followed by a low one and no low one stands alone.
#include <cstddef>
#include <string>
#include <string_view>

namespace Platform
{

// The error code the strict conversions stand for when the input is not well
// formed ("no mapping for the character in the target encoding").
inline constexpr unsigned long kTextErrorInvalidData = 1113;

bool IsValidUtf8(std::string_view text);
bool IsValidUtf16(std::u16string_view text);

// Number of UTF-16 code units that well-formed UTF-8 text needs, or -1 when
// the text is not well formed.
std::ptrdiff_t Utf16LengthOf(std::string_view utf8);
// Number of UTF-8 bytes that well-formed UTF-16 text needs, or -1.
std::ptrdiff_t Utf8LengthOf(std::u16string_view utf16);

// Strict conversions. On malformed input they return false and leave out
// empty; otherwise out holds the converted text.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view utf16, std::string& out);

// Every Latin-1 byte is the code point of the same number.
std::string Latin1ToUtf8(std::string_view latin1);

// Code points up to U+00FF become their byte. Anything Latin-1 cannot hold -
// a code point above U+00FF or a malformed sequence (each maximal broken
// piece counts once) - becomes one '?', so the reader still sees that a
// character stood there.
std::string Utf8ToLatin1(std::string_view utf8);

} // namespace Platform
