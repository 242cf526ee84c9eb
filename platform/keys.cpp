/*
 * Translates between the engine's key codes, SDL scancodes, Windows virtual-key numbers and key
 * names, all from one table of keys. A scancode-to-code array is built from that table and the
 * alias list at compile time. Names are gathered into a code-indexed array on first use, and the
 * reverse lookups search the table directly. Conversions of codes outside the table answer 0, and
 * a code with neither a table row nor a pseudo-code name gets an empty name.
 */
#include "platform/keys.h"

#include <array>
#include <cstdint>
#include <string>

namespace Platform
{

namespace
{

// One row per key; code is also the index into the names array.
struct KeyInfo
{
    int code;       // set-1 scan code, 0x80 + code for E0 keys
    int scancode;   // SDL scancode (USB usage ID)
    int virtualKey; // Windows virtual-key number, 0 for none
    const char* name;
};

// Every keyboard key with a code, in code order.
constexpr KeyInfo kKeys[] = {
    {0x01, 41, 0x1B, "ESCAPE"},
    {0x02, 30, '1', "1"},
    {0x03, 31, '2', "2"},
    {0x04, 32, '3', "3"},
    {0x05, 33, '4', "4"},
    {0x06, 34, '5', "5"},
    {0x07, 35, '6', "6"},
    {0x08, 36, '7', "7"},
    {0x09, 37, '8', "8"},
    {0x0A, 38, '9', "9"},
    {0x0B, 39, '0', "0"},
    {0x0C, 45, 0xBD, "MINUS"},
    {0x0D, 46, 0xBB, "EQUALS"},
    {0x0E, 42, 0x08, "BACKSPACE"},
    {0x0F, 43, 0x09, "TAB"},
    {0x10, 20, 'Q', "Q"},
    {0x11, 26, 'W', "W"},
    {0x12, 8, 'E', "E"},
    {0x13, 21, 'R', "R"},
    {0x14, 23, 'T', "T"},
    {0x15, 28, 'Y', "Y"},
    {0x16, 24, 'U', "U"},
    {0x17, 12, 'I', "I"},
    {0x18, 18, 'O', "O"},
    {0x19, 19, 'P', "P"},
    {0x1A, 47, 0xDB, "LEFT BRACKET"},
    {0x1B, 48, 0xDD, "RIGHT BRACKET"},
    {0x1C, 40, 0x0D, "RETURN"},
    {0x1D, 224, 0x11, "LEFT CTRL"},
    {0x1E, 4, 'A', "A"},
    {0x1F, 22, 'S', "S"},
    {0x20, 7, 'D', "D"},
    {0x21, 9, 'F', "F"},
    {0x22, 10, 'G', "G"},
    {0x23, 11, 'H', "H"},
    {0x24, 13, 'J', "J"},
    {0x25, 14, 'K', "K"},
    {0x26, 15, 'L', "L"},
    {0x27, 51, 0xBA, "SEMICOLON"},
    {0x28, 52, 0xDE, "APOSTROPHE"},
    {0x29, 53, 0xC0, "GRAVE"},
    {0x2A, 225, 0x10, "LEFT SHIFT"},
    {0x2B, 49, 0xDC, "BACKSLASH"},
    {0x2C, 29, 'Z', "Z"},
    {0x2D, 27, 'X', "X"},
    {0x2E, 6, 'C', "C"},
    {0x2F, 25, 'V', "V"},
    {0x30, 5, 'B', "B"},
    {0x31, 17, 'N', "N"},
    {0x32, 16, 'M', "M"},
    {0x33, 54, 0xBC, "COMMA"},
    {0x34, 55, 0xBE, "PERIOD"},
    {0x35, 56, 0xBF, "SLASH"},
    {0x36, 229, 0x10, "RIGHT SHIFT"},
    {0x37, 85, 0x6A, "NUMPAD *"},
    {0x38, 226, 0x12, "LEFT ALT"},
    {0x39, 44, 0x20, "SPACE"},
    {0x3A, 57, 0x14, "CAPS LOCK"},
    {0x3B, 58, 0x70, "F1"},
    {0x3C, 59, 0x71, "F2"},
    {0x3D, 60, 0x72, "F3"},
    {0x3E, 61, 0x73, "F4"},
    {0x3F, 62, 0x74, "F5"},
    {0x40, 63, 0x75, "F6"},
    {0x41, 64, 0x76, "F7"},
    {0x42, 65, 0x77, "F8"},
    {0x43, 66, 0x78, "F9"},
    {0x44, 67, 0x79, "F10"},
    {0x45, 83, 0x90, "NUM LOCK"},
    {0x46, 71, 0x91, "SCROLL LOCK"},
    {0x47, 95, 0x67, "NUMPAD 7"},
    {0x48, 96, 0x68, "NUMPAD 8"},
    {0x49, 97, 0x69, "NUMPAD 9"},
    {0x4A, 86, 0x6D, "NUMPAD -"},
    {0x4B, 92, 0x64, "NUMPAD 4"},
    {0x4C, 93, 0x65, "NUMPAD 5"},
    {0x4D, 94, 0x66, "NUMPAD 6"},
    {0x4E, 87, 0x6B, "NUMPAD +"},
    {0x4F, 89, 0x61, "NUMPAD 1"},
    {0x50, 90, 0x62, "NUMPAD 2"},
    {0x51, 91, 0x63, "NUMPAD 3"},
    {0x52, 98, 0x60, "NUMPAD 0"},
    {0x53, 99, 0x6E, "NUMPAD ."},
    {0x56, 100, 0xE2, "OEM 102"}, // the extra key beside left shift on ISO keyboards
    {0x57, 68, 0x7A, "F11"},
    {0x58, 69, 0x7B, "F12"},
    {0x64, 104, 0x7C, "F13"},
    {0x65, 105, 0x7D, "F14"},
    {0x66, 106, 0x7E, "F15"},
    {0x70, 136, 0, "KANA"},
    {0x73, 135, 0, "ABNT C1"},
    {0x79, 138, 0, "CONVERT"},
    {0x7B, 139, 0, "NOCONVERT"},
    {0x7D, 137, 0, "YEN"},
    {0x8D, 103, 0, "NUMPAD ="},
    {0x90, 259, 0xB1, "PREV TRACK"},
    {0x99, 258, 0xB0, "NEXT TRACK"},
    {0x9C, 88, 0x0D, "NUMPAD ENTER"},
    {0x9D, 228, 0x11, "RIGHT CTRL"},
    {0xA0, 127, 0xAD, "MUTE"},
    {0xA1, 266, 0, "CALCULATOR"},
    {0xA2, 261, 0xB3, "PLAY PAUSE"},
    {0xA4, 260, 0xB2, "MEDIA STOP"},
    {0xAE, 129, 0xAE, "VOLUME DOWN"},
    {0xB0, 128, 0xAF, "VOLUME UP"},
    {0xB2, 269, 0, "WEB HOME"},
    {0xB3, 133, 0, "NUMPAD ,"},
    {0xB5, 84, 0x6F, "NUMPAD /"},
    {0xB7, 70, 0x2C, "PRINT SCREEN"},
    {0xB8, 230, 0x12, "RIGHT ALT"},
    {0xC5, 72, 0x13, "PAUSE"},
    {0xC7, 74, 0x24, "HOME"},
    {0xC8, 82, 0x26, "UP"},
    {0xC9, 75, 0x21, "PAGE UP"},
    {0xCB, 80, 0x25, "LEFT"},
    {0xCD, 79, 0x27, "RIGHT"},
    {0xCF, 77, 0x23, "END"},
    {0xD0, 81, 0x28, "DOWN"},
    {0xD1, 78, 0x22, "PAGE DOWN"},
    {0xD2, 73, 0x2D, "INSERT"},
    {0xD3, 76, 0x2E, "DELETE"},
    // Left and right Windows keys (0xDB, 0xDC), menu (0xDD), power (0xDE),
    // sleep (0xDF), wake (0xE3) and the web/mail/media-select launch keys
    // (0xE5..0xED) would land on the mouse and joystick pseudo-codes: they
    // have no code here.
};

// Second SDL scancodes for codes already in the table.
struct Alias
{
    int scancode;
    int code;
};
// Applied after kKeys, so an alias overrides any row with the same scancode. Both scancodes then
// give the same code: 49 and 50 both give 0x2B, while ScancodeFromKeyCode(0x2B) still answers 49.
constexpr Alias kAliases[] = {
    {50, 0x2B},  // the ISO "#" key beside Return sits where backslash is
    {262, 0xA0}, // the media mute key
};

constexpr std::array<std::uint8_t, kScancodeCount> BuildScancodeTable()
{
    // Value-initialised, so every scancode without a key or alias maps to 0. Every code in the
    // table fits the byte cast; the largest is 0xD3.
    std::array<std::uint8_t, kScancodeCount> table{};
    for (const KeyInfo& k : kKeys)
        table[static_cast<std::size_t>(k.scancode)] = static_cast<std::uint8_t>(k.code);
    for (const Alias& a : kAliases)
        table[static_cast<std::size_t>(a.scancode)] = static_cast<std::uint8_t>(a.code);
    return table;
}

// Being constexpr, the array is filled by the compiler with no start-up work.
constexpr std::array<std::uint8_t, kScancodeCount> kScancodeToCode = BuildScancodeTable();

const KeyInfo* FindKey(int code)
{
    // Linear search in table order, where the first row with the code wins. Mouse and joystick
    // pseudo-codes have no row and give nullptr.
    for (const KeyInfo& k : kKeys)
        if (k.code == code)
            return &k;
    return nullptr;
}

// Names of every code, built once.
const std::array<std::string, kKeyCodeCount>& Names()
{
    // A function-local static, built on the first call and kept for the program's life, so KeyName
    // can return views into it.
    static const std::array<std::string, kKeyCodeCount> names = [] {
        std::array<std::string, kKeyCodeCount> n;
        for (const KeyInfo& k : kKeys)
            n[static_cast<std::size_t>(k.code)] = k.name;
        n[kMouseLeft] = "MOUSE LEFT";
        n[kMouseRight] = "MOUSE RIGHT";
        n[kMouseMiddle] = "MOUSE MIDDLE";
        n[kJoyLeft] = "JOY LEFT";
        n[kJoyRight] = "JOY RIGHT";
        n[kJoyUp] = "JOY UP";
        n[kJoyDown] = "JOY DOWN";
        // Buttons are counted from 1 for people: code 223 is "JOY BUTTON 1".
        for (int i = 0; i < kJoyButtonCount; ++i)
            n[static_cast<std::size_t>(kJoyButton0 + i)] = "JOY BUTTON " + std::to_string(i + 1);
        return n;
    }();
    return names;
}

// ASCII only: other bytes, including UTF-8 ones, pass unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

int KeyCodeFromScancode(int scancode)
{
    // Out-of-range scancodes give 0 instead of reading past the array. Example: 4 gives 0x1E, "A".
    if (scancode < 0 || scancode >= kScancodeCount)
        return 0;
    return kScancodeToCode[static_cast<std::size_t>(scancode)];
}

int ScancodeFromKeyCode(int code)
{
    const KeyInfo* k = FindKey(code);
    return k ? k->scancode : 0;
}

int VirtualKeyFromKeyCode(int code)
{
    // Several keys share a virtual-key number (both shifts 0x10, Return and numpad Enter 0x0D), so
    // this answer cannot be mapped back one to one.
    const KeyInfo* k = FindKey(code);
    return k ? k->virtualKey : 0;
}

int JoyButtonCode(int index)
{
    // Index 0 maps to kJoyButton0; anything outside [0, kJoyButtonCount) gives 0, which is not a
    // key.
    if (index < 0 || index >= kJoyButtonCount)
        return 0;
    return kJoyButton0 + index;
}

std::string_view KeyName(int code)
{
    // 0 and out-of-range codes give an empty view. The view points into the static names, so it
    // stays valid.
    if (code <= 0 || code >= kKeyCodeCount)
        return {};
    return Names()[static_cast<std::size_t>(code)];
}

int KeyCodeFromName(std::string_view name)
{
    // An empty name would otherwise match the first unnamed code, so it is refused here.
    if (name.empty())
        return 0;
    const auto& names = Names();
    for (int code = 1; code < kKeyCodeCount; ++code)
    {
        const std::string& candidate = names[static_cast<std::size_t>(code)];
        // For any non-empty name, this size test skips unnamed codes.
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = Upper(name[i]) == candidate[i];
        // Codes are tried from 1 upward, and the first match is returned.
        if (same)
            return code;
    }
    return 0;
}

} // namespace Platform
