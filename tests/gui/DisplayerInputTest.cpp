// The displayer as the input module's listener: records become component
// events, keys go to the focus, and a screen is usable without a mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/InputEvent.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/GuiTestSupport.h"
#include "platform/keys.h"
#include "services/Environment.h"
#include "services/EventProducer.h"

namespace
{

using GUI::Component;
using GUI::ComponentEvent;
using GUI::OutputEvent;
using Torvex::tInputEvent;

// A control that remembers the events it was handed.
class Probe : public GUI::GUIComponent
{
public:
    // Copies of every event handed to the probe, in arrival order, including those it passes on to
    // the base class.
    std::vector<ComponentEvent> seen;
    bool takesKeyDowns = false; // as a control that uses every key pressed on it
    bool HandleEvent(ComponentEvent& e) override
    {
        seen.push_back(e);
        // With takesKeyDowns set, a key-down is reported as used and the base handler never sees
        // it. The input-service test relies on this to get the press forgotten.
        if (takesKeyDowns && e.type == ComponentEvent::KeyDown) return true;
        return GUI::GUIComponent::HandleEvent(e);
    }
    int Count(std::int32_t type) const
    {
        int n = 0;
        for (const ComponentEvent& e : seen)
            n += e.type == type ? 1 : 0;
        return n;
    }
    // Each typed character's key is narrowed to a char, so codes 205 and 203 come back as the
    // bytes 0xCD and 0xCB, whatever text the record carried.
    std::string Typed() const
    {
        std::string text;
        for (const ComponentEvent& e : seen)
            if (e.IsTypedCharacter()) text += static_cast<char>(e.key);
        return text;
    }
};

// Mouse records carry the button bits in value, and the coordinates are narrowed to 16 bits.
tInputEvent Move(int x, int y, int buttons)
{
    tInputEvent r;
    r.type = tInputEvent::MouseMove;
    r.x = static_cast<std::int16_t>(x);
    r.y = static_cast<std::int16_t>(y);
    r.value = buttons;
    return r;
}

// Key records carry the key code in y and the modifier bits, such as kShift, in value.
tInputEvent Key(int type, int code, int value = 0)
{
    tInputEvent r;
    r.type = type;
    r.y = static_cast<std::int16_t>(code);
    r.value = value;
    return r;
}

// Typed records carry the code in value and the characters in text. With empty text, the displayer
// treats the record as navigation rather than as a character.
tInputEvent Typed(int code, const std::string& text)
{
    tInputEvent r;
    r.type = tInputEvent::KeyTyped;
    r.value = code;
    r.text = text;
    return r;
}

// The root listener's view: every output event sent to all.
struct RootLog : Zubo::EventListener<OutputEvent>
{
    std::vector<OutputEvent> events;
    bool OnEvent(const OutputEvent& e) override
    {
        events.push_back(e);
        return false;
    }
    int Count(std::int32_t code) const
    {
        int n = 0;
        for (const OutputEvent& e : events)
            n += e.code == code ? 1 : 0;
        return n;
    }
};

// A screen of ten tab stops in two columns and five rows, in reading order.
class NavigationTest : public testing::Test
{
protected:
    // Even indices sit at x 100 and odd ones at x 300, with rows 60 apart from y 100. So probe 5
    // is at (300, 220), with probe 4 beside it at (100, 220). The IDs run from 1 to 10.
    void SetUp() override
    {
        displayer.SetScreenSize(800, 600);
        displayer.AddListener(&rootLog);
        screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetSize(800, 600);
        for (int i = 0; i < 10; ++i)
        {
            auto probe = std::make_unique<Probe>();
            probe->SetPosition(i % 2 == 0 ? 100 : 300, 100 + 60 * (i / 2));
            probe->SetSize(80, 30);
            probe->SetFlags(Component::TabStop, ~0);
            probe->SetID(i + 1);
            probes.push_back(screen->Add(std::move(probe)));
        }
    }
    // rootLog is declared after displayer and is destroyed first, so it is taken off the
    // displayer's listeners here.
    void TearDown() override { displayer.RemoveListener(&rootLog); }

    void Send(const tInputEvent& record) { displayer.OnEvent(record); }
    void Press(int code, int modifiers = 0)
    {
        Send(Key(tInputEvent::KeyDown, code, modifiers));
        Send(Key(tInputEvent::KeyUp, code, modifiers));
    }
    // Keyboard arrows arrive as three records. The typed one with empty text is what moves the
    // focus; a typed arrow alone does so in the input-service test.
    void Arrow(int code)
    {
        Send(Key(tInputEvent::KeyDown, code));
        Send(Typed(code, ""));
        Send(Key(tInputEvent::KeyUp, code));
    }
    // Returns -1 when the focus is none of the probes, including when nothing is focused.
    int FocusIndex() const
    {
        for (std::size_t i = 0; i < probes.size(); ++i)
            if (displayer.GetFocus() == probes[i]) return static_cast<int>(i);
        return -1;
    }

