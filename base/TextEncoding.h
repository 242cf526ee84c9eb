#pragma once
// The engine's one unit for text encodings: UTF-8, UTF-16 and Latin-1.
// Inside the engine text is UTF-8 in std::string; "wide" text is UTF-16 in
// std::u16string (wchar_t is 32 bits wide here, so it is never used for text).
// Conversions happen where text enters or leaves the program.
//
// All functions are pure. The strict UTF-8 / UTF-16 pair refuses text that
// is not well formed as a whole, never repairs it; the lenient pair (behind
// Zubo::Strings::Utf8ToUtf16 and Utf16ToUtf8) never fails. UTF-8 is well
// formed when every sequence is the shortest encoding of a scalar value
// (U+0000..U+10FFFF without the surrogates U+D800..U+DFFF); UTF-16 when every
// high surrogate is followed by a low one and no low one stands alone.
#include <cstddef>
#include <string>
#include <string_view>

namespace Zubo::Text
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

// Lenient conversions; they never fail. LenientUtf8ToUtf16 decodes
// sequences with missing continuation bytes from the bits it has and drops
// code points above U+10FFFF and surrogate values. LenientUtf16ToUtf8 pairs
// surrogates; a lone low surrogate stands for its own low ten bits, a lone
// high one is dropped.
std::u16string LenientUtf8ToUtf16(std::string_view text);
std::string LenientUtf16ToUtf8(std::u16string_view text);

// Appends one code point (at most U+10FFFF) in UTF-8 or UTF-16.
void AppendUtf8(std::string& out, char32_t cp);
void AppendUtf16(std::u16string& out, char32_t cp);

// Every Latin-1 byte is the code point of the same number.
std::string Latin1ToUtf8(std::string_view latin1);

// Code points up to U+00FF become their byte. Anything Latin-1 cannot hold -
// a code point above U+00FF or a malformed sequence (each maximal broken
// piece counts once) - becomes one '?', so the reader still sees that a
// character stood there.
std::string Utf8ToLatin1(std::string_view utf8);

// Characters of UTF-8 text, one by one. NextCodePoint reads the character at
// pos and moves pos past it; a malformed piece reads as U+FFFD and is
// skipped as Utf8ToLatin1 skips it. pos at or past the end gives 0.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);
// Well-formed UTF-8 with every malformed piece replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);
// For well-formed UTF-8: the number of characters, and the byte offset of
// character index (the text's size for an index at or past its end).
std::size_t CodePointCount(std::string_view utf8);
std::size_t CodePointOffset(std::string_view utf8, std::size_t index);
// The longest start of well-formed UTF-8 text that is at most maxBytes long
// and ends on a character boundary.
std::string_view CutUtf8(std::string_view utf8, std::size_t maxBytes);

} // namespace Zubo::Text
