/*
 * Checks the key table in both directions: scancodes map to key codes, key codes map back to
 * scancodes and to upper-case names, and the mouse and joystick pseudo-codes have names but no
 * scancode. Every key code stays below kMouseLeft, and keys whose real codes would fall on a
 * pseudo-code get 0 instead. Name lookup ignores case. Out-of-range codes and unknown names give 0
 * or an empty name. A last test turns key codes into virtual-key numbers, where both Enter keys
 * share one value.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace
{

using namespace Platform;

TEST(KeyTable, ScancodesGiveSetOneCodes)
{
    struct Case
    {
        int scancode;
        int code;
        const char* name;
    };
    // Each row pairs an input scancode with the expected key code and display name, so one row
    // checks both lookups.
    const Case cases[] = {
        {60, 0x3D, "F3"},         {41, 1, "ESCAPE"},        {40, 28, "RETURN"},
        {44, 57, "SPACE"},        {82, 200, "UP"},          {81, 208, "DOWN"},
        {80, 203, "LEFT"},        {79, 205, "RIGHT"},       {74, 199, "HOME"},
        {77, 207, "END"},         {76, 211, "DELETE"},      {88, 156, "NUMPAD ENTER"},
        {68, 0x57, "F11"},        {4, 0x1E, "A"},           {29, 0x2C, "Z"},
        {39, 0x0B, "0"},          {42, 0x0E, "BACKSPACE"},  {224, 0x1D, "LEFT CTRL"},
        {228, 0x9D, "RIGHT CTRL"}, {230, 0xB8, "RIGHT ALT"}, {84, 0xB5, "NUMPAD /"},
        {75, 0xC9, "PAGE UP"},    {70, 0xB7, "PRINT SCREEN"}, {100, 0x56, "OEM 102"},
        {50, 0x2B, "BACKSLASH"}, // the ISO key beside Return shares backslash's code
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << c.name;
        // The reverse check streams the scancode, so a failing name points back at its row.
        EXPECT_EQ(KeyName(c.code), c.name) << c.scancode;
    }
}

TEST(KeyTable, KeysThatWouldHitPseudoCodesHaveNone)
{
    // Windows keys, menu, power, sleep and the launch keys whose real codes
    // lie on the mouse and joystick pseudo-codes.
    const int colliding[] = {227, 231, 101, 102, 282, 263, 265, 267, 268, 270, 271, 272, 273, 274};
    for (int scancode : colliding)
        EXPECT_EQ(KeyCodeFromScancode(scancode), 0) << scancode;
    // Both ends just outside the table, -1 and kScancodeCount, give 0.
    EXPECT_EQ(KeyCodeFromScancode(-1), 0);
    EXPECT_EQ(KeyCodeFromScancode(kScancodeCount), 0);

    // Sweeping every in-range scancode shows that no key lands on kMouseLeft or above, where the
    // pseudo-codes begin.
    for (int scancode = 0; scancode < kScancodeCount; ++scancode)
        EXPECT_LT(KeyCodeFromScancode(scancode), kMouseLeft) << scancode;
}

TEST(KeyTable, EveryKeyRoundTripsThroughScancodeAndName)
{
    int keys = 0;
    // Codes run from 1 up to but not including kMouseLeft, so the pseudo-codes are left to their
    // own test.
    for (int code = 1; code < kMouseLeft; ++code)
    {
        const int scancode = ScancodeFromKeyCode(code);
        // A code with no scancode is a gap in the table and must also have no name, so no name
        // leads to a code that cannot be pressed.
        if (scancode == 0)
        {
            EXPECT_TRUE(KeyName(code).empty()) << code;
            continue;
        }
        ++keys;
        EXPECT_EQ(KeyCodeFromScancode(scancode), code) << code;
        // Feeding KeyName's own output back in checks that every upper-case name parses to the
        // same code.
        EXPECT_EQ(KeyCodeFromName(KeyName(code)), code) << KeyName(code);
    }
    EXPECT_GE(keys, 104); // a full PC keyboard
}

TEST(KeyTable, PseudoCodesHaveNamesButNoScancode)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {216, "MOUSE LEFT"},    {217, "MOUSE RIGHT"},   {218, "MOUSE MIDDLE"}, {219, "JOY LEFT"},
        {220, "JOY RIGHT"},     {221, "JOY UP"},        {222, "JOY DOWN"},     {223, "JOY BUTTON 1"},
        {224, "JOY BUTTON 2"},  {225, "JOY BUTTON 3"},  {255, "JOY BUTTON 33"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyName(c.code), c.name);
        EXPECT_EQ(KeyCodeFromName(c.name), c.code);
        EXPECT_EQ(ScancodeFromKeyCode(c.code), 0);
    }
    // The index is zero-based while the names are one-based. Index 1 gives 224, named JOY BUTTON
    // 2, and index 32 gives 255, named JOY BUTTON 33. Index 33 would pass 255, so it gives 0, as a
    // negative index does.
    EXPECT_EQ(JoyButtonCode(0), kJoyButton0);
    EXPECT_EQ(JoyButtonCode(1), 224);
    EXPECT_EQ(JoyButtonCode(32), 255);
    EXPECT_EQ(JoyButtonCode(33), 0);
    EXPECT_EQ(JoyButtonCode(-1), 0);
}

TEST(KeyTable, NamesAreMatchedInAnyCaseAndUnknownOnesGiveZero)
{
    EXPECT_EQ(KeyCodeFromName("mouse left"), kMouseLeft);
    EXPECT_EQ(KeyCodeFromName("Space"), kKeySpace);
    EXPECT_EQ(KeyCodeFromName(""), 0);
    EXPECT_EQ(KeyCodeFromName("NO SUCH KEY"), 0);
    // JOY BUTTON 34 would need a code beyond 255, so the name is unknown.
    EXPECT_EQ(KeyCodeFromName("JOY BUTTON 34"), 0);
    EXPECT_TRUE(KeyName(0).empty());
    // 256 is one past the last pseudo-code.
    EXPECT_TRUE(KeyName(256).empty());
    EXPECT_TRUE(KeyName(-3).empty());
}

TEST(KeyTable, VirtualKeys)
{
    EXPECT_EQ(VirtualKeyFromKeyCode(kKeyF11), 0x7A);
    EXPECT_EQ(VirtualKeyFromKeyCode(kKeyReturn), 0x0D);
    // Numpad Enter has its own key code but shares the virtual key of Return.
    EXPECT_EQ(VirtualKeyFromKeyCode(kKeyNumpadEnter), 0x0D);
    EXPECT_EQ(VirtualKeyFromKeyCode(0x1E), 'A');
    EXPECT_EQ(VirtualKeyFromKeyCode(kKeyUp), 0x26);
    // Pseudo-codes have no virtual key.
    EXPECT_EQ(VirtualKeyFromKeyCode(kMouseLeft), 0);
}

} // namespace
