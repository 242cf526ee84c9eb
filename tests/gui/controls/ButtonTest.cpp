// Buttons, check boxes and radio buttons with the mouse, the keyboard and
// the pad's buttons (which the displayer turns into Return and clicks).
#include <gtest/gtest.h>

#include "gui/controls/Button.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/ControlFixture.h"
#include "gui/controls/RadioButton.h"

namespace
{

using namespace ControlTest;
using GUI::Keys::Return;
using GUI::Keys::Space;

class ButtonTest : public ScreenTest
{
public:
    // Every test in this fixture works on one 80x30 button at 100,100.
    ButtonTest() { button = Place<GUI::GUIButton>(100, 100, 80, 30); }
    GUI::GUIButton* button = nullptr;
};

TEST_F(ButtonTest, MouseAndKeySequencesReportPressReleaseAndClick)
{
    const struct Case
    {
        const char* name;
        void (*run)(ButtonTest&);
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"press, out, back in, release",
         [](ButtonTest& t)
         {
             t.MouseTo(120, 110);
             t.MouseTo(120, 110, 1);
             t.MouseTo(300, 300, 1);
             t.MouseTo(120, 110, 1);
             t.MouseTo(120, 110, 0);
         },
         {0x3001, 0x3002, 0x3001, 0x3000}},
        {"press, out, release outside",
         [](ButtonTest& t)
         {
             t.MouseTo(120, 110);
             t.MouseTo(120, 110, 1);
             t.MouseTo(300, 300, 1);
             t.MouseTo(300, 300, 0);
         },
         {0x3001, 0x3002}},
        {"Space held, then let go",
         [](ButtonTest& t)
         {
             t.button->TakeFocus();
             t.KeyDown(Space);
             // A repeated key-down while Space is held must not report a second press.
             t.KeyDown(Space); // the key repeats
             t.KeyUp(Space);
         },
         {0x3001, 0x3000}},
        {"Return clicks without a press",
         [](ButtonTest& t)
         {
             t.button->TakeFocus();
             t.Key(Return);
         },
         {0x3000}},
        {"a disabled button does nothing",
         [](ButtonTest& t)
         {
             t.button->TakeFocus();
             t.button->SetEnabled(false);
             t.ClickAt(120, 110);
             t.Key(Return);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from an enabled button, the mouse away from it and an empty log, so
        // earlier cases cannot leak into later ones.
        button->SetEnabled(true);
        MouseTo(0, 0);
        outputs.Clear();
        c.run(*this);
        EXPECT_EQ(outputs.CodesOf(button), c.expected);
        EXPECT_EQ(displayer.GetCapture(), nullptr) << "the capture ends with the press";
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(ButtonTest, ThePadsAButtonClicksTheFocusedButton)
{
    button->SetValue(7);
    button->TakeFocus();
    Torvex::tInputEvent pad;
    pad.type = Torvex::tInputEvent::KeyDown;
    pad.y = Platform::kJoyButton0; // the pad's A button
    Send(pad);
    // The click's data is the button's value, 7.
    EXPECT_EQ(outputs.Of(button), (std::vector<Output>{{0x3000, 7, 0}}));
}

TEST_F(ButtonTest, ABevelledButtonSinksWhilePressedAndAFlatOneHasNoBevel)
{
    MouseTo(120, 110);
    MouseTo(120, 110, 1);
    // Only the low three bits are compared; they hold the bevel.
    EXPECT_EQ(button->GetEdge() & 0x7, GUI::Component::EdgeSunken);
    MouseTo(120, 110, 0);
    EXPECT_EQ(button->GetEdge() & 0x7, GUI::Component::EdgeRaised);
    button->SetStyle(GUI::AbstractButton::Flat, GUI::AbstractButton::Flat);
    MouseTo(120, 110, 1);
    // A flat button keeps no bevel even while pressed.
    EXPECT_EQ(button->GetEdge() & 0x7, 0);
}

class CheckTest : public ScreenTest
{
};

TEST_F(CheckTest, ACheckBoxTogglesOnClicksReturnAndSpace)
{
    auto* box = Place<GUI::GUICheckBox>(10, 10, 120, 20);
    ClickAt(15, 15);
    EXPECT_TRUE(box->IsChecked());
    ClickAt(15, 15);
    EXPECT_FALSE(box->IsChecked());
    box->TakeFocus();
    Key(Space);
    Key(Return);
    Key(Space);
    // Clicks give a press and then a click carrying the new state. Space and Return each toggle
    // with a single click code. Starting unchecked, the five toggles end checked.
    EXPECT_EQ(outputs.Of(box), (std::vector<Output>{{0x3001, 0, 0},
                                                    {0x3000, 1, 0},
                                                    {0x3001, 0, 0},
                                                    {0x3000, 0, 0},
                                                    {0x3000, 1, 0},
                                                    {0x3000, 0, 0},
                                                    {0x3000, 1, 0}}));
    // Pressed, then the mouse leaves: released without a change.
    outputs.Clear();
    MouseTo(15, 15, 1);
    MouseTo(300, 300, 1);
    MouseTo(300, 300, 0);
    // Leaving while held reports the release code, and the box stays checked.
    EXPECT_EQ(outputs.CodesOf(box), (std::vector<std::int32_t>{0x3001, 0x3002}));
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(CheckTest, RadioButtonsAreCheckedOneAtATimeAmongTheirSiblings)
{
    GUI::GUIRadioButton* group[3];
    for (int i = 0; i < 3; ++i)
        group[i] = Place<GUI::GUIRadioButton>(10, 10 + 30 * i, 120, 20);
    auto* panel = Place<GUI::GUIComponent>(300, 0, 200, 200);
    auto* elsewhere = Place<GUI::GUIRadioButton>(10, 10, 120, 20, panel);
    elsewhere->SetChecked(true);
    group[0]->SetChecked(true);

    // 15,45 lies in group[1], placed at y 40.
    ClickAt(15, 45);
    EXPECT_FALSE(group[0]->IsChecked());
    EXPECT_TRUE(group[1]->IsChecked());
    // elsewhere's parent is the panel, so checking group[1] leaves it alone.
    EXPECT_TRUE(elsewhere->IsChecked()) << "another container is another group";
    EXPECT_EQ(outputs.Of(group[1]), (std::vector<Output>{{0x3001, 0, 0}, {0x3000, 1, 0}}));

    outputs.Clear();
    ClickAt(15, 45);
    // Clicking the checked radio button reports only the press and leaves it checked.
    EXPECT_EQ(outputs.CodesOf(group[1]), (std::vector<std::int32_t>{0x3001})) << "clicking the checked one";
    EXPECT_TRUE(group[1]->IsChecked());

    group[2]->TakeFocus();
    Key(Space);
    EXPECT_TRUE(group[2]->IsChecked());
    EXPECT_FALSE(group[1]->IsChecked());
}

} // namespace
