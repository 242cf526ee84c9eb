/*
 * Checks at compile time that SDL numbers its scancodes the way the key table expects. Turns one
 * SDL event into a SystemEvent. Only quit, six kinds of window event, key presses and text input
 * are described; every other event comes back as a default SystemEvent.
 */
#include "platform/sdl/SdlEvents.h"

namespace Platform
{

// The key table (platform/keys.cpp) and the translator name keys by these
// SDL scancode numbers; SDL must agree.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_Z == 29 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_0 == 39);
// Each group pins a run of the table by its ends and some members, so an SDL that numbered these
// differently fails the build instead of binding keys to the wrong codes.
static_assert(SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_BACKSPACE == 42 &&
              SDL_SCANCODE_TAB == 43 && SDL_SCANCODE_SPACE == 44);
static_assert(SDL_SCANCODE_MINUS == 45 && SDL_SCANCODE_EQUALS == 46 && SDL_SCANCODE_LEFTBRACKET == 47 &&
              SDL_SCANCODE_RIGHTBRACKET == 48 && SDL_SCANCODE_BACKSLASH == 49 && SDL_SCANCODE_NONUSHASH == 50 &&
              SDL_SCANCODE_SEMICOLON == 51 && SDL_SCANCODE_APOSTROPHE == 52 && SDL_SCANCODE_GRAVE == 53 &&
              SDL_SCANCODE_COMMA == 54 && SDL_SCANCODE_PERIOD == 55 && SDL_SCANCODE_SLASH == 56 &&
              SDL_SCANCODE_CAPSLOCK == 57);
static_assert(SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F3 == 60 && SDL_SCANCODE_F10 == 67 && SDL_SCANCODE_F11 == 68 &&
              SDL_SCANCODE_F12 == 69);
// The navigation block holds Home, End, Delete and the arrows, which the frame itself reads.
static_assert(SDL_SCANCODE_PRINTSCREEN == 70 && SDL_SCANCODE_SCROLLLOCK == 71 && SDL_SCANCODE_PAUSE == 72 &&
              SDL_SCANCODE_INSERT == 73 && SDL_SCANCODE_HOME == 74 && SDL_SCANCODE_PAGEUP == 75 &&
              SDL_SCANCODE_DELETE == 76 && SDL_SCANCODE_END == 77 && SDL_SCANCODE_PAGEDOWN == 78 &&
              SDL_SCANCODE_RIGHT == 79 && SDL_SCANCODE_LEFT == 80 && SDL_SCANCODE_DOWN == 81 &&
              SDL_SCANCODE_UP == 82);
static_assert(SDL_SCANCODE_NUMLOCKCLEAR == 83 && SDL_SCANCODE_KP_DIVIDE == 84 && SDL_SCANCODE_KP_MULTIPLY == 85 &&
              SDL_SCANCODE_KP_MINUS == 86 && SDL_SCANCODE_KP_PLUS == 87 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_KP_9 == 97 && SDL_SCANCODE_KP_0 == 98 &&
              SDL_SCANCODE_KP_PERIOD == 99);
// Also pins the menu and power keys, which keys.h says map to 0 and cannot be bound.
static_assert(SDL_SCANCODE_NONUSBACKSLASH == 100 && SDL_SCANCODE_APPLICATION == 101 && SDL_SCANCODE_POWER == 102 &&
              SDL_SCANCODE_KP_EQUALS == 103 && SDL_SCANCODE_F13 == 104 && SDL_SCANCODE_F15 == 106);
static_assert(SDL_SCANCODE_MUTE == 127 && SDL_SCANCODE_VOLUMEUP == 128 && SDL_SCANCODE_VOLUMEDOWN == 129 &&
              SDL_SCANCODE_KP_COMMA == 133);
static_assert(SDL_SCANCODE_INTERNATIONAL1 == 135 && SDL_SCANCODE_INTERNATIONAL2 == 136 &&
              SDL_SCANCODE_INTERNATIONAL3 == 137 && SDL_SCANCODE_INTERNATIONAL4 == 138 &&
              SDL_SCANCODE_INTERNATIONAL5 == 139);
// The modifiers, GUI keys included, sit at 224 to 231.
static_assert(SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_LSHIFT == 225 && SDL_SCANCODE_LALT == 226 &&
              SDL_SCANCODE_LGUI == 227 && SDL_SCANCODE_RCTRL == 228 && SDL_SCANCODE_RSHIFT == 229 &&
              SDL_SCANCODE_RALT == 230 && SDL_SCANCODE_RGUI == 231);
// Media and launch keys lie above 255, which is why the scancode range runs to 511.
static_assert(SDL_SCANCODE_AUDIONEXT == 258 && SDL_SCANCODE_AUDIOPREV == 259 && SDL_SCANCODE_AUDIOSTOP == 260 &&
              SDL_SCANCODE_AUDIOPLAY == 261 && SDL_SCANCODE_AUDIOMUTE == 262 && SDL_SCANCODE_MEDIASELECT == 263 &&
              SDL_SCANCODE_MAIL == 265 && SDL_SCANCODE_CALCULATOR == 266 && SDL_SCANCODE_COMPUTER == 267 &&
              SDL_SCANCODE_AC_SEARCH == 268 && SDL_SCANCODE_AC_HOME == 269 && SDL_SCANCODE_AC_BOOKMARKS == 274 &&
              SDL_SCANCODE_SLEEP == 282);
// Must equal kScancodeCount, the range KeyCodeFromScancode accepts.
static_assert(SDL_NUM_SCANCODES == 512);

SystemEvent DescribeSdlEvent(const SDL_Event& event)
{
    SystemEvent e;
    switch (event.type)
    {
    case SDL_QUIT:
        e.type = SystemEventType::Quit;
        break;
    case SDL_WINDOWEVENT:
        // A window event keeps its window id even when its kind is not one of those below.
        e.windowId = event.window.windowID;
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            e.type = SystemEventType::WindowClose;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            e.type = SystemEventType::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            e.type = SystemEventType::FocusLost;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.type = SystemEventType::SizeChanged;
            // SDL carries the new width and height in data1 and data2.
            e.width = event.window.data1;
            e.height = event.window.data2;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            e.type = SystemEventType::Exposed;
            break;
        case SDL_WINDOWEVENT_ENTER:
            e.type = SystemEventType::MouseEntered;
            break;
        default:
            break;
        }
        break;
    // Only presses are described; key releases fall to the default case.
    case SDL_KEYDOWN:
        e.type = SystemEventType::KeyDown;
        e.windowId = event.key.windowID;
        e.scancode = static_cast<int>(event.key.keysym.scancode);
        // KMOD_ALT covers both Alt keys.
        e.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        e.repeat = event.key.repeat != 0;
        break;
    case SDL_TEXTINPUT:
        e.type = SystemEventType::TextInput;
        e.windowId = event.text.windowID;
        e.text = event.text.text;
        break;
    default:
        break;
    }
    return e;
}

} // namespace Platform
