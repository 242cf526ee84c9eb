#pragma once
// Shared text services: printf-style formatting into one buffer, number <->
// text conversions, UTF-8 <-> UTF-16 and comma splitting. Engine text is UTF-8
// in std::string; wide text is UTF-16 in std::u16string. Lengths and
// positions count bytes. Nothing here throws; malformed input gives the
// documented partial result.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "base/TextEncoding.h"

namespace Zubo::Strings
{

// Size of the buffer Format writes into, terminator included.
inline constexpr std::size_t kFormatBufferSize = 3000;

// Formats printf-style into one buffer owned by this module and returns it.
// Every call overwrites the previous result: copy it before the next call.
// Longer results are cut to kFormatBufferSize - 1 bytes (never overflowed);
// a format the C library rejects gives "".
const char* Format(const char* format, ...) ZUBO_PRINTF(1, 2);

// Decimal text: "0", "123", "-45".
std::string IntToText(std::int64_t value);

// Upper-case hexadecimal text of value taken as an unsigned 64-bit number,
// built two digits per byte. With width > 0 it is padded with '0' in front
// to width characters (never cut, so a 16-digit negative value stays whole
// and ToHexText(3, 256) is "0100"); with width <= 0 leading zeros are
// removed ("0" for 0).
std::string ToHexText(int width, std::int64_t value);

// The general integer parser. "0x" (lower-case x) or "#" in front selects
// hexadecimal, else decimal. Spaces after the prefix are skipped. A '-' only
// counts at position 0 of the text (" -5" gives 0). Reading stops at the
// first byte that is no digit of the base; no digits give 0. Values beyond
// 64 bits wrap modulo 2^64; callers wanting an int take the low 32 bits.
std::int64_t ParseInt(std::string_view text);

// Like ParseInt with the base given (10 or 16; any other reads decimal). The
// "0x" and "#" prefixes still select base 16. After the spaces the first
// byte must be a digit, a '-' or, in base 16, a hexadecimal letter, else the
// result is 0. In base 10 a '-' at position 0 makes the result negative; a
// '-' anywhere else is skipped ("12-3" gives 123).
std::int64_t ParseIntBase(std::string_view text, int base);

// Lenient decimal parser: spaces are skipped, every '-' before the exponent
// flips the sign wherever it stands, '.' starts the fraction, 'e' or 'E' the
// exponent; any other byte ends the text. The exponent is a power of ten
// ("1.5e2" gives 150); a '-' after the 'e' makes the exponent negative
// ("25e-1" gives 2.5). Empty text gives 0.
double ParseDouble(std::string_view text);

// Lenient converters; they never fail (base/TextEncoding.h gives the rules).
inline std::u16string Utf8ToUtf16(std::string_view text) { return Text::LenientUtf8ToUtf16(text); }
inline std::string Utf16ToUtf8(std::u16string_view text) { return Text::LenientUtf16ToUtf8(text); }

// Strict converters: malformed input is reported on the error channel and
// gives an empty result. Empty input gives empty output.
std::u16string SystemUtf8ToUtf16(std::string_view text);
std::string SystemUtf16ToUtf8(std::u16string_view text);

// Where a registry key is looked up.
enum class RegistryRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
};

// Reads a string value from the system registry into out. There is no
// registry on this system: out is cleared and the result is always false.
bool ReadRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                        std::string& out);

// Appends the pieces of text between commas to list, empty ones included and
// untrimmed: "a,,b" gives "a", "", "b"; "a," gives "a", ""; "" gives nothing.
void SplitCommas(std::string_view text, std::vector<std::string>& list);

// The words of text between runs of spaces and tabs, as views into text:
// " a\tbb  c " gives "a", "bb", "c"; blank text gives nothing.
std::vector<std::string_view> SplitBlanks(std::string_view text);

} // namespace Zubo::Strings
