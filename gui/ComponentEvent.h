#pragma once
// The record handed inward to a component: input, resizing, caption changes
// and the like. A component answers it in HandleEvent, at once or from its
// queue at the next tick. Mouse points are in the receiver's coordinates
// (client coordinates, or its own for the frame types 7 and 10 to 13).
#include <cstdint>
#include <string>

#include "base/Geometry.h"

namespace GUI
{

using Zubo::Point;
using Zubo::Rect;

class Component;

struct ComponentEvent
{
    enum Type : std::int32_t
    {
        MouseEnter = 1,
        MouseLeave = 2,
        MouseMove = 3,
        MouseWheel = 4, // value -1 or +1
        LeftDown = 5,
        LeftUp = 6,
        FrameMouseMove = 7, // the mouse over the frame (non-client area)
        RightDown = 8,
        RightUp = 9,
        FrameLeftDown = 10,
        FrameLeftUp = 11,
        FrameRightDown = 12,
        FrameRightUp = 13,
        KeyDown = 32, // key = scan code, value = the input record's value
        KeyUp = 33,
        KeyPress = 34, // a typed key; see IsTypedCharacter
        FocusGained = 48,
        FocusLost = 49,
        SetSize = 256,     // point = width, height
        SetPosition = 257, // point = X, Y
        Closing = 258,
        Added = 259,
        Removed = 260,
        Enable = 261,        // value: 1 enable, 0 disable
        SetClientSize = 262, // point = client width, height
        SetCaption = 263,    // text = the caption
        StyleChanged = 264,
        FlagsChanged = 265,
        EdgeChanged = 266,
        CustomSectionChanged = 267, // value = the custom-section index
        TextTableChanged = 268,     // value = the text table's address
        ScreenSize = 512,           // point = width, height; broadcast to every component
        DragQuery = 768,            // value = the DragRecord's address; the handler may offer an image
        Click = 65536,         // a button's click; also sent to the focus to activate it from the keyboard
        TreeRowHeight = 65793, // value = the height
        Close = 66048          // close yourself; value is passed on with output 0x9101
    };

    // Bits of flags.
    enum : std::int32_t
    {
        LeftButton = 0x1,
        RightButton = 0x2,
        // KeyPress only: an arrow key's navigation press, not a typed character.
        // Arrow keys share their codes (200, 203, 205, 208) with four accented
        // letters, so a control that inserts characters must look at this bit.
        NavigationKey = 0x10000
    };

    std::int32_t type = 0;
    std::int32_t flags = 0; // mouse events, crossings too: the buttons held
    Point point;
    std::intptr_t value = 0;
    std::int32_t key = 0;
    Component* sender = nullptr;
    // The caption of SetCaption; owned by the record, so a queued event keeps it.
    std::string text;

    bool IsMouse() const { return type >= MouseEnter && type <= FrameRightUp; }
    // The mouse events that go to the component under the pointer (or to
    // the capture): moves, the wheel and the buttons over a client area.
    bool IsPointer() const
    {
        return type == MouseMove || type == MouseWheel || type == LeftDown || type == LeftUp ||
               type == RightDown || type == RightUp;
    }
    bool IsKey() const { return type >= KeyDown && type <= KeyPress; }
    // A key press that stands for a character to insert.
    bool IsTypedCharacter() const { return type == KeyPress && (flags & NavigationKey) == 0; }
};

} // namespace GUI
