#pragma once
// The attribute vocabulary of component definitions: how numbers, colours
// and switches are read, and the names of colours and skin sections.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace GUI
{

inline constexpr int kColourCount = 34;
// ARGB colours by the colour numbers of component definitions.
using ColourTable = std::array<std::uint32_t, kColourCount>;

} // namespace GUI

namespace GUI::Definitions
{

// The platform's system colours as a colour table, made opaque: entries 0 to
// 29, 30 opaque white (the skinned frame's tint), 31 opaque black, 32 the
// window text; 33 the selection text (withSelectionText) or the window text.
ColourTable SystemColours(bool withSelectionText);

// The general number form: decimal with an optional '-' in front, or
// hexadecimal after "0x" or "#"; malformed text reads as the digits before
// the first bad character. The low 32 bits of the value.
std::int32_t ParseDecimal(std::string_view text);
// A size: as ParseDecimal, but negative values give 0 and values beyond the
// int32 range stop at its end.
std::int32_t ParseSize(std::string_view text);
// The C library's plain decimal form (spaces, a sign, digits), saturating at
// the int32 range instead of wrapping.
std::int32_t ParsePlain(std::string_view text);
// An ARGB colour in hexadecimal ("FF808080", "#FF0000", "0x80FFFFFF"); the
// alpha byte is not filled in, so six digits give a transparent colour.
// Negative values read as 0.
std::uint32_t ParseColour(std::string_view text);
// "FALSE", "NO" and "N", in any case, switch off; everything else keeps the default.
bool IsOff(std::string_view text);

// The component attribute of colour index ("Color.Window"), null out of range.
const char* ColourAttribute(int index);
// The GUI group's attribute of colour index ("Color.WINDOW"), null out of range.
const char* GroupColourAttribute(int index);

inline constexpr int kSkinSectionCount = 17;
enum SkinSection : int
{
    EdgeTopLeft = 0,
    EdgeTop,
    EdgeTopRight,
    EdgeLeft,
    EdgeRight,
    EdgeBottomLeft,
    EdgeBottom,
    EdgeBottomRight,
    SunkenTopLeft,
    SunkenTop,
    SunkenTopRight,
    SunkenLeft,
    SunkenRight,
    SunkenBottomLeft,
    SunkenBottom,
    SunkenBottomRight,
    Background
};
// "EdgeTopLeft" ... "Background", null out of range.
const char* SkinSectionAttribute(int index);

struct CustomSectionName
{
    int index;
    const char* name;
    bool inDefinitions; // a component definition may set it
};
// Every named custom section; index 13 has no name.
std::span<const CustomSectionName> CustomSectionNames();
// The index of a custom-section name, or -1.
int CustomSectionIndex(std::string_view name);

} // namespace GUI::Definitions
