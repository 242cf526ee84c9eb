#pragma once
// The input record that the input plug-in produces and the GUI reads. The field
// order is shared with the plug-in; copies are deep.
#include <cstdint>
#include <string>

namespace Torvex
{

struct tInputEvent
{
    enum
    {
        MouseMove = 1,
        KeyTyped = 2,
        WheelBack = 3,    // one wheel step, counted as -1
        WheelForward = 4, // one wheel step, counted as +1
        KeyDown = 7,
        KeyUp = 8
    };

    std::int32_t type = 0;
    std::int16_t y = 0; // mouse y (move, wheel); the scan code for KeyDown and KeyUp
    std::int16_t x = 0; // mouse x (move, wheel)
    // Button bits for MouseMove (bit 0 left, bit 1 right); the value for KeyDown
    // and KeyUp; the key in the low 16 bits for KeyTyped.
    std::int32_t value = 0;
    std::string text;

    int ScanCode() const { return y; }
    int TypedKey() const { return value & 0xFFFF; }
};

} // namespace Torvex
