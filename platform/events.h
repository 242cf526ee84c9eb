#pragma once
// Turns one system event into the window messages the frame handles. Pure:
// the SDL adapter (platform/sdl/SdlEvents.h) describes each SDL event as a
// SystemEvent, so the rules here are tested without SDL.
//
//   window close, SIGINT/SIGTERM  -> Close (the frame shuts down and saves);
//                                    wParam kCloseByUser for the window's own
//   focus gained / lost           -> Activate 1 / 0
//   size changed                  -> Size (restored, width and height in lParam)
//   exposed                       -> Paint
//   mouse entered the window      -> SetCursor (client area)
//   key pressed                   -> KeyDown with the virtual-key number, unless
//                                    an Alt key is held; Return (also keypad
//                                    Enter) then Char 13, Backspace Char 8, or
//                                    SysChar instead of Char while Alt is held
//   text input                    -> one Char per Latin-1 code point; others dropped
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace Platform
{

enum class SystemEventType
{
    Other,
    Quit, // the process was asked to end (SIGINT, SIGTERM)
    WindowClose,
    FocusGained,
    FocusLost,
    SizeChanged,
    Exposed,
    MouseEntered,
    KeyDown,
    TextInput,
};

struct SystemEvent
{
    SystemEventType type = SystemEventType::Other;
    std::uint32_t windowId = 0; // the system's window number, 0 for none
    int width = 0;              // SizeChanged: new client size
    int height = 0;
    int scancode = 0;           // KeyDown: SDL scancode number
    bool alt = false;           // KeyDown: an Alt key is held
    bool repeat = false;        // KeyDown: auto-repeat
    std::string text;           // TextInput: UTF-8
};

// Appends the messages event stands for, addressed to window.
void TranslateEvent(const SystemEvent& event, IWindow* window, std::vector<Message>& out);

} // namespace Platform
