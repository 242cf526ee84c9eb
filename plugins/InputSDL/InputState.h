#pragma once
// What the input module knows about keyboard, mouse and game controllers,
// kept apart from SDL: the module's event watch turns each SDL event into an
// InputSignal and hands it to InputState, which keeps the held controls, the
// presses of the frame, the mouse in picture coordinates, and produces the
// records the GUI reads.
//
// Codes are the key codes of platform/keys.h (1..255, mouse and joystick
// pseudo-codes included). A control counts as held while any of its sources
// holds it (a joystick direction from both the pad's cross and its stick).
//
// Game-controller controls reach the GUI as key-down and key-up records with
// their joystick codes: down when one becomes held, up when its last source
// lets go.
//
// Presses are collected between frames: a control going from released to held
// joins the collection once, however often it is pressed before the next
// Update. Update makes that collection the frame's presses (WasPressed) and
// starts an empty one, so every press is seen during exactly one frame, from
// the Update after it to the next one. Key repeats are not presses.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/InputEvent.h"

namespace Zubo::Gamebase::InputSdl
{

// One event from the system, in the module's own terms.
struct InputSignal
{
    enum Kind
    {
        None,
        KeyDown,         // code: key code (0: a key without one); repeat; modifiers
        KeyUp,           // code, modifiers
        Text,            // text: UTF-8 typed characters
        MouseMove,       // x, y in window pixels; windowWidth, windowHeight
        MouseButtonDown, // code: kMouseLeft/Right/Middle; x, y, window size
        MouseButtonUp,   // as MouseButtonDown
        Wheel,           // steps: > 0 away from the user, < 0 towards
        ControlDown,     // code: joystick pseudo-code; source: one bit of kSource*
        ControlUp,       // as ControlDown
        LetGo,           // source mask: every control held by these sources is let go
    };

    Kind kind = None;
    int code = 0;
    bool repeat = false;
    int modifiers = 0; // kModifierControl | kModifierShift
    int x = 0;
    int y = 0;
    int windowWidth = 0; // the window the mouse is in; 0 when unknown
    int windowHeight = 0;
    int steps = 0;
    unsigned source = 0;
    std::string text;
};

class InputState
{
public:
    // The picture the game draws; mouse positions are given in its pixels.
    static constexpr int kPictureWidth = 800;
    static constexpr int kPictureHeight = 600;

    // Value bits of key-down and key-up records.
    static constexpr int kModifierControl = 0x1;
    static constexpr int kModifierShift = 0x2;

    // Sources of held controls.
    static constexpr unsigned kSourceKeyboard = 0x1; // keys and mouse buttons
    static constexpr unsigned kSourcePadButtons = 0x2;
    static constexpr unsigned kSourcePadStick = 0x4;
    static constexpr unsigned kSourcePads = kSourcePadButtons | kSourcePadStick;
    static constexpr unsigned kSourceAll = kSourceKeyboard | kSourcePads;

    // Takes one event; appends the GUI records it produces to out.
    void Handle(const InputSignal& signal, std::vector<Torvex::tInputEvent>& out);
    // A new frame: the presses collected since the previous Update become the
    // frame's presses.
    void Update();
    // Everything released and forgotten; the mouse at (0, 0).
    void Reset();
    // The press of code, latched or still being collected, is forgotten.
    void ForgetPress(int code);

    // Queries; codes outside 1..255 answer false.
    bool IsDown(int code) const;
    bool WasPressed(int code) const;
    // The control pressed last among the frame's presses, or 0.
    int LastPressed() const { return lastPressed_; }
    bool IsShiftDown() const;
    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }
    // Bit 0 left, bit 1 right, bit 2 middle.
    int MouseButtons() const;

private:
    static bool InRange(int code) { return code > 0 && code < kCodes; }
    // Returns true when the control went from released to held.
    bool Press(int code, unsigned source);
    void Let(int code, unsigned source);
    void MoveMouse(const InputSignal& signal);
    Torvex::tInputEvent MouseRecord(int type) const;

    static constexpr int kCodes = 256;
    unsigned held_[kCodes] = {};
    bool collected_[kCodes] = {};
    bool pressed_[kCodes] = {};
    int lastCollected_ = 0;
    int lastPressed_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
};

} // namespace Zubo::Gamebase::InputSdl
