/*
 * Reads the attribute vocabulary of component definitions and holds its name tables. The two
 * colour tables give each colour number two attribute spellings, one per array at the same index.
 * The skin-section and custom-section tables tie names to section numbers. Most number readers
 * rest on Zubo::Strings::ParseIntBase and differ only in how they treat negative and out-of-range
 * results; ParsePlain scans its digits by hand. SystemColours builds a ColourTable from the
 * platform's system colours, reordering each value into ARGB.
 */
#include "gui/Definitions.h"

#include <array>
#include <cctype>
#include <climits>

#include "base/Strings.h"
#include "platform/ui.h"

namespace GUI::Definitions
{

namespace
{

// Component attribute names by colour number, in the same order as kGroupColourAttributes, so
// entry i of both names the same colour. Here 8 is WindowText, 13 Highlight, 14 HighlightText and
// 15 ButtonFace, the numbers SystemColours and the components use.
constexpr std::array<const char*, kColourCount> kColourAttributes = {"Color.Scrollbar",
                                                                     "Color.Background",
                                                                     "Color.ActiveCaption",
                                                                     "Color.InactiveCaption",
                                                                     "Color.Menu",
                                                                     "Color.Window",
                                                                     "Color.WindowFrame",
                                                                     "Color.MenuText",
                                                                     "Color.WindowText",
                                                                     "Color.CaptionText",
                                                                     "Color.ActiveBorder",
                                                                     "Color.InactiveBorder",
                                                                     "Color.AppWorkspace",
                                                                     "Color.Highlight",
                                                                     "Color.HighlightText",
                                                                     "Color.ButtonFace",
                                                                     "Color.ButtonShadow",
                                                                     "Color.GrayText",
                                                                     "Color.ButtonText",
                                                                     "Color.InactiveCaptionText",
                                                                     "Color.ButtonHighlight",
                                                                     "Color.3dDarkShadow",
                                                                     "Color.3dLight",
                                                                     "Color.InfoText",
                                                                     "Color.InfoBack",
                                                                     "Color.Hotlight",
                                                                     "Color.GradientActiveCaption",
                                                                     "Color.GradientInactiveCaption",
                                                                     "Color.MenuHighlight",
                                                                     "Color.MenuBar",
                                                                     "Color.NCArea",
                                                                     "Color.ThinBorder",
                                                                     "Color.Cursor",
                                                                     "Color.HotlightText"};

// The GUI group's spelling of each colour, index for index with kColourAttributes; the spellings
// differ in case and in some words, so the two tables cannot be derived from each other.
constexpr std::array<const char*, kColourCount> kGroupColourAttributes = {"Color.SCROLLBAR",
                                                                          "Color.BACKGROUND",
                                                                          "Color.ACTIVECAPTION",
                                                                          "Color.INACTIVECAPTION",
                                                                          "Color.MENU",
                                                                          "Color.WINDOW",
                                                                          "Color.WINDOWFRAME",
                                                                          "Color.MENUTEXT",
                                                                          "Color.WINDOWTEXT",
                                                                          "Color.CAPTIONTEXT",
                                                                          "Color.ACTIVEBORDER",
                                                                          "Color.INACTIVEBORDER",
                                                                          "Color.APPWORKSPACE",
                                                                          "Color.HIGHLIGHT",
                                                                          "Color.HIGHLIGHTTEXT",
                                                                          "Color.BTNFACE",
                                                                          "Color.BTNSHADOW",
                                                                          "Color.GRAYTEXT",
                                                                          "Color.BTNTEXT",
                                                                          "Color.INACTIVECAPTIONTEXT",
                                                                          "Color.BTNHIGHLIGHT",
                                                                          "Color.THREEDDKSHADOW",
                                                                          "Color.THREEDDLIGHT",
                                                                          "Color.INFOTEXT",
                                                                          "Color.INFOBK",
                                                                          "Color.HOTLIGHT",
                                                                          "Color.GRADIENTACTIVECAPTION",
                                                                          "Color.GRADIENTINACTIVECAPTION",
                                                                          "Color.MENUHILIGHT",
                                                                          "Color.MENUBAR",
                                                                          "Color.NC_AREA",
                                                                          "Color.THIN_BORDER",
                                                                          "Color.CURSOR",
                                                                          "Color.HOTLIGHTTEXT"};

// Indexed by Definitions::SkinSection and in the same order, so the count must stay
// kSkinSectionCount (17). The sunken attribute names carry "Edge" although the enum names do not.
constexpr std::array<const char*, kSkinSectionCount> kSkinSections = {
    "EdgeTopLeft",        "EdgeTop",
    "EdgeTopRight",       "EdgeLeft",
    "EdgeRight",          "EdgeBottomLeft",
    "EdgeBottom",         "EdgeBottomRight",
    "SunkenEdgeTopLeft",  "SunkenEdgeTop",
    "SunkenEdgeTopRight", "SunkenEdgeLeft",
    "SunkenEdgeRight",    "SunkenEdgeBottomLeft",
    "SunkenEdgeBottom",   "SunkenEdgeBottomRight",
    "Background"};

// Not indexed by position: each entry carries its own section number, and 13 is skipped, so
// position and index differ from the fourteenth entry onward. Entries marked false can be looked
// up by name but are not meant to be set from a component definition.
constexpr CustomSectionName kCustomSections[] = {
    {0, "CustomSection.ArrowUp", true},
    {1, "CustomSection.ArrowDown", true},
    {2, "CustomSection.ArrowLeft", false},
    {3, "CustomSection.ArrowRight", false},
    {4, "CustomSection.ToggleMinus", true},
    {5, "CustomSection.TogglePlus", true},
    {6, "CustomSection.CheckboxUnchecked", true},
    {7, "CustomSection.CheckboxChecked", true},
    {8, "CustomSection.CheckboxCheck", true},
    {9, "CustomSection.Slider", false},
    {10, "CustomSection.Button", true},
    {11, "CustomSection.ButtonMouseOver", true},
    {12, "CustomSection.ButtonPushed", true},
    {14, "CustomSection.RadioUnchecked", true},
    {15, "CustomSection.RadioChecked", true},
    {16, "CustomSection.ButtonDisabled", true},
    {17, "CustomSection.ArrowUpMouseOver", true},
    {18, "CustomSection.ArrowUpPushed", true},
    {19, "CustomSection.ArrowUpDisabled", true},
    {20, "CustomSection.ArrowDownMouseOver", true},
    {21, "CustomSection.ArrowDownPushed", true},
    {22, "CustomSection.ArrowDownDisabled", true},
    {23, "CustomSection.ArrowLeftMouseOver", false},
    {24, "CustomSection.ArrowLeftPushed", false},
    {25, "CustomSection.ArrowLeftDisabled", false},
    {26, "CustomSection.ArrowRightMouseOver", false},
    {27, "CustomSection.ArrowRightPushed", false},
    {28, "CustomSection.ArrowRightDisabled", false},
    {29, "CustomSection.Slider.Top", false},
    {30, "CustomSection.Slider.VCenter", false},
    {31, "CustomSection.Slider.Bottom", false},
    {32, "CustomSection.Slider.Left", false},
    {33, "CustomSection.Slider.HCenter", false},
    {34, "CustomSection.Slider.Right", false},
};

// Case-blind comparison of whole strings. Each byte is widened through unsigned char before
// toupper, because passing a negative char value to toupper is undefined behaviour. Strings of
// different length never match, so no trimming takes place.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

ColourTable SystemColours(bool withSelectionText)
{
    // The platform table follows the classic system indices, which skip 25.
    const auto opaque = [](int systemIndex)
    {
        // The platform value holds red in its low byte; the lambda swaps the outer bytes and
        // forces alpha to 0xFF. Example: 0x00112233 becomes 0xFF332211.
        const std::uint32_t bgr = Platform::SystemColour(systemIndex);
        return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
    };
    ColourTable table{};
    // Table slots 0 to 24 read the same system index, and slots 25 to 29 read indices 26 to 30.
    // This skips system index 25.
    for (int i = 0; i < 30; ++i)
        table[static_cast<std::size_t>(i)] = opaque(i < 25 ? i : i + 1);
    // The entries past 29 have no system colour. They are fixed or copied from entries already
    // filled, so they must come after the loop.
    table[30] = 0xFFFFFFFFu;
    table[31] = 0xFF000000u;
    table[32] = table[8];
    // Entry 33 takes HighlightText (14) when withSelectionText is set and WindowText (8)
    // otherwise.
    table[33] = withSelectionText ? table[14] : table[8];
    return table;
}

std::int32_t ParseDecimal(std::string_view text)
{
    // Casting through uint32 keeps only the low 32 bits of the 64-bit result, so out-of-range text
    // wraps instead of clamping. For example, 4294967295 reads as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Zubo::Strings::ParseIntBase(text, 10)));
}

std::int32_t ParseSize(std::string_view text)
{
    // Unlike ParseDecimal, the whole 64-bit result is range-checked. For example, "-5" gives 0 and
    // "3000000000" gives 2147483647.
    const std::int64_t value = Zubo::Strings::ParseIntBase(text, 10);
    if (value < 0) return 0;
    return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

std::int32_t ParsePlain(std::string_view text)
{
    // Leading whitespace is skipped, then at most one sign is read. Text with no digits after that
    // reads as 0, and the first non-digit ends the number.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // The loop stops once the value passes 2147483648, which keeps the int64 from overflowing
        // on long digit strings. The cap is one above INT32_MAX so that "-2147483648" still
        // reaches INT32_MIN exactly after negation.
        if (value > std::int64_t{INT32_MAX} + 1) break; // saturated; the rest cannot bring it back
    }
    if (negative) value = -value;
    // Clamping happens after the sign is applied. "2147483648" gives INT32_MAX, and "-99999999999"
    // stops early and gives INT32_MIN.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::uint32_t ParseColour(std::string_view text)
{
    // Hexadecimal only. A negative parse result becomes 0, while values wider than 32 bits keep
    // their low 32 bits through the cast.
    const std::int64_t value = Zubo::Strings::ParseIntBase(text, 16);
    return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

bool IsOff(std::string_view text)
{
    // Only these three exact words count. Surrounding spaces, "0" or "OFF" do not match, so such
    // text leaves the caller's default in place.
    return EqualsIgnoringCase(text, "FALSE") || EqualsIgnoringCase(text, "NO") ||
           EqualsIgnoringCase(text, "N");
}

const char* ColourAttribute(int index)
{
    // The bounds check covers negative numbers as well as 34 and above, so callers must treat null
    // as "no such colour".
    return index >= 0 && index < kColourCount ? kColourAttributes[static_cast<std::size_t>(index)] : nullptr;
}

const char* GroupColourAttribute(int index)
{
    return index >= 0 && index < kColourCount ? kGroupColourAttributes[static_cast<std::size_t>(index)]
                                              : nullptr;
}

const char* SkinSectionAttribute(int index)
{
    return index >= 0 && index < kSkinSectionCount ? kSkinSections[static_cast<std::size_t>(index)] : nullptr;
}

// Returns the whole static table, 34 entries, including those a definition may not set, in the
// table's own order rather than by index.
std::span<const CustomSectionName> CustomSectionNames()
{
    return kCustomSections;
}

int CustomSectionIndex(std::string_view name)
{
    // A linear, case-sensitive search over the names, unlike IsOff. It returns the stored index
    // whatever inDefinitions says.
    for (const CustomSectionName& entry : kCustomSections)
        if (name == entry.name) return entry.index;
    return -1;
}

} // namespace GUI::Definitions
