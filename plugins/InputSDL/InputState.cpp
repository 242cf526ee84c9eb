/*
 * Keeps, for each code, a mask of the sources holding it and two press buffers, and converts
 * InputSignals into tInputEvent records for the GUI. Handle changes held_, collected_ and the
 * mouse and appends records; Update moves collected_ into pressed_; the queries read held_ and
 * pressed_. Press and Let are the only writers of single held_ entries, and Press alone adds to
 * collected_.
 */
#include "plugins/InputSDL/InputState.h"

#include <algorithm>
#include <iterator>

#include "base/TextEncoding.h"
#include "platform/keys.h"
#include "plugins/RendererCommon/PictureViewport.h"

namespace Zubo::Gamebase::InputSdl
{

using Torvex::tInputEvent;

namespace
{

tInputEvent KeyRecord(int type, int code, int modifiers)
{
    tInputEvent record;
    record.type = type;
    // The key code travels in the y field and the modifier bits in value.
    record.y = static_cast<std::int16_t>(code);
    record.value = modifiers;
    return record;
}

// The four arrows also arrive as typed keys carrying their key code: that is
// how the GUI moves the focus between components.
bool IsArrow(int code)
{
    return code == Platform::kKeyUp || code == Platform::kKeyDown || code == Platform::kKeyLeft ||
           code == Platform::kKeyRight;
}

} // namespace

bool InputState::Press(int code, unsigned source)
{
    if (!InRange(code)) return false;
    // Example: the stick holds left (0x4), then the cross adds 0x2. The mask is 0x6 and the second
    // Press returns false, so only one key-down record goes out.
    const bool wasHeld = held_[code] != 0;
    held_[code] |= source;
    if (wasHeld) return false;
    collected_[code] = true;
    lastCollected_ = code;
    return true;
}

void InputState::Let(int code, unsigned source)
{
    // Clears only this source's bit; the control stays held while another source holds it.
    if (InRange(code)) held_[code] &= ~source;
}

void InputState::MoveMouse(const InputSignal& signal)
{
    // Without a known window the position is taken as picture pixels.
    if (signal.windowWidth <= 0 || signal.windowHeight <= 0)
    {
        // Clamped into the picture: x 900 gives 799, x -5 gives 0.
        mouseX_ = std::clamp(signal.x, 0, kPictureWidth - 1);
        mouseY_ = std::clamp(signal.y, 0, kPictureHeight - 1);
        return;
    }
    const Render::PictureViewport viewport(signal.windowWidth, signal.windowHeight, kPictureWidth,
                                           kPictureHeight);
    viewport.ToPicture(signal.x, signal.y, mouseX_, mouseY_);
}

tInputEvent InputState::MouseRecord(int type) const
{
    tInputEvent record;
    record.type = type;
    record.x = static_cast<std::int16_t>(mouseX_);
    record.y = static_cast<std::int16_t>(mouseY_);
    // Only move records carry the button bits in value.
    if (type == tInputEvent::MouseMove) record.value = MouseButtons();
    return record;
}

void InputState::Handle(const InputSignal& signal, std::vector<tInputEvent>& out)
{
    switch (signal.kind)
    {
    case InputSignal::KeyDown:
        // Keys whose code collides with a pseudo-code have none and are ignored.
        if (!InRange(signal.code) || signal.code >= Platform::kMouseLeft) return;
        // Repeats still send a key-down record but collect no press.
        if (!signal.repeat) Press(signal.code, kSourceKeyboard);
        out.push_back(KeyRecord(tInputEvent::KeyDown, signal.code, signal.modifiers));
        if (IsArrow(signal.code))
        {
            tInputEvent typed;
            typed.type = tInputEvent::KeyTyped;
            typed.value = signal.code;
            out.push_back(typed);
        }
        return;
    case InputSignal::KeyUp:
        if (!InRange(signal.code) || signal.code >= Platform::kMouseLeft) return;
        Let(signal.code, kSourceKeyboard);
        out.push_back(KeyRecord(tInputEvent::KeyUp, signal.code, signal.modifiers));
        return;
    case InputSignal::Text:
    {
        // One record per character the picture's Latin-1 text can hold.
        std::u16string units;
        // When the conversion fails, no records are produced at all.
        if (!Zubo::Text::Utf8ToUtf16(signal.text, units)) return;
        for (const char16_t unit : units)
        {
            // é (0xE9) is kept; € (0x20AC) and surrogate halves are skipped.
            if (unit > 0xFF) continue;
            tInputEvent typed;
            typed.type = tInputEvent::KeyTyped;
            typed.value = unit;
            typed.text = Zubo::Text::Latin1ToUtf8(std::string(1, static_cast<char>(unit)));
            out.push_back(typed);
        }
        return;
    }
    case InputSignal::MouseMove:
        MoveMouse(signal);
        out.push_back(MouseRecord(tInputEvent::MouseMove));
        return;
    case InputSignal::MouseButtonDown:
    case InputSignal::MouseButtonUp:
        if (signal.code < Platform::kMouseLeft || signal.code > Platform::kMouseMiddle) return;
        MoveMouse(signal);
        // Mouse buttons are held under the keyboard source, so a focus loss lets them go with the
        // keys.
        if (signal.kind == InputSignal::MouseButtonDown)
            Press(signal.code, kSourceKeyboard);
        else
            Let(signal.code, kSourceKeyboard);
        // The GUI learns of buttons from the button bits of mouse moves.
        out.push_back(MouseRecord(tInputEvent::MouseMove));
        return;
    case InputSignal::Wheel:
    {
        // Zero steps picks WheelBack but sends nothing; -3 sends three WheelBack records, and 100
        // sends 64 WheelForward.
        const int type = signal.steps > 0 ? tInputEvent::WheelForward : tInputEvent::WheelBack;
        // A flood of steps in one event is bounded; nobody scrolls further.
        const int steps = std::min(signal.steps > 0 ? signal.steps : -signal.steps, 64);
        for (int i = 0; i < steps; ++i)
            out.push_back(MouseRecord(type));
        return;
    }
    // Codes below kJoyLeft are ignored, so a pad signal never presses a key.
    case InputSignal::ControlDown:
        // The GUI hears of a pad control once, when it becomes held (the
        // cross and the stick may both hold a direction).
        if (signal.code >= Platform::kJoyLeft && Press(signal.code, signal.source & kSourcePads))
            out.push_back(KeyRecord(tInputEvent::KeyDown, signal.code, 0));
        return;
    case InputSignal::ControlUp:
        if (signal.code < Platform::kJoyLeft || !IsDown(signal.code)) return;
        Let(signal.code, signal.source & kSourcePads);
        // The key-up goes out only when the last source has let go: with cross and stick both
        // holding up, releasing the cross sends nothing.
        if (!IsDown(signal.code)) out.push_back(KeyRecord(tInputEvent::KeyUp, signal.code, 0));
        return;
    case InputSignal::LetGo:
        // No key-up records are sent for controls let go here.
        for (unsigned& held : held_)
            held &= ~signal.source;
        return;
    case InputSignal::None:
        return;
    }
}

void InputState::Update()
{
    // Example: a key pressed twice between Updates is collected once, and WasPressed reports it
    // true until the next Update.
    std::copy(std::begin(collected_), std::end(collected_), std::begin(pressed_));
    std::fill(std::begin(collected_), std::end(collected_), false);
    lastPressed_ = lastCollected_;
    lastCollected_ = 0;
}

void InputState::Reset()
{
    std::fill(std::begin(held_), std::end(held_), 0u);
    std::fill(std::begin(collected_), std::end(collected_), false);
    std::fill(std::begin(pressed_), std::end(pressed_), false);
    lastCollected_ = lastPressed_ = 0;
    mouseX_ = mouseY_ = 0;
}

void InputState::ForgetPress(int code)
{
    if (!InRange(code)) return;
    pressed_[code] = false;
    collected_[code] = false;
    // The last-pressed codes are cleared only when they name this code.
    if (lastPressed_ == code) lastPressed_ = 0;
    if (lastCollected_ == code) lastCollected_ = 0;
}

bool InputState::IsDown(int code) const
{
    return InRange(code) && held_[code] != 0;
}

bool InputState::WasPressed(int code) const
{
    return InRange(code) && pressed_[code];
}

bool InputState::IsShiftDown() const
{
    constexpr int kLeftShift = 0x2A;
    constexpr int kRightShift = 0x36;
    return IsDown(kLeftShift) || IsDown(kRightShift);
}

int InputState::MouseButtons() const
{
    // Left and right held together give 3.
    return (IsDown(Platform::kMouseLeft) ? 1 : 0) | (IsDown(Platform::kMouseRight) ? 2 : 0) |
           (IsDown(Platform::kMouseMiddle) ? 4 : 0);
}

} // namespace Zubo::Gamebase::InputSdl
