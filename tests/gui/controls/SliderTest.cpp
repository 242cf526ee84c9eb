// Sliders and scroll bars: values and thumb places kept in step (in 64-bit
// arithmetic), the mouse, the wheel and the keys, and reversed intervals.
#include <gtest/gtest.h>

#include <climits>

#include "gui/controls/Button.h"
#include "gui/controls/ControlFixture.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/Slider.h"

namespace
{

using namespace ControlTest;
using GUI::AbstractSlider;
namespace K = GUI::Keys;

class SliderTest : public ScreenTest
{
};

TEST_F(SliderTest, ValueAndThumbFollowEachOther)
{
    auto* slider = Place<GUI::GUISlider>(100, 100, 20, 120);
    slider->SetRange(100, 20);
    slider->SetValue(50);
    EXPECT_EQ(slider->GetThumbOffset(), 50);
    slider->SetThumbOffset(200);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(slider->GetThumbOffset(), 100);

    // A negative range runs from the range up to 0.
    slider->SetRange(-100, 20);
    slider->SetValue(-150);
    EXPECT_EQ(slider->GetValue(), -100);
    slider->SetValue(30);
    EXPECT_EQ(slider->GetValue(), 0);
    slider->SetThumbOffset(50);
    EXPECT_EQ(slider->GetValue(), -50);

    // Products beyond 32 bits neither wrap nor overflow.
    slider->SetRange(INT_MAX, 20);
    slider->SetThumbOffset(50);
    EXPECT_EQ(slider->GetValue(), INT_MAX / 2);
    slider->SetValue(INT_MAX);
    EXPECT_EQ(slider->GetThumbOffset(), 100);
    slider->MoveBy(INT_MAX);
    EXPECT_EQ(slider->GetValue(), INT_MAX);

    // Range 0: the thumb is the whole slider, and nothing divides by zero.
    slider->SetRange(0, 20);
    slider->SetThumbOffset(30);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(slider->GetThumbRect(), slider->GetClientRect());
}

TEST_F(SliderTest, DraggingThePagingAndTheWheel)
{
    auto* slider = Place<GUI::GUISlider>(100, 100, 220, 20);
    slider->SetStyle(AbstractSlider::Horizontal, ~0);
    slider->SetRange(200, 20); // one pixel a step
    MouseTo(110, 110);
    MouseTo(110, 110, 1); // on the thumb
    MouseTo(160, 110, 1);
    MouseTo(400, 110, 1); // far past the end
    MouseTo(400, 110, 0);
    EXPECT_EQ(slider->GetValue(), 200);
    EXPECT_EQ(displayer.GetCapture(), nullptr);
    int ended = 0;
    for (const auto& s : outputs.seen)
        ended += s.sender == slider && s.output.code == 0x4001 ? 1 : 0;
    EXPECT_EQ(ended, 0) << "the end of a drag goes to the slider's own listeners only";

    ClickAt(105, 110); // before the thumb: a page back
    EXPECT_EQ(slider->GetValue(), 200 - slider->GetPageStep());
    const int before = slider->GetValue();
    Wheel(150, 110, true); // away from the user: right
    EXPECT_EQ(slider->GetValue(), std::min(before + 3, 200));
}

TEST_F(SliderTest, KeysMoveAFocusedSliderAndLetTheFocusGoAtTheEnds)
{
    auto* slider = Place<GUI::GUISlider>(100, 100, 220, 20);
    auto* right = Place<GUI::GUISlider>(400, 100, 100, 20);
    slider->SetStyle(AbstractSlider::Horizontal, ~0);
    slider->SetRange(10, 20);
    slider->TakeFocus();
    Key(K::Right);
    EXPECT_EQ(slider->GetValue(), 3);
    Key(K::End);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(displayer.GetFocus(), slider);
    Key(K::Right);
    EXPECT_EQ(displayer.GetFocus(), right) << "at the end the arrow moves the focus";
}

class ScrollBarTest : public ScreenTest
{
public:
    GUI::GUIScrollBar* MakeBar(int min, int max)
    {
        // 20 wide, 140 high: two 20-pixel buttons and a 100-pixel slider.
        auto* bar = Place<GUI::GUIScrollBar>(100, 100, 20, 140);
        bar->SetRange(min, max, 10);
        bar->TakeFocus();
        return bar;
    }
};

TEST_F(ScrollBarTest, TheTwoThumbRulesAndTheDefaultPage)
{
    GUI::GUIScrollBar* bar = MakeBar(0, 100);
    bar->SetRange(0, 100, 20);
    EXPECT_EQ(bar->Slider()->GetThumbLength(), 16); // 20 x 100 / 120
    EXPECT_EQ(bar->Slider()->GetRange(), 100);
    bar->SetPageSize(20);
    EXPECT_EQ(bar->Slider()->GetThumbLength(), 20); // 20 x 100 / 100
    EXPECT_EQ(bar->Slider()->GetRange(), 80);
    bar->SetSize(20, 240); // a new size keeps the rule last used
    EXPECT_EQ(bar->Slider()->GetRange(), 80);
    bar->SetRange(0, 100, 0);
    EXPECT_EQ(bar->GetPageSize(), 20);
    // An interval wider than the int range neither wraps nor overflows: the
    // slider's part of it saturates.
    bar->SetRange(INT_MIN, INT_MAX, 0);
    EXPECT_EQ(bar->Slider()->GetRange(), INT_MAX);
    bar->SetScrollPosition(-5);
    EXPECT_EQ(bar->GetScrollPosition(), -5);
    bar->SetScrollPosition(INT_MAX);
    EXPECT_EQ(bar->GetScrollPosition(), -1);
    bar->MoveBy(INT_MAX);
    EXPECT_EQ(bar->GetScrollPosition(), -1);
}

TEST_F(ScrollBarTest, ArrowsWheelAndKeysInBothDirections)
{
    const struct Case
    {
        int min, max;
        int up, down; // positions after an Up and then a Down from the middle
        int home, end;
    } cases[] = {{0, 100, 49, 50, 0, 100}, {100, 0, 51, 50, 0, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.min);
        screen->DeleteAllComponents();
        GUI::GUIScrollBar* bar = MakeBar(c.min, c.max);
        bar->SetScrollPosition(50);
        Key(K::Up);
        EXPECT_EQ(bar->GetScrollPosition(), c.up);
        Key(K::Down);
        EXPECT_EQ(bar->GetScrollPosition(), c.down);
        ClickAt(110, 105); // the first button
        EXPECT_EQ(bar->GetScrollPosition(), c.up);
        ClickAt(110, 235); // the second
        EXPECT_EQ(bar->GetScrollPosition(), c.down);
        Wheel(110, 150, true);
        EXPECT_EQ(bar->GetScrollPosition(), c.min < c.max ? 47 : 53);
        Key(K::Home);
        EXPECT_EQ(bar->GetScrollPosition(), c.home);
        Key(K::End);
        EXPECT_EQ(bar->GetScrollPosition(), c.end);
    }
}

TEST_F(ScrollBarTest, HomeAndEndAreUsedEvenWithoutAChange)
{
    GUI::GUIScrollBar* bar = MakeBar(0, 100);
    outputs.Clear();
    Key(K::Home);
    EXPECT_EQ(displayer.GetFocus(), bar);
    EXPECT_TRUE(outputs.Of(bar).empty()) << "no position change, no report";
    Key(K::End);
    EXPECT_EQ(outputs.Of(bar), (std::vector<Output>{{0x6000, 100, 0}}));
}

} // namespace
