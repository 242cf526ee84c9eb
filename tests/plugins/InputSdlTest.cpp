// The input module: its SDL-free event handling driven with signals, and the
// real InputSDL.so receiving SDL events through the host's pump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "devices/ModuleSlot.h"
#include "devices/XInput.h"
#include "platform/keys.h"
#include "platform/module.h"
#include "platform/window.h"
#include "plugins/InputSDL/InputState.h"
#include "services/EventProducer.h"
#include "services/IService.h"

namespace
{

using namespace Zubo::Gamebase;
using InputSdl::InputSignal;
using InputSdl::InputState;
using Torvex::tInputEvent;

constexpr int kKeyA = 0x1E;
constexpr int kLeftShift = 0x2A;

// Builds a keyboard signal. repeat marks an auto-repeat, and modifiers carries InputState modifier
// bits.
InputSignal Key(int code, bool down, bool repeat = false, int modifiers = 0)
{
    InputSignal s;
    s.kind = down ? InputSignal::KeyDown : InputSignal::KeyUp;
    s.code = code;
    s.repeat = repeat;
    s.modifiers = modifiers;
    return s;
}

// Mouse signals carry the window size so InputState can map window pixels onto the picture.
InputSignal Mouse(InputSignal::Kind kind, int x, int y, int w, int h, int code = 0)
{
    InputSignal s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.windowWidth = w;
    s.windowHeight = h;
    s.code = code;
    return s;
}

// source says which part of a pad holds the control, since one control can be held by several
// sources at once.
InputSignal Pad(int code, bool down, unsigned source)
{
    InputSignal s;
    s.kind = down ? InputSignal::ControlDown : InputSignal::ControlUp;
    s.code = code;
    s.source = source;
    return s;
}

class InputStateTest : public ::testing::Test
{
protected:
    // Returns the GUI records produced by one signal, in order.
    std::vector<tInputEvent> Feed(const InputSignal& signal)
    {
        std::vector<tInputEvent> out;
        state_.Handle(signal, out);
        return out;
    }
    InputState state_;
};

TEST_F(InputStateTest, PressesLatchOncePerFrameAndUpdateClearsThem)
{
    // Three presses of A before the frame: one press, seen for one frame.
    for (int i = 0; i < 3; ++i)
    {
        // Three down/up pairs before Update latch a single press, and by then the key is up.
        Feed(Key(kKeyA, true));
        Feed(Key(kKeyA, false));
    }
    EXPECT_FALSE(state_.WasPressed(kKeyA)) << "presses wait for the frame";
    state_.Update();
    EXPECT_TRUE(state_.WasPressed(kKeyA));
    EXPECT_FALSE(state_.IsDown(kKeyA));
    EXPECT_EQ(state_.LastPressed(), kKeyA);
    state_.Update();
    EXPECT_FALSE(state_.WasPressed(kKeyA));
    EXPECT_EQ(state_.LastPressed(), 0);

    // Held across frames and key repeats: pressed once only.
    Feed(Key(Platform::kKeySpace, true));
    state_.Update();
    EXPECT_TRUE(state_.WasPressed(Platform::kKeySpace));
    // The third argument marks a repeat, which keeps the key down without a new press.
    Feed(Key(Platform::kKeySpace, true, true));
    state_.Update();
    EXPECT_FALSE(state_.WasPressed(Platform::kKeySpace));
    EXPECT_TRUE(state_.IsDown(Platform::kKeySpace));
}

TEST_F(InputStateTest, AForgottenPressIsNotSeenInThisFrameOrTheNext)
{
    Feed(Key(kKeyA, true));
    state_.Update();
    // Forgetting after Update clears both the press and LastPressed for this frame, while the key
    // stays held.
    state_.ForgetPress(kKeyA);
    EXPECT_FALSE(state_.WasPressed(kKeyA));
    EXPECT_EQ(state_.LastPressed(), 0);
    EXPECT_TRUE(state_.IsDown(kKeyA)) << "still held";
    // Forgotten before the frame took it: not latched either.
    Feed(Key(kKeyA, false));
    Feed(Key(kKeyA, true));
    // Forgetting between the signal and Update stops the press from latching at all.
    state_.ForgetPress(kKeyA);
    state_.Update();
    EXPECT_FALSE(state_.WasPressed(kKeyA));
}

TEST_F(InputStateTest, LastPressedIsTheLatestControlOfTheFrame)
{
    Feed(Key(Platform::kKeyUp, true));
    Feed(Mouse(InputSignal::MouseButtonDown, 0, 0, 800, 600, Platform::kMouseRight));
    // Key, mouse and pad presses arrive in that order. The pad button, being latest, wins
    // LastPressed, while all three still count as pressed.
    Feed(Pad(Platform::kJoyButton0 + 1, true, InputState::kSourcePadButtons));
    state_.Update();
    EXPECT_EQ(state_.LastPressed(), Platform::kJoyButton0 + 1);
    EXPECT_TRUE(state_.WasPressed(Platform::kKeyUp));
    EXPECT_TRUE(state_.WasPressed(Platform::kMouseRight));
    // The held right button shows as 2 in the mouse mask.
    EXPECT_EQ(state_.MouseButtons(), 2);
}

TEST_F(InputStateTest, OutOfRangeCodesAreIgnoredAndAnswerFalse)
{
    // Negative, zero and too-large codes produce no GUI record and leave no state, whether they
    // come from keys or from pads.
    for (const int code : {-1, 0, 256, 1000, -70000})
    {
        EXPECT_TRUE(Feed(Key(code, true)).empty()) << code;
        Feed(Pad(code, true, InputState::kSourcePadButtons));
        state_.Update();
        EXPECT_FALSE(state_.IsDown(code)) << code;
        EXPECT_FALSE(state_.WasPressed(code)) << code;
    }
    // Keys cannot reach the pseudo-codes, nor pads the keyboard's codes.
    Feed(Key(Platform::kMouseLeft, true));
    Feed(Pad(kKeyA, true, InputState::kSourcePadButtons));
    EXPECT_FALSE(state_.IsDown(Platform::kMouseLeft));
    EXPECT_FALSE(state_.IsDown(kKeyA));
}

TEST_F(InputStateTest, JoystickDirectionHeldWhileCrossOrStickHoldsIt)
{
    // Buttons and stick both hold left. Letting go of the buttons leaves it down, and it latches
    // as one press.
    Feed(Pad(Platform::kJoyLeft, true, InputState::kSourcePadButtons));
    Feed(Pad(Platform::kJoyLeft, true, InputState::kSourcePadStick));
    Feed(Pad(Platform::kJoyLeft, false, InputState::kSourcePadButtons));
    EXPECT_TRUE(state_.IsDown(Platform::kJoyLeft));
    state_.Update();
    EXPECT_TRUE(state_.WasPressed(Platform::kJoyLeft));
    Feed(Pad(Platform::kJoyLeft, false, InputState::kSourcePadStick));
    EXPECT_FALSE(state_.IsDown(Platform::kJoyLeft));

    // A controller going away lets go of its controls, not of the keyboard's.
    Feed(Pad(Platform::kJoyUp, true, InputState::kSourcePadStick));
    Feed(Key(kLeftShift, true));
    // LetGo with kSourcePads releases only the controls held by pads.
    InputSignal letGo;
    letGo.kind = InputSignal::LetGo;
    letGo.source = InputState::kSourcePads;
    Feed(letGo);
    EXPECT_FALSE(state_.IsDown(Platform::kJoyUp));
    EXPECT_TRUE(state_.IsShiftDown());
}

TEST_F(InputStateTest, MouseMapsToThePictureOfALetterboxedWindow)
{
    struct Case
    {
        int x, y, w, h, px, py;
    };
    // 1600x900: the picture is 1200x900 with bars of 200 left and right.
    // 800x1200: 800x600 with bars of 300 above and below.
    const Case cases[] = {
        {0, 0, 800, 600, 0, 0},          {799, 599, 800, 600, 799, 599},   {200, 0, 1600, 900, 0, 0},
        {800, 450, 1600, 900, 400, 300}, {1399, 899, 1600, 900, 799, 599}, {100, 450, 1600, 900, 0, 300},
        {1500, 10, 1600, 900, 799, 6},   {400, 300, 800, 1200, 400, 0},    {400, 600, 800, 1200, 400, 300},
        {-50, 700, 0, 0, 0, 599},
    };
    // The picture is 800x600. For example, in 1600x900 the point (800, 450) lies 600 into the
    // 1200-wide picture, so x is 600 × 800 / 1200 = 400 and y is 450 × 600 / 900 = 300. In (1500,
    // 10), x clamps to 799 and y rounds down to 6. In a 0x0 window, (-50, 700) clamps to (0, 599).
    for (const Case& c : cases)
    {
        const std::vector<tInputEvent> out = Feed(Mouse(InputSignal::MouseMove, c.x, c.y, c.w, c.h));
        EXPECT_EQ(state_.MouseX(), c.px) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        EXPECT_EQ(state_.MouseY(), c.py) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        // Each move yields exactly one GUI record at the mapped point.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].x, c.px);
        EXPECT_EQ(out[0].y, c.py);
    }
}

TEST_F(InputStateTest, ProducesTheGuiRecords)
{
    // Key down and up: the code and the modifier bits.
    std::vector<tInputEvent> out = Feed(Key(kKeyA, true, false, InputState::kModifierShift));
    // The record's value carries the modifier bits sent with the key.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, tInputEvent::KeyDown);
    EXPECT_EQ(out[0].ScanCode(), kKeyA);
    EXPECT_EQ(out[0].value, InputState::kModifierShift);
    // A repeat still produces a record, carrying its own modifiers.
    out = Feed(Key(kKeyA, true, true, InputState::kModifierControl));
    ASSERT_EQ(out.size(), 1u) << "repeats still reach the GUI";
    EXPECT_EQ(out[0].value, InputState::kModifierControl);
    out = Feed(Key(kKeyA, false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, tInputEvent::KeyUp);
    EXPECT_EQ(out[0].ScanCode(), kKeyA);

    // Arrows are also typed keys carrying their code.
    out = Feed(Key(Platform::kKeyLeft, true));
    // The KeyDown record comes first, then the typed key.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].type, tInputEvent::KeyTyped);
    EXPECT_EQ(out[1].TypedKey(), Platform::kKeyLeft);

    // Text: one record per Latin-1 character, others dropped, bad UTF-8 dropped.
    InputSignal text;
    text.kind = InputSignal::Text;
    text.text = "a\xC3\xA4\xE2\x82\xAC!";
    out = Feed(text);
    // Only three records survive, in string order.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, tInputEvent::KeyTyped);
    EXPECT_EQ(out[0].TypedKey(), 'a');
    EXPECT_EQ(out[1].TypedKey(), 0xE4);
    EXPECT_EQ(out[2].TypedKey(), '!');
    // A lone lead byte is incomplete UTF-8 and yields no record.
    text.text = "\xC3";
    EXPECT_TRUE(Feed(text).empty());

    // Mouse: moves carry the button bits; button changes arrive as moves.
    Feed(Mouse(InputSignal::MouseMove, 10, 20, 800, 600));
    out = Feed(Mouse(InputSignal::MouseButtonDown, 30, 40, 800, 600, Platform::kMouseLeft));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, tInputEvent::MouseMove);
    EXPECT_EQ(out[0].x, 30);
    EXPECT_EQ(out[0].y, 40);
    // value is the button mask: 1 while the left button is held, 0 after it is released.
    EXPECT_EQ(out[0].value, 1);
    out = Feed(Mouse(InputSignal::MouseButtonUp, 30, 40, 800, 600, Platform::kMouseLeft));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].value, 0);

    // Wheel: one record per step at the mouse position, 4 forward, 3 back.
    InputSignal wheel;
    wheel.kind = InputSignal::Wheel;
    wheel.steps = 2;
    // Wheel records take the last mouse position, 30,40.
    out = Feed(wheel);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, tInputEvent::WheelForward);
    EXPECT_EQ(out[0].x, 30);
    EXPECT_EQ(out[0].y, 40);
    wheel.steps = -1;
    out = Feed(wheel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, tInputEvent::WheelBack);
    // A huge negative step count is capped at 64 records.
    wheel.steps = -2000000000;
    EXPECT_LE(Feed(wheel).size(), 64u);

    // Pad controls: down once when held by any source, up when the last lets go.
    out = Feed(Pad(Platform::kJoyDown, true, InputState::kSourcePadButtons));
    // The first source to hold the control emits KeyDown. A second source, or the first letting go
    // while another holds, emits nothing. KeyUp comes only when the last source lets go, and a
    // further up emits nothing.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, tInputEvent::KeyDown);
    EXPECT_EQ(out[0].ScanCode(), Platform::kJoyDown);
    EXPECT_TRUE(Feed(Pad(Platform::kJoyDown, true, InputState::kSourcePadStick)).empty());
    EXPECT_TRUE(Feed(Pad(Platform::kJoyDown, false, InputState::kSourcePadButtons)).empty());
    out = Feed(Pad(Platform::kJoyDown, false, InputState::kSourcePadStick));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, tInputEvent::KeyUp);
    EXPECT_TRUE(Feed(Pad(Platform::kJoyDown, false, InputState::kSourcePadStick)).empty());
}

