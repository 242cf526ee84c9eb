#pragma once
// A screen on a displayer for the controls' tests: input goes in as the
// input module's records, so the displayer's routing, focus and capture take
// part; the GUI's clock is a fake one the test moves; every output event sent
// to all is recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/InputEvent.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/ControlSupport.h"
#include "platform/clock.h"
#include "platform/keys.h"

namespace ControlTest
{

struct Output
{
    std::int32_t code;
    std::intptr_t data;
    std::int32_t p1;
    bool operator==(const Output&) const = default;
};

inline void PrintTo(const Output& o, std::ostream* out)
{
    *out << "{0x" << std::hex << o.code << std::dec << ", " << o.data << ", " << o.p1 << "}";
}

// Output events sent to all, by sender.
struct OutputRecorder : Zubo::EventListener<GUI::OutputEvent>
{
    struct Seen
    {
        const GUI::Component* sender;
        Output output;
    };
    std::vector<Seen> seen;
    bool OnEvent(const GUI::OutputEvent& e) override
    {
        seen.push_back({e.sender, {e.code, e.data, e.param1}});
        return false;
    }
    // The control's own outputs (the hot-item change and codes from 0x3000
    // up, without moves and the destroyed notice), in order.
    std::vector<Output> Of(const GUI::Component* sender) const
    {
        std::vector<Output> out;
        for (const Seen& s : seen)
            if (s.sender == sender && (s.output.code >= 0x3000 || s.output.code == 0x1200) &&
                s.output.code != 0x9000 && s.output.code != 0x9100)
                out.push_back(s.output);
        return out;
    }
    std::vector<std::int32_t> CodesOf(const GUI::Component* sender) const
    {
        std::vector<std::int32_t> codes;
        for (const Output& o : Of(sender))
            codes.push_back(o.code);
        return codes;
    }
    void Clear() { seen.clear(); }
};

class ScreenTest : public testing::Test
{
public:
    ScreenTest()
    {
        GUI::SetClock(&clock);
        clock.Set(100.0);
        displayer.SetDefaultFont(&font);
        displayer.SetScreenSize(800, 600);
        displayer.AddListener(&outputs);
        screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetSize(800, 600);
    }
    ~ScreenTest() override
    {
        displayer.RemoveListener(&outputs);
        displayer.DeleteAllComponents();
        GUI::SetClock(nullptr);
    }

    // A new control of type T on the screen (or in parent) at x, y, width x height.
    template <class T> T* Place(int x, int y, int w, int h, GUI::Component* parent = nullptr)
    {
        auto made = std::make_unique<T>();
        made->SetPosition(x, y);
        made->SetSize(w, h);
        return (parent ? parent : static_cast<GUI::Component*>(screen))->Add(std::move(made));
    }

    void Send(const Torvex::tInputEvent& record) { displayer.OnEvent(record); }
    void MouseTo(int x, int y, int buttons = 0)
    {
        Torvex::tInputEvent r;
        r.type = Torvex::tInputEvent::MouseMove;
        r.x = static_cast<std::int16_t>(x);
        r.y = static_cast<std::int16_t>(y);
        r.value = buttons;
        Send(r);
    }
    void ClickAt(int x, int y)
    {
        MouseTo(x, y, 0);
        MouseTo(x, y, 1);
        MouseTo(x, y, 0);
    }
    void Wheel(int x, int y, bool away)
    {
        Torvex::tInputEvent r;
        r.type = away ? Torvex::tInputEvent::WheelForward : Torvex::tInputEvent::WheelBack;
        r.x = static_cast<std::int16_t>(x);
        r.y = static_cast<std::int16_t>(y);
        Send(r);
    }
    void KeyDown(int code, int modifiers = 0)
    {
        Torvex::tInputEvent r;
        r.type = Torvex::tInputEvent::KeyDown;
        r.y = static_cast<std::int16_t>(code);
        r.value = modifiers;
        Send(r);
        // The input module follows an arrow's key down with its navigation press.
        if (code == GUI::Keys::Up || code == GUI::Keys::Down || code == GUI::Keys::Left ||
            code == GUI::Keys::Right)
        {
            Torvex::tInputEvent typed;
            typed.type = Torvex::tInputEvent::KeyTyped;
            typed.value = code;
            Send(typed);
        }
    }
    void KeyUp(int code, int modifiers = 0)
    {
        Torvex::tInputEvent r;
        r.type = Torvex::tInputEvent::KeyUp;
        r.y = static_cast<std::int16_t>(code);
        r.value = modifiers;
        Send(r);
    }
    void Key(int code, int modifiers = 0)
    {
        KeyDown(code, modifiers);
        KeyUp(code, modifiers);
    }
    // Types UTF-8 text as the input module does: one record per Latin-1 character.
    void Type(const std::string& utf8);
    void Tick(float seconds)
    {
        clock.Advance(seconds);
        displayer.Tick(seconds);
    }

    Platform::FakeClock clock;
    GuiTest::CellFont font{8, 16};
    GUI::GUIComponentDisplayer displayer{nullptr};
    OutputRecorder outputs;
    GUI::GUIScreen* screen = nullptr;
};

} // namespace ControlTest
