// Each stacked state is shown in a GUI screen: the manager makes, sizes and
// takes down the screens, the screen's paint makes its state draw itself,
// the GUI's output events reach the active state, and the frame draws the
// stacked screens and ticks the GUI.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "FrameTestSupport.h"
#include "StateTestSupport.h"
#include "app/GameStateManager.h"
#include "devices/InputEvent.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "platform/keys.h"
#include "services/RenderFrame.h"
#include "services/ScopedService.h"
#include "support/LogCapture.h"
#include "support/NullRenderer.h"

namespace
{

using namespace StateTest;
using Manager = Zubo::Gamebase::GUIGameStateManager<XRenderer>;

// Reports the same 640 x 480 as the frame's display size set in GuiStack, so the renderer and the
// frame agree on the size the screens get.
struct SizedRenderer final : TestSupport::NullRenderer
{
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
};

// The services the manager looks for: "WindowFrame" with a 640 x 480 display
// and the GUI root, the manager listening to it as the application's does.
struct GuiStack
{
    // The display size is set before any push, so each screen the manager makes is sized 640 x
    // 480. Adding the manager as a listener is what lets GUI output events reach the active state.
    GuiStack()
    {
        frame.displayWidth = 640;
        frame.displayHeight = 480;
        gui.SetRenderer(&renderer);
        gui.AddListener(&manager);
    }
    ~GuiStack() { gui.RemoveListener(&manager); }

    // The manager takes ownership; the returned pointer stays usable only while the manager still
    // holds the state.
    RecordingState* Push(const std::string& name)
    {
        auto state = std::make_unique<RecordingState>(name, &journal);
        RecordingState* raw = state.get();
        manager.PushState(std::move(state));
        return raw;
    }
    // Counts exact journal entries, so "A.Display" does not also match "A.OnOutput".
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }

    // Members are built in this order and destroyed in reverse. The service is registered before
    // gui and manager are built. The manager, which owns the states, goes first, so states can
    // still write to the journal while they are destroyed.
    Journal journal;
    SizedRenderer renderer;
    Zubo::RenderFrame frame;
    Zubo::ScopedService frameService{"WindowFrame", &frame};
    GUI::GUIComponentDisplayer gui{Zubo::GetEnvironment()};
    Zubo::EventQueue queue;
    Manager manager{&queue};
};

TEST(GuiScreens, StatesGetOwnerDrawnScreensThatDrawThem)
{
    GuiStack s;
    RecordingState* a = s.Push("A");
    RecordingState* b = s.Push("B");
    GUI::GUIComponent* screenA = a->GetScreen();
    GUI::GUIComponent* screenB = b->GetScreen();
    ASSERT_NE(screenA, nullptr);
    ASSERT_NE(screenB, nullptr);
    EXPECT_EQ(screenA->GetParent(), &s.gui);
    // Children keep push order: A's screen is at index 0 and B's at 1.
    EXPECT_EQ(s.gui.IndexOf(screenB), 1) << "the pushed state's screen lies on top";
    EXPECT_EQ(screenA->Width(), 640);
    EXPECT_EQ(screenA->Height(), 480);
    EXPECT_TRUE(screenA->HasFlag(GUI::Component::OwnerDrawn));

    {
        // Each DisplayTopLevel inside the frame scope paints a screen, and that paint leads to
        // exactly one Display of its state.
        GUI::GUIComponentDisplayer::FrameScope frame(s.gui);
        s.gui.DisplayTopLevel(screenA);
        s.gui.DisplayTopLevel(screenB);
    }
    EXPECT_EQ(s.Count("A.Display"), 1);
    EXPECT_EQ(s.Count("B.Display"), 1);

    // The active state hears the GUI's output events; a covered one does not.
    screenA->OutputToAll(GUI::OutputEvent::Back);
    EXPECT_EQ(s.Count("B.OnOutput"), 1);
    EXPECT_EQ(s.Count("A.OnOutput"), 0);

    // Popping B only marks its screen dead; the child count stays 2 until FlushDeletions removes
    // it.
    s.manager.PopState(nullptr);
    EXPECT_TRUE(screenB->IsDead()) << "the popped state's screen goes at the next flush";
    s.gui.FlushDeletions();
    EXPECT_EQ(s.gui.ChildCount(), 1u);
    EXPECT_EQ(s.gui.ChildAt(0), screenA);
}