TEST_F(InputStateTest, FocusLossLetsGoOfEverythingWithoutPresses)
{
    Feed(Key(kLeftShift, true));
    Feed(Mouse(InputSignal::MouseButtonDown, 5, 5, 800, 600, Platform::kMouseLeft));
    state_.Update();
    InputSignal letGo;
    letGo.kind = InputSignal::LetGo;
    // kSourceAll releases keys and mouse buttons that were held across the earlier Update.
    letGo.source = InputState::kSourceAll;
    Feed(letGo);
    EXPECT_FALSE(state_.IsShiftDown());
    EXPECT_EQ(state_.MouseButtons(), 0);
    // A fresh press after the loss latches as normal.
    Feed(Key(kLeftShift, true));
    state_.Update();
    EXPECT_TRUE(state_.WasPressed(kLeftShift)) << "a key pressed again after the loss counts";
}

// ------------------------------------------------------------ the real module

XInput* Module()
{
    // Loaded once per process and shared by both module tests. The value is null when loading
    // fails, and each test asserts against that.
    static XInput* const input = []() -> XInput*
    {
        void* module = nullptr;
        void* exported = nullptr;
        if (LoadModuleOfKind(Platform::SharedObjectLoader(), "InputSDL.so", XInput::kModuleKind, module, exported) !=
            eModuleLoad::Loaded)
            return nullptr;
        return XInput::FromModule(exported);
    }();
    return input;
}