    GUI::GUIComponentDisplayer displayer{nullptr};
    RootLog rootLog;
    GUI::GUIScreen* screen = nullptr;
    std::vector<Probe*> probes;
};

// Tab's key code and the Shift bit placed in a key record's value.
constexpr int kTab = 0x0F;
constexpr int kShift = 0x2;

// From no focus, the first Tab takes probe 0, and the eleventh wraps from 9 back to 0. Shift+Tab
// from 0 wraps to 9. Probe 7 held the focus while Tab was pressed, yet it saw no key-down.
TEST_F(NavigationTest, TabVisitsEveryComponentInDefinitionOrderBothWays)
{
    std::vector<int> order;
    for (int i = 0; i < 11; ++i)
    {
        Press(kTab);
        order.push_back(FocusIndex());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    order.clear();
    for (int i = 0; i < 3; ++i)
    {
        Press(kTab, kShift);
        order.push_back(FocusIndex());
    }
    EXPECT_EQ(order, (std::vector<int>{9, 8, 7}));
    EXPECT_TRUE(displayer.IsFocusMarkShown());
    EXPECT_EQ(probes[7]->Count(ComponentEvent::KeyDown), 0) << "Tab is the displayer's";
}

// Geometric trace: 0, right to 1, down to 3, down to 5, left to 4. A second left finds nothing
// further and stays on 4. Then up to 2, up to 0, and up again stays on 0.
TEST_F(NavigationTest, ArrowsMoveByGeometryAndStopAtTheEdges)
{
    Arrow(Platform::kKeyDown); // nothing focused yet: the first tab stop
    EXPECT_EQ(FocusIndex(), 0);
    const struct
    {
        int key;
        int expected;
    } steps[] = {{Platform::kKeyRight, 1}, {Platform::kKeyDown, 3}, {Platform::kKeyDown, 5},
                 {Platform::kKeyLeft, 4},  {Platform::kKeyLeft, 4}, {Platform::kKeyUp, 2},
                 {Platform::kKeyUp, 0},    {Platform::kKeyUp, 0}};
    for (const auto& step : steps)
    {
        Arrow(step.key);
        EXPECT_EQ(FocusIndex(), step.expected) << "key " << step.key;
    }
    // Probe 0 held the focus for two arrow presses, Right and the last Up, hence two key-downs.
    EXPECT_EQ(probes[0]->Count(ComponentEvent::KeyDown), 2) << "key-down records reach the focus unchanged";
}

// A typed record with text is a character even when its code matches an arrow. Only the empty-text
// 205 moves the focus, from 4 to 5, and it adds nothing to the typed text.
TEST_F(NavigationTest, TypedLettersWithArrowCodesNeverMoveTheFocus)
{
    probes[4]->TakeFocus();
    // 203 and 205 are also the codes of two accented letters.
    Send(Typed(205, "\xC3\x8D"));
    Send(Typed(203, "\xC3\x8B"));
    EXPECT_EQ(FocusIndex(), 4);
    EXPECT_EQ(probes[4]->Typed(), "\xCD\xCB");
    Send(Typed(205, ""));
    EXPECT_EQ(FocusIndex(), 5);
    EXPECT_EQ(probes[4]->Typed(), "\xCD\xCB") << "an arrow is never a character";
}

// Return and Space each click the focus, and Escape sends Back to the root listener with the focus
// as sender. The pad does the same: down from 2 reaches 4, right reaches 5, button 0 clicks and
// button 1 goes back. Pad directions need no typed record.
TEST_F(NavigationTest, EnterActivatesEscapeGoesBackAndThePadDoesTheSame)
{
    probes[2]->TakeFocus();
    Press(Platform::kKeyReturn);
    EXPECT_EQ(probes[2]->Count(ComponentEvent::Click), 1);
    Press(Platform::kKeySpace);
    EXPECT_EQ(probes[2]->Count(ComponentEvent::Click), 2);
    Press(Platform::kKeyEscape);
    ASSERT_EQ(rootLog.Count(OutputEvent::Back), 1);
    EXPECT_EQ(rootLog.events.back().sender, probes[2]);

    Press(Platform::kJoyDown);
    EXPECT_EQ(FocusIndex(), 4);
    Press(Platform::kJoyRight);
    EXPECT_EQ(FocusIndex(), 5);
    Press(Platform::kJoyButton0);
    EXPECT_EQ(probes[5]->Count(ComponentEvent::Click), 1);
    Press(Platform::kJoyButton0 + 1);
    EXPECT_EQ(rootLog.Count(OutputEvent::Back), 2);
}

// With probe 1 disabled and probe 2 hidden, two Tabs land on 0 and then 3. Disabling the focus
// afterwards keeps Return from reaching it, but Tab still moves on to 4.
TEST_F(NavigationTest, KeysSkipDisabledAndHiddenComponentsAndNeverReachThem)
{
    probes[1]->SetEnabled(false);
    probes[2]->SetVisible(false);
    Press(kTab);
    Press(kTab);
    EXPECT_EQ(FocusIndex(), 3);
    // A focus that became disabled takes no keys; Tab still leads away from it.
    probes[3]->SetEnabled(false);
    Press(Platform::kKeyReturn);
    EXPECT_EQ(probes[3]->Count(ComponentEvent::KeyDown), 0);
    EXPECT_EQ(probes[3]->Count(ComponentEvent::Click), 0);
    Press(kTab);
    EXPECT_EQ(FocusIndex(), 4);
}

// The new screen covers the first. Return is not delivered to probes[0], though it still holds the
// focus. Tab finds the top screen's only tab stop, and Escape then goes back from it.
TEST_F(NavigationTest, ACoveredScreenTakesNoKeys)
{
    probes[0]->TakeFocus();
    auto* top = displayer.Add(std::make_unique<GUI::GUIScreen>());
    top->SetSize(800, 600);
    auto* only = top->Add(std::make_unique<Probe>());
    only->SetSize(50, 20);
    only->SetFlags(Component::TabStop, ~0);
    Press(Platform::kKeyReturn);
    EXPECT_EQ(probes[0]->Count(ComponentEvent::KeyDown), 0);
    Press(kTab);
    EXPECT_EQ(displayer.GetFocus(), only);
    Press(Platform::kKeyEscape);
    EXPECT_EQ(rootLog.events.back().sender, only);
}

// (110, 110) lies inside probe 0. Each button change is delivered before the move in the same
// record, and the press gives probe 0 the focus.
TEST_F(NavigationTest, MouseButtonsArriveBeforeTheMoveThatCarriesThem)
{
    GuiTest::OutputLog log;
    log.Attach(*probes[0], {OutputEvent::LeftDown, OutputEvent::LeftUp, OutputEvent::MouseMoved});
    Send(Move(110, 110, 1));
    Send(Move(110, 110, 0));
    EXPECT_EQ(log.Codes(), (std::vector<std::int32_t>{OutputEvent::LeftDown, OutputEvent::MouseMoved,
                                                      OutputEvent::LeftUp, OutputEvent::MouseMoved}));
    EXPECT_EQ(FocusIndex(), 0);
    EXPECT_FALSE(displayer.IsFocusMarkShown()) << "the mouse hides the focus mark";
}

// FakeInput is registered as the Input service, and it records the codes of key-downs the GUI used
// as forgotten, in order. The displayer's scope closes before the service is removed.
TEST(DisplayerInput, PressesTheGuiUsedAreForgottenByTheInputService)
{
    Zubo::Service::Environment env;
    GuiTest::FakeInput input;
    env.SetService("Input", &input);
    {
        GUI::GUIComponentDisplayer displayer(&env);
        auto* screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetSize(800, 600);
        auto* probe = screen->Add(std::make_unique<Probe>());
        probe->SetSize(10, 10);
        probe->SetFlags(Component::TabStop, ~0);
        probe->takesKeyDowns = true;
        auto* other = screen->Add(std::make_unique<Probe>());
        other->SetPosition(0, 100);
        other->SetSize(10, 10);
        other->SetFlags(Component::TabStop, ~0);
        probe->TakeFocus();

        // Both key-downs count as used, so both codes are forgotten in the order they arrived.
        displayer.OnEvent(Key(tInputEvent::KeyDown, Platform::kKeyReturn));
        displayer.OnEvent(Key(tInputEvent::KeyDown, Platform::kJoyButton0));
        EXPECT_EQ(input.forgotten, (std::vector<int>{Platform::kKeyReturn, Platform::kJoyButton0}));
        input.forgotten.clear();
        // Escape nobody goes back on, a typed letter and key-ups stay the game's.
        probe->takesKeyDowns = false;
        displayer.OnEvent(Key(tInputEvent::KeyDown, Platform::kKeyEscape));
        displayer.OnEvent(Typed('a', "a"));
        displayer.OnEvent(Key(tInputEvent::KeyUp, Platform::kKeyReturn));
        EXPECT_TRUE(input.forgotten.empty());
        // An arrow that moved the focus is used up.
        displayer.OnEvent(Typed(Platform::kKeyDown, ""));
        EXPECT_EQ(displayer.GetFocus(), other);
        EXPECT_EQ(input.forgotten, std::vector<int>{Platform::kKeyDown});
        // Shift from the input service turns Tab around.
        input.shift = true;
        displayer.OnEvent(Key(tInputEvent::KeyDown, 0x0F));
        EXPECT_EQ(displayer.GetFocus(), probe);
    }
    env.RemoveService("Input");
}

// A single Flush delivers all three queued records. After the Return key-down is taken, the key-up
// and the typed 'x' still reach probe 0.
TEST_F(NavigationTest, EveryQueuedRecordIsHandledInTheFrameItArrived)
{
    Zubo::EventProducer<tInputEvent> input;
    input.AddListener(&displayer);
    probes[0]->TakeFocus();
    // The first record is taken by the focus; the rest must not wait for the
    // next frame, when another screen may be on top.
    input.Post(Key(tInputEvent::KeyDown, Platform::kKeyReturn));
    input.Post(Key(tInputEvent::KeyUp, Platform::kKeyReturn));
    input.Post(Typed('x', "x"));
    input.Flush();
    EXPECT_EQ(probes[0]->Count(ComponentEvent::KeyUp), 1);
    EXPECT_EQ(probes[0]->Typed(), "x");
    input.RemoveListener(&displayer);
}

} // namespace