TEST(GuiScreens, AScreenTheStateMakesReplacesOursAndBringsItsFocus)
{
    GuiStack s;
    auto state = std::make_unique<RecordingState>("A", &s.journal);
    GUI::Component* button = nullptr;
    // Runs when the state is entered during the push, after the manager has already made a screen
    // for it.
    state->onEnter = [&button](RecordingState& self)
    {
        auto own = std::make_unique<GUI::GUIScreen>();
        button = own->Add(std::make_unique<GUI::GUIComponent>());
        button->SetFlags(GUI::Component::TabStop, ~0);
        own->SetFocus(button); // its focus target, named before it joins the GUI
        // release hands the raw screen to the state, which then owns it in place of the one the
        // manager made.
        self.SetScreen(own.release());
    };
    RecordingState* raw = state.get();
    s.manager.PushState(std::move(state));
    ASSERT_NE(raw->GetScreen(), nullptr);
    EXPECT_EQ(raw->GetScreen()->GetParent(), &s.gui);
    {
        GUI::GUIComponentDisplayer::FrameScope frame(s.gui);
    }
    EXPECT_EQ(s.gui.ChildCount(), 1u) << "the screen made for the push is destroyed";
    EXPECT_EQ(s.gui.GetFocus(), button);
}

TEST(GuiScreens, WithoutAScreenClassStatesAreStillPushed)
{
    // With the class removed, the push still succeeds: it only logs and leaves the state without a
    // screen.
    GUI::GetClassFactory().Unregister("Screen");
    {
        GuiStack s;
        TestSupport::LogCapture log;
        RecordingState* a = s.Push("A");
        EXPECT_TRUE(log.Contains("Screen is not a registered GUI class (add GUIScreen to project!)"));
        EXPECT_EQ(a->GetScreen(), nullptr);
        EXPECT_EQ(s.manager.GetStateCount(), 1u);
        EXPECT_EQ(s.gui.ChildCount(), 0u);
    }
    // Re-registered after the inner block, so the GuiStack is gone first and later tests find the
    // class again.
    GUI::RegisterGUIClass<GUI::GUIScreen>("Screen");
}

// ---------------------------------------------------------------- the frame

struct GuiRig : FrameTest::FrameRig
{
    GuiRig()
    {
        // If the devices fail to start, no state is pushed and the start-up fails.
        app->onInit = [this](FrameTest::TestApp& a)
        {
            if (!a.InitDevices()) return false;
            auto state = std::make_unique<RecordingState>("A", &states);
            stateA = state.get();
            a.States().PushState(std::move(state));
            return true;
        };
    }
    // app lives in the base FrameRig and would otherwise be destroyed after states. Resetting it
    // here lets the states write to the journal while they are torn down.
    ~GuiRig() { app.reset(); }

    Journal states;
    RecordingState* stateA = nullptr;
};

TEST(GuiFrame, TheFrameDrawsScreensTicksTheGuiAndHandsItsInput)
{
    GuiRig rig;
    rig.app->SetFrameLimit(3);
    struct Ticked : GUI::GUIComponent
    {
        int* updates;
        explicit Ticked(int* u) : updates(u) {}
        // Counts only ticks with a positive time, so a tick with zero seconds would not satisfy
        // the updates check.
        void Update(float seconds) override { *updates += seconds > 0 ? 1 : 0; }
    };
    int updates = 0;
    std::size_t childrenDuringRun = 0;
    rig.Run(
        [&](FrameTest::FrameRig& r, int pass)
        {
            // 0.02 s per pass gives the GUI a positive tick time on every pass.
            r.clock.Advance(0.02);
            if (pass == 0)
            {
                // Added on the first pass, so the component is ticked on the following passes.
                rig.stateA->GetScreen()->Add(std::make_unique<Ticked>(&updates));
                // Escape that the screen's state goes back on.
                Torvex::tInputEvent escape;
                escape.type = Torvex::tInputEvent::KeyDown;
                escape.y = Platform::kKeyEscape;
                r.input.Post(escape);
            }
            // Recorded on every pass; the last value shows A's screen as the single child while
            // the loop runs.
            childrenDuringRun = rig.app->Gui().ChildCount();
        });
    EXPECT_GE(std::count(rig.states.begin(), rig.states.end(), "A.Display"), 2);
    EXPECT_EQ(std::count(rig.states.begin(), rig.states.end(), "A.OnOutput"), 1);
    EXPECT_GE(updates, 2) << "the GUI is ticked with the frame's time";
    EXPECT_EQ(childrenDuringRun, 1u);
    EXPECT_EQ(rig.app->Gui().ChildCount(), 0u) << "the GUI ends with the main loop";
}

} // namespace