// Keeps a copy of every tInputEvent the module passes to it.
class Recorder : public Zubo::EventListener<tInputEvent>
{
public:
    bool OnEvent(const tInputEvent& event) override
    {
        seen.push_back(event);
        return false;
    }
    std::vector<tInputEvent> seen;
};

void PushKey(SDL_Scancode scancode, bool down)
{
    // Zeroed, so every field not set below starts at 0.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    // On failure this ASSERT ends only this helper, not the calling test.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The host's pump: takes SDL's events as the application does.
void Pump()
{
    // The loop discards every event, so the module has to observe events as they pass through the
    // pump.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
}

TEST(InputSdlModule, WatchesTheHostsPumpAndSurvivesReleaseAndInitialize)
{
    // An overwrite flag of 0 keeps any video driver the environment already chose.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    XInput* input = Module();
    ASSERT_NE(input, nullptr);
    Platform::VideoSystem video;
    ASSERT_TRUE(video.IsReady());

    // Not initialised: nothing, whatever is asked.
    EXPECT_FALSE(input->IsDown(Platform::kKeySpace));
    EXPECT_FALSE(input->HasJoystick());
    EXPECT_EQ(input->GetPressedBinding(), 0);
    EXPECT_EQ(input->GetMouseButtons(), 0);
    int x = -1, y = -1;
    input->GetMousePosition(x, y);
    // The position is reset to 0,0, overwriting the -1 passed in.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    Recorder gui;
    input->AddListener(&gui);
    // Two rounds show that Initialize after Release gives a working module again.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(input->Initialize(Zubo::GetEnvironment())) << round;
        // Controllers wait for the first question about them.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << round;
        input->HasJoystick();
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << round;
        // Down, up and down before a single pump leave the key held and latch one press, while the
        // GUI still receives all three records.
        PushKey(SDL_SCANCODE_F3, true);
        PushKey(SDL_SCANCODE_F3, false);
        PushKey(SDL_SCANCODE_F3, true);
        Pump();
        EXPECT_TRUE(input->IsDown(Platform::kKeyF3)) << round;
        input->Update(0.016f);
        EXPECT_TRUE(input->WasPressed(Platform::kKeyF3)) << round;
        EXPECT_EQ(input->GetPressedBinding(), Platform::kKeyF3) << round;
        EXPECT_TRUE(input->WasBindingPressed(input->MakeBinding(Platform::kKeyF3))) << round;
        ASSERT_EQ(gui.seen.size(), 3u) << round;
        EXPECT_EQ(gui.seen[0].type, tInputEvent::KeyDown);
        EXPECT_EQ(gui.seen[0].ScanCode(), Platform::kKeyF3);
        EXPECT_EQ(gui.seen[1].type, tInputEvent::KeyUp);
        gui.seen.clear();
        input->Update(0.016f);
        EXPECT_FALSE(input->WasPressed(Platform::kKeyF3)) << round;

        // The console opens: keys no longer reach the game.
        input->Release();
        // Release also shuts the controller subsystem. Keys pumped after it neither change the
        // state nor reach the listener.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << round;
        PushKey(SDL_SCANCODE_SPACE, true);
        Pump();
        EXPECT_FALSE(input->IsDown(Platform::kKeyF3)) << round;
        EXPECT_FALSE(input->IsDown(Platform::kKeySpace)) << round;
        input->Update(0.016f);
        EXPECT_TRUE(gui.seen.empty()) << round;
    }
    // Removed so the shared module keeps no pointer to this stack object.
    input->RemoveListener(&gui);
}

TEST(InputSdlModule, BindingsAndTheirNames)
{
    XInput* input = Module();
    ASSERT_NE(input, nullptr);
    struct Case
    {
        int binding;
        const char* name;
    };
    // Names are given for a key, a mouse button and the first pad button, which is shown as button
    // 1. Codes that are 0, negative or out of range give empty names.
    const Case cases[] = {
        {Platform::kKeyUp, "UP"},
        {Platform::kKeySpace, "SPACE"},
        {Platform::kMouseLeft, "MOUSE LEFT"},
        {Platform::kJoyButton0, "JOY BUTTON 1"},
        {0, ""},
        {-3, ""},
        {256, ""},
        {1 << 20, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input->GetBindingName(c.binding), c.name) << c.binding;
    // MakeBinding returns a valid code unchanged and 0 for an out-of-range one, and binding
    // queries on bad codes answer false.
    EXPECT_EQ(input->MakeBinding(Platform::kJoyLeft), Platform::kJoyLeft);
    EXPECT_EQ(input->MakeBinding(256), 0);
    EXPECT_EQ(input->MakeBinding(-1), 0);
    EXPECT_FALSE(input->IsBindingDown(-1));
    EXPECT_FALSE(input->WasBindingPressed(300));
}

} // namespace
