#pragma once
// Key codes. A key code is the PC set-1 scan code of the physical key; keys
// sent with the E0 prefix are 0x80 + their code (the arrows, Home, End, keypad
// Enter ...). Codes 216 and up are pseudo-codes for mouse and joystick buttons,
// so one int names every binding; the real keys whose set-1 codes fall there
// (Windows keys, menu, power, sleep, wake and the web/media launch keys) map
// to 0 and cannot be bound.
//
// The table is pure: it is indexed by SDL scancode numbers (the USB usage IDs
// of the physical keys, independent of the keyboard layout), so the input
// plug-in, the window layer and the tests share it without seeing SDL.
#include <string_view>

namespace Platform
{

// Key codes run from 1 to 255; 0 means "no key".
inline constexpr int kKeyCodeCount = 256;
// SDL scancodes run from 0 to 511.
inline constexpr int kScancodeCount = 512;

// Keys the frame itself looks at.
inline constexpr int kKeyEscape = 0x01;
inline constexpr int kKeyBackspace = 0x0E;
inline constexpr int kKeyReturn = 0x1C;
inline constexpr int kKeySpace = 0x39;
inline constexpr int kKeyF3 = 0x3D;
inline constexpr int kKeyF11 = 0x57;
inline constexpr int kKeyNumpadEnter = 0x9C;
inline constexpr int kKeyHome = 0xC7;
inline constexpr int kKeyUp = 0xC8;
inline constexpr int kKeyLeft = 0xCB;
inline constexpr int kKeyRight = 0xCD;
inline constexpr int kKeyEnd = 0xCF;
inline constexpr int kKeyDown = 0xD0;
inline constexpr int kKeyDelete = 0xD3;

// Pseudo-codes above the keyboard.
inline constexpr int kMouseLeft = 216;
inline constexpr int kMouseRight = 217;
inline constexpr int kMouseMiddle = 218;
inline constexpr int kJoyLeft = 219;
inline constexpr int kJoyRight = 220;
inline constexpr int kJoyUp = 221;
inline constexpr int kJoyDown = 222;
inline constexpr int kJoyButton0 = 223; // buttons 0, 1, 2 ... are 223, 224, 225 ...
inline constexpr int kJoyButtonCount = kKeyCodeCount - kJoyButton0;

// The key code of an SDL scancode; 0 for keys without one and for numbers
// outside 0..511.
int KeyCodeFromScancode(int scancode);

// The SDL scancode of a keyboard key code (the main key where two share a
// code, e.g. the ISO "#" key and backslash); 0 for pseudo-codes and unknown codes.
int ScancodeFromKeyCode(int code);

// The Windows virtual-key number of a keyboard key code (F11 is 0x7A, Return
// 0x0D, 'A' 0x41 ...), carried by KeyDown messages; 0 when the key has none.
int VirtualKeyFromKeyCode(int code);

// The code of joystick button index (0-based); 0 when there is no such code.
int JoyButtonCode(int index);

// The name of a key code for binding lists: "UP", "SPACE", "A", "F11",
// "MOUSE LEFT", "JOY UP", "JOY BUTTON 1" (button 0) ...; "" for codes without
// a key.
std::string_view KeyName(int code);

// The code named by KeyName (letters in any case); 0 when no code has the name.
int KeyCodeFromName(std::string_view name);

} // namespace Platform
