#pragma once
// The record a GUI component raises towards the program: a numeric code, the
// component's ID and a few values whose meaning belongs to the code. The state
// manager receives every such event that is sent to all listeners and hands it
// to the active game state.
#include <cstdint>

namespace GUI
{

class Component;

struct OutputEvent
{
    enum Code : std::int32_t
    {
        MouseEntered = 0x1000,
        MouseLeft = 0x1001,
        LeftUp = 0x1002,     // data = x, param1 = y, param2 = button flags
        LeftDown = 0x1003,   // as LeftUp
        MouseMoved = 0x1004, // as LeftUp
        RightUp = 0x1005,    // as LeftUp
        RightDown = 0x1006,  // as LeftUp
        Wheel = 0x1007,      // as LeftUp, param3 = the wheel step
        KeyDown = 0x1100,    // data = scan code
        KeyUp = 0x1101,
        KeyPressed = 0x1102,
        // Escape, or the game controller's back button, that no component took:
        // the user asks to leave the screen. Sent to all from the focus, or from
        // the top screen when nothing has the focus.
        Back = 0x1103,
        Paint = 0x1300,       // owner-drawn component: draw yourself; data = the PaintRecord's address
        PaintRow = 0x1301,    // owner-drawn rows: data = a PaintRecord naming the row
        FocusLost = 0x2000,   // data = the component that gets the focus, or 0
        FocusGained = 0x2001, // data = the component that had the focus
        CaptureGained = 0x2010,
        CaptureLost = 0x2011, // data = the new capture component
        Added = 0x2020,
        Removed = 0x2021,
        DragStarted = 0x2030, // data = the DragRecord's address
        DropRefused = 0x2031, // sent to the source
        Dropped = 0x2032,     // sent to the target
        DragQuery = 0x2033,   // the source's listeners may offer a drag image
        Moved = 0x9000,       // data = X, param1 = Y
        Destroyed = 0x9100,
        Closed = 0x9101 // data = the value of the close event
    };

    std::int32_t code = 0;
    std::int32_t id = 0;    // the component's ID
    std::intptr_t data = 0; // pointer-sized: may carry a record's address
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;
    std::int32_t param3 = 0;
    Component* sender = nullptr;
};

} // namespace GUI

namespace Zubo::Gamebase
{
class XRenderer;
}

namespace GUI
{

// Handed by address with the paint outputs: where and what to draw.
struct PaintRecord
{
    Component* component = nullptr;
    int originX = 0; // screen position of the client area's top-left corner
    int originY = 0;
    int item = -1; // -1: the whole client area; else the row painted
    int x = 0;     // the item's place relative to the origin
    int y = 0;
    int width = 0;
    int height = 0;
    Zubo::Gamebase::XRenderer* renderer = nullptr;
};

} // namespace GUI
