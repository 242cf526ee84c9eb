// Labels, hottips, dialogs, pull-ins and progress bars.
#include <gtest/gtest.h>

#include <climits>

#include "base/GlobalClassRegistry.h"
#include "gui/CloneFactory.h"
#include "gui/controls/Button.h"
#include "gui/controls/ControlFixture.h"
#include "gui/controls/Dialog.h"
#include "gui/controls/Hottip.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/PullIn.h"

namespace
{

using namespace ControlTest;
namespace K = GUI::Keys;

class PanelTest : public ScreenTest
{
};

TEST_F(PanelTest, ALabelReportsTwoPressesWithinTheDoubleClickTime)
{
    auto* label = Place<GUI::GUILabel>(100, 100, 100, 20);
    // Each press first advances the fixture clock by the given seconds, then clicks at (120, 110),
    // which lies inside the label's 100..200 by 100..120 rectangle.
    const auto press = [this](double after)
    {
        clock.Advance(after);
        ClickAt(120, 110);
    };
    press(0.1); // the first press after the label was made is only a press
    EXPECT_TRUE(outputs.Of(label).empty());
    press(0.3);
    // A second press 0.3 s after the first gives exactly one output, code 0x8100.
    EXPECT_EQ(outputs.CodesOf(label), (std::vector<std::int32_t>{0x8100}));
    press(0.3);
    press(0.8);
    // The third and fourth presses together add exactly one more report, for two in all.
    EXPECT_EQ(outputs.CodesOf(label).size(), 2u);
    EXPECT_EQ(displayer.GetFocus(), nullptr) << "a label never takes the focus";
}

class HottipTest : public ScreenTest
{
public:
    // The button gets ID 7, and the tip is given attach ID 7 before it goes into the panel. The
    // first test's assertion shows the tip finds its target through that ID. The panel holds the
    // tip whenever it is hidden.
    HottipTest()
    {
        target = Place<GUI::GUIButton>(300, 300, 80, 30);
        target->SetID(7);
        panel = Place<GUI::GUIComponent>(0, 0, 200, 200);
        auto made = std::make_unique<GUI::GUIHottip>();
        made->SetAttachID(7);
        made->SetCaption("Play the game");
        tip = panel->Add(std::move(made));
    }
    GUI::GUIButton* target = nullptr;
    GUI::GUIComponent* panel = nullptr;
    GUI::GUIHottip* tip = nullptr;
};

TEST_F(HottipTest, ShowsAboveItsTargetAfterHalfASecondAndHidesWhenTheMouseGoes)
{
    ASSERT_EQ(tip->GetTarget(), target);
    MouseTo(320, 310);
    Tick(0.3f);
    EXPECT_TRUE(tip->HasFlag(GUI::Component::Hidden));
    // After 0.3 s of hovering the tip is still hidden, and 0.55 s in all shows it.
    Tick(0.25f);
    ASSERT_FALSE(tip->HasFlag(GUI::Component::Hidden));
    EXPECT_EQ(tip->GetParent(), &displayer) << "shown, it lies above everything";
    const GUI::Rect r = tip->ScreenRect();
    // The tip is centred on the target: 300 + 80 / 2 = 340. Its bottom sits 2 pixels above the
    // target's top edge at 300.
    EXPECT_EQ(r.x + r.width / 2, 340);
    EXPECT_EQ(r.Bottom(), 300 - 2);
    // "Play the game" has 13 characters at 8 pixels each, plus 4 pixels of border.
    EXPECT_EQ(r.width, 13 * 8 + 4);

    MouseTo(600, 500);
    // Leaving the target hides the tip at once, but it moves back to the panel only on the next
    // tick.
    EXPECT_TRUE(tip->HasFlag(GUI::Component::Hidden));
    Tick(0.05f);
    EXPECT_EQ(tip->GetParent(), panel) << "hidden again, it goes home";
    EXPECT_EQ(tip->GetTarget(), target);
}

TEST_F(HottipTest, HidesWhenTheTargetIsDisabledAndForgetsADestroyedTarget)
{
    MouseTo(320, 310);
    Tick(0.6f);
    ASSERT_FALSE(tip->HasFlag(GUI::Component::Hidden));
    target->SetEnabled(false);
    Tick(0.01f);
    EXPECT_TRUE(tip->HasFlag(GUI::Component::Hidden));

    target->SetEnabled(true);
    // Moving within the target, out and back in again restarts the hover delay after the target is
    // enabled again.
    MouseTo(321, 311);
    MouseTo(600, 500);
    MouseTo(320, 310);
    Tick(0.6f);
    ASSERT_EQ(tip->GetParent(), &displayer);
    screen->DeleteComponent(target);
    displayer.FlushAll();
    // Flushing the deletion clears the tip's target pointer before any tick runs.
    EXPECT_EQ(tip->GetTarget(), nullptr);
    Tick(0.01f);
    EXPECT_EQ(tip->GetParent(), panel);

    // A tip whose screen goes while it shows at the root goes too.
    auto* other = Place<GUI::GUIButton>(300, 300, 80, 30);
    other->SetID(7);
    tip->SetAttachID(7);
    MouseTo(321, 311);
    Tick(0.6f);
    ASSERT_EQ(tip->GetParent(), &displayer);
    screen->DeleteComponent(panel);
    screen->DeleteComponent(other);
    displayer.FlushAll();
    Tick(0.01f);
    displayer.FlushAll();
    // Once its panel is gone, the tip shown at the root is removed too, and the root keeps a
    // single child.
    EXPECT_EQ(displayer.ChildCount(), 1u);
}

TEST_F(HottipTest, ADestroyedTipLeavesItsTargetsListeners)
{
    // The tip goes first. Hovering over the target and then deleting it must not reach the deleted
    // tip; the test passes as long as nothing fails.
    panel->DeleteComponent(tip);
    displayer.FlushAll();
    // The target still reports to its listeners: nothing points at the tip.
    MouseTo(320, 310);
    MouseTo(600, 500);
    screen->DeleteComponent(target);
    displayer.FlushAll();
}

TEST_F(HottipTest, SeveralLinesGrowTheTipAndItStaysOnTheScreen)
{
    // The two-character text "\n" and a real newline both break lines, giving "one", "three" and
    // "five5". The widest line is 5 characters, and each of the 3 lines takes 2 + 16 pixels, plus
    // 2.
    tip->SetCaption("one\\nthree\nfive5");
    EXPECT_EQ(tip->Width(), 5 * 8 + 4);
    EXPECT_EQ(tip->Height(), 2 + 3 * (2 + 16));
    target->SetPosition(0, 0);
    MouseTo(5, 5);
    Tick(0.6f);
    const GUI::Rect r = tip->ScreenRect();
    EXPECT_GE(r.x, 0);
    // With the target at (0, 0) there is no room above it, so the tip goes below the target's
    // 30-pixel height plus a 2-pixel gap.
    EXPECT_GE(r.y, 30 + 2) << "no room above: below the target";
}

class DialogTest : public ScreenTest
{
};

TEST_F(DialogTest, TheTitleBarTakesTwentyPixelsAndDragsTheDialogInsideTheRoot)
{
    auto* plain = Place<GUI::GUIDialog>(0, 0, 200, 100);
    auto* titled = Place<GUI::GUIDialog>(100, 100, 200, 100);
    titled->SetStyle(GUI::AbstractDialog::TitleBar | GUI::AbstractDialog::KeepTitleOnScreen, ~0);
    // The title bar takes 20 pixels from the client area.
    EXPECT_EQ(titled->GetClientRect().height, plain->GetClientRect().height - 20);
    EXPECT_TRUE(titled->HasFlag(GUI::Component::Movable));
    // Dragged by its title far to the right: its right edge stops on the root's.
    MouseTo(150, 105);
    MouseTo(150, 105, 1);
    MouseTo(900, 105, 1);
    MouseTo(900, 105, 0);
    EXPECT_EQ(titled->X(), 800 - 200);
    // A dialog wider than the root stays at its left edge.
    titled->SetSize(1000, 100);
    titled->SetPosition(50, 10);
    EXPECT_EQ(titled->X(), 0);
}

TEST_F(DialogTest, AModalDialogKeepsTheInputToItself)
{
    auto* outside = Place<GUI::GUIButton>(10, 10, 80, 30);
    auto* dialog = Place<GUI::GUIDialog>(200, 200, 300, 200);
    auto* ok = Place<GUI::GUIButton>(20, 20, 80, 30, dialog);
    auto* cancel = Place<GUI::GUIButton>(120, 20, 80, 30, dialog);
    dialog->ShowModal();
    EXPECT_TRUE(dialog->IsModal());
    // Showing the dialog as modal gives the focus to its first child.
    EXPECT_EQ(displayer.GetFocus(), ok);
    // A click outside the modal dialog reaches no control.
    ClickAt(20, 20);
    EXPECT_TRUE(outputs.Of(outside).empty());
    Key(0x0F); // Tab
    EXPECT_EQ(displayer.GetFocus(), cancel);
    Key(0x0F);
    EXPECT_EQ(displayer.GetFocus(), ok) << "Tab stays inside";
    screen->DeleteComponent(dialog);
    displayer.FlushAll();
    // Deleting the modal dialog clears the displayer's modal pointer.
    EXPECT_EQ(displayer.GetModal(), nullptr);
}

class PullInTest : public ScreenTest
{
};

TEST_F(PullInTest, RestsBehindItsEdgeAndSlidesOutUnderTheMouse)
{
    auto* pull = Place<GUI::GUIPullIn>(0, 100, 200, 150);
    pull->SetStyle(GUI::AbstractPullIn::Left, ~0);
    pull->SetPosition(pull->X(), 100); // added at the bottom edge, it rested there
    // The Left style keeps 20 of the 200 pixels showing: x = -180.
    EXPECT_EQ(pull->X(), -180);
    MouseTo(10, 150);
    ASSERT_TRUE(pull->IsWanted());
    for (int i = 0; i < 9; ++i)
        Tick(0.025f);
    EXPECT_EQ(pull->X(), 0) << "800 pixels a second: 180 pixels in 0.225 s";
    MouseTo(600, 150);
    Tick(0.5f);
    // Sliding back in at 200 pixels a second for 0.5 s covers 100 pixels. The next full second
    // would cover 200, but the slide stops at -180.
    EXPECT_EQ(pull->X(), -100) << "back at 200 pixels a second";
    Tick(1.0f);
    EXPECT_EQ(pull->X(), -180);

    // With the keyboard focus inside it slides out too; pinned, it stays out.
    auto* inside = Place<GUI::GUIButton>(10, 10, 80, 30, pull);
    inside->TakeFocus();
    Tick(0.5f);
    EXPECT_EQ(pull->X(), 0);
    pull->SetStyle(GUI::AbstractPullIn::Bottom | GUI::AbstractPullIn::Pinned, ~0);
    // Pinned to the Bottom style on the 600-pixel-high root, it rests fully out at 600 - 150 =
    // 450.
    EXPECT_EQ(pull->Y(), 600 - 150);
}

class ProgressTest : public ScreenTest
{
};

TEST_F(ProgressTest, ValuesStayWithinTheMaximumAndReportChanges)
{
    auto* bar = Place<GUI::GUIProgressBar>(10, 10, 200, 10);
    bar->SetValue(150);
    // The default maximum is 100, so 150 is clamped to 100.
    EXPECT_EQ(bar->GetValue(), 100u);
    bar->SetValue(100);
    bar->SetMaximum(40);
    EXPECT_EQ(bar->GetValue(), 40u);
    bar->SetValue(static_cast<std::uint32_t>(-5)); // a negative value counts as very large
    EXPECT_EQ(bar->GetValue(), 40u);
    // Only actual changes are reported: 150 becomes 100, and the new maximum of 40 pulls the value
    // down to 40. Setting 100 when the value is already 100, and the clamped huge value, report
    // nothing.
    EXPECT_EQ(outputs.Of(bar), (std::vector<Output>{{0xB000, 100, 0}, {0xB000, 40, 0}}));
    EXPECT_EQ(bar->FilledWidth(), 200);

    // Width times value needs 64 bits.
    bar->SetSize(1 << 24, 10);
    bar->SetMaximum(UINT_MAX);
    bar->SetValue(UINT_MAX / 2);
    // 2^24 x (UINT_MAX / 2) / UINT_MAX is 8388607.99..., which truncates to 2^23 - 1.
    EXPECT_EQ(bar->FilledWidth(), (1 << 24) / 2 - 1);
    bar->SetMaximum(0);
    // A maximum of 0 gives an empty bar instead of a division by zero.
    EXPECT_EQ(bar->FilledWidth(), 0);
}

TEST_F(ProgressTest, TheBarIsMadeByTheProcessWideRegistryOnly)
{
    // The GUI class factory has no "GUI.ProgressBar" entry; only the global registry builds it
    // under that name.
    EXPECT_EQ(GUI::GetClassFactory().Create("GUI.ProgressBar"), nullptr);
    auto made = Zubo::Gamebase::GlobalClassRegistry::Instance().CreateAs<GUI::GUIProgressBar>("GUI.ProgressBar");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName(), "GUI.ProgressBar");
    EXPECT_EQ(GUI::GUIProgressBar().GetClassName(), "ProgressBar");
}

} // namespace
