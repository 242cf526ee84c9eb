// List boxes, image lists and combo boxes: keyboard and mouse selection,
// double clicks, items removed while selected or hot, and the combo box's
// list opened, chosen from and closed.
#include <gtest/gtest.h>

#include "gui/controls/ComboBox.h"
#include "gui/controls/ControlFixture.h"
#include "gui/controls/Edit.h"
#include "gui/controls/ImageList.h"
#include "gui/controls/ListBox.h"

namespace
{

using namespace ControlTest;
using GUI::AbstractListBox;
namespace K = GUI::Keys;

// Adds MakeList, which gives each list box test a focused, filled list.
class ListBoxTest : public ScreenTest
{
public:
    // Item i reads "item i" with value 100 + i, so item 1 reports 101 in the outputs below.
    GUI::GUIListBox* MakeList(int count, std::int32_t style = AbstractListBox::SelectOnPress)
    {
        // 100 pixels of 20-pixel rows: five rows show.
        auto* list = Place<GUI::GUIListBox>(100, 100, 140, 100);
        list->SetStyle(style, ~0);
        // Rows 20 high give the five shown rows; cells 30 wide give four to a grid row.
        list->SetItemSize(20, 30);
        for (int i = 0; i < count; ++i)
            list->AddItem("item " + std::to_string(i), 100 + i);
        list->TakeFocus();
        return list;
    }
};

TEST_F(ListBoxTest, KeysMoveTheSelectionInRowsAndInGrids)
{
    const struct Case
    {
        const char* name;
        std::int32_t style;
        int start;
        int key;
        int expected;
    } cases[] = {
        {"Down without a selection", 0, -1, K::Down, 0},
        {"Up without a selection", 0, -1, K::Up, 0},
        {"Down", 0, 3, K::Down, 4},
        {"Down on the last item", 0, 19, K::Down, 19},
        {"Up in the first row", 0, 0, K::Up, 0},
        {"Page Down", 0, 2, K::PageDown, 7},
        {"Page Down near the end", 0, 17, K::PageDown, 19},
        {"Page Up near the start", 0, 3, K::PageUp, 0},
        {"End", 0, 4, K::End, 19},
        {"Home", 0, 4, K::Home, 0},
        // 120 pixels beside the bar hold four cells of 30: four to a row.
        {"Down in a grid", AbstractListBox::Grid, 1, K::Down, 5},
        {"Right in a grid", AbstractListBox::Grid, 1, K::Right, 2},
        {"Right at a row's end", AbstractListBox::Grid, 3, K::Right, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets one fresh list, so an arrow with nowhere to go cannot hand the focus to
        // an earlier case's list.
        screen->DeleteAllComponents();
        GUI::GUIListBox* list = MakeList(20, c.style);
        list->Select(c.start);
        // With five rows a page, Page Down from 2 lands on 7, from 17 it stops at 19, Page Up from
        // 3 stops at 0, and a grid row of four cells turns Down from 1 into 5.
        Key(c.key);
        EXPECT_EQ(list->GetSelected(), c.expected);
        // The selection is always in view.
        GUI::Rect r;
        EXPECT_TRUE(list->GetSelected() < 0 || list->GetItemRect(list->GetSelected(), r));
    }
}

TEST_F(ListBoxTest, AnArrowWithNothingToDoLetsTheFocusMoveOn)
{
    GUI::GUIListBox* list = MakeList(3);
    // Empty and placed below: the focus moves here, and on the second Down it has nothing to
    // select.
    auto* below = Place<GUI::GUIListBox>(100, 300, 140, 100);
    list->Select(2);
    Key(K::Down);
    EXPECT_EQ(displayer.GetFocus(), below);
    Key(K::Down); // an empty list has nothing to select
    EXPECT_EQ(displayer.GetFocus(), below);
}

TEST_F(ListBoxTest, TwoPressesWithinTheDoubleClickTimeGiveADoubleClick)
{
    GUI::GUIListBox* list = MakeList(5);
    ClickAt(110, 125); // item 1
    // Only the fake clock moves; 0.3 s counts as within the double-click time, and the 0.6 s below
    // as beyond it.
    clock.Advance(0.3);
    ClickAt(110, 125);
    // The first move makes item 1 hot; each press reports index 1 with value 101, and the second
    // press adds one double-click record.
    EXPECT_EQ(outputs.Of(list), (std::vector<Output>{{0x1200, 1, 101},
                                                     {0x7000, 1, 101},
                                                     {0x7000, 1, 101},
                                                     {0x7001, 1, 0}}));
    outputs.Clear();
    clock.Advance(0.6);
    ClickAt(110, 125);
    // The hot item is unchanged, so only the press record comes, though item 1 was already
    // selected.
    EXPECT_EQ(outputs.CodesOf(list), (std::vector<std::int32_t>{0x7000})) << "too late for a double click";
    // Return (or the pad's A button) activates the selected item.
    Key(K::Return);
    EXPECT_EQ(outputs.CodesOf(list), (std::vector<std::int32_t>{0x7000, 0x7001}));
}

TEST_F(ListBoxTest, RemovingItemsKeepsSelectionHotItemAndScrollingInsideTheList)
{
    GUI::GUIListBox* list = MakeList(20);
    list->Select(12); // rows 8 to 12 show
    // 85 pixels down lies in the fifth shown row: 8 + 4 = 12.
    MouseTo(110, 185); // the last row shown: item 12
    EXPECT_EQ(list->GetHot(), 12);
    ASSERT_EQ(list->GetFirstVisible(), 8);
    outputs.Clear();

    list->RemoveItem(3); // above everything shown
    // Every index above the removed row drops by one: selected and hot 12 become 11, and the first
    // shown row 8 becomes 7, so the same rows stay on screen.
    EXPECT_EQ(list->GetSelected(), 11);
    EXPECT_EQ(list->GetHot(), 11);
    EXPECT_EQ(list->GetFirstVisible(), 7);
    EXPECT_EQ(list->GetItemText(11), "item 12");

    list->RemoveItem(11); // the selected and hot item
    // Removing the item that both marks point at clears both to -1 and reports each change once.
    EXPECT_EQ(list->GetSelected(), -1);
    EXPECT_EQ(list->GetHot(), -1);
    EXPECT_EQ(outputs.Of(list), (std::vector<Output>{{0x1200, -1, 0}, {0x7000, -1, 0}}));

    // Down to one item: nothing points past the end.
    while (list->GetCount() > 1)
        list->RemoveItem(list->GetCount() - 1);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    Key(K::End);
    EXPECT_EQ(list->GetSelected(), 0);
    list->Clear();
    EXPECT_EQ(list->GetSelected(), -1);
    GUI::Rect r;
    // After Clear no index has a rect, not even 0.
    EXPECT_FALSE(list->GetItemRect(0, r));
}

TEST_F(ListBoxTest, ClearingAnImageListWithAHotItemReportsNoHotItem)
{
    auto* images = Place<GUI::GUIImageList>(100, 100, 140, 100);
    images->SetStyle(AbstractListBox::Grid, ~0);
    images->SetItemSize(40, 40);
    GUI::Section picture;
    picture.width = picture.height = 16;
    for (int i = 0; i < 6; ++i)
        images->AddImage(picture, i);
    // 50 pixels past the list's left edge is inside the second 40-pixel cell.
    MouseTo(150, 110); // the second cell
    EXPECT_EQ(images->GetHot(), 1);
    images->RemoveImage(0);
    EXPECT_EQ(images->GetHot(), 0);
    EXPECT_EQ(images->GetCount(), 5);
    outputs.Clear();
    images->Clear();
    // Only the hot item is reported; nothing was selected, so no selection record follows.
    EXPECT_EQ(outputs.Of(images), (std::vector<Output>{{0x1200, -1, 0}}));
    EXPECT_EQ(images->GetImage(0), nullptr);
}

TEST_F(ListBoxTest, ItemSizesAreAtLeastOnePixel)
{
    GUI::GUIListBox* list = MakeList(3, AbstractListBox::Grid);
    list->SetItemSize(0, -5);
    EXPECT_EQ(list->GetItemHeight(), 1);
    EXPECT_EQ(list->GetItemWidth(), 1);
    // With one-pixel cells in a grid, the point one pixel right of the origin finds the second
    // cell.
    EXPECT_EQ(list->ItemAt({1, 0}), 1);
}

class ComboTest : public ScreenTest
{
public:
    GUI::GUIComboBox* MakeCombo(int x, int y, int count)
    {
        auto* combo = Place<GUI::GUIComboBox>(x, y, 120, 24);
        for (int i = 0; i < count; ++i)
            combo->List()->AddItem("choice " + std::to_string(i), 10 + i);
        return combo;
    }
};

TEST_F(ComboTest, ClickingOpensTheListAndChoosingAnItemClosesIt)
{
    GUI::GUIComboBox* combo = MakeCombo(100, 100, 4);
    MouseTo(150, 110);
    ClickAt(210, 110); // the drop button
    ASSERT_TRUE(combo->IsDropped());
    GUI::GUIListBox* list = combo->List();
    EXPECT_EQ(list->GetParent(), &displayer) << "the open list lies on the root";
    // 124 is the combo box's bottom edge: 100 + 24.
    EXPECT_EQ(list->Y(), 124);
    EXPECT_EQ(list->GetClientRect().height, 4 * 20);
    // One pixel past the list's top, then two 20-pixel rows and 5 more, lands in the third row.
    ClickAt(150, 124 + 1 + 2 * 20 + 5); // the third item
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetValue(), 2);
    EXPECT_EQ(combo->EditPart()->GetCaption(), "choice 2");
    // One record only: index 2 with value 12, from 10 + 2.
    EXPECT_EQ(outputs.Of(combo), (std::vector<Output>{{0xA000, 2, 12}}));
    EXPECT_EQ(displayer.GetFocus(), combo);

    // A press anywhere else closes it without a change.
    ClickAt(210, 110);
    ASSERT_TRUE(combo->IsDropped());
    ClickAt(500, 500);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetValue(), 2);
}

TEST_F(ComboTest, TheKeyboardOpensMovesChoosesAndCancels)
{
    GUI::GUIComboBox* combo = MakeCombo(100, 100, 4);
    combo->TakeFocus();
    Key(K::Return);
    ASSERT_TRUE(combo->IsDropped());
    Key(K::Down);
    // With no selection, the first Down picks item 0 and the second picks item 1.
    Key(K::Down);
    EXPECT_EQ(displayer.GetFocus(), combo) << "the arrows move in the list, not the focus";
    EXPECT_TRUE(outputs.Of(combo).empty()) << "moving is not choosing";
    Key(K::Return);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetValue(), 1);

    Key(K::Space);
    Key(K::End);
    Key(K::Escape);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetValue(), 1) << "Escape keeps the value";
    EXPECT_EQ(combo->List()->GetSelected(), 1);
}

TEST_F(ComboTest, WithoutItemsTheValueStaysEmptyAndTheWheelDoesNothing)
{
    GUI::GUIComboBox* combo = MakeCombo(100, 100, 0);
    Wheel(150, 110, true);
    Wheel(150, 110, false);
    // With no items the value stays -1 and no record is sent.
    EXPECT_EQ(combo->GetValue(), -1);
    EXPECT_EQ(combo->EditPart()->GetCaption(), "");
    EXPECT_TRUE(outputs.Of(combo).empty());

    GUI::GUIComboBox* filled = MakeCombo(300, 100, 3);
    filled->SelectValue(1);
    // The forward turn moves one item toward the first: 1 becomes 0.
    Wheel(350, 110, true);
    EXPECT_EQ(filled->GetValue(), 0);
    Wheel(350, 110, true);
    EXPECT_EQ(filled->GetValue(), 0) << "not past the first item";
}

TEST_F(ComboTest, AListNearTheBottomOpensUpwardsAndNeverGetsANegativeHeight)
{
    for (const int y : {440, 560, 590})
    {
        SCOPED_TRACE(y);
        // Thirty 20-pixel items need 600 pixels, the whole screen, so the list cannot fit below
        // any of these positions.
        GUI::GUIComboBox* combo = MakeCombo(100, y, 30);
        combo->Open();
        ASSERT_TRUE(combo->IsDropped());
        const GUI::Rect r = combo->List()->ScreenRect();
        // At 590 the combo box ends at 614, past the 600-pixel screen, so the room below is
        // negative; the height must still not go under 0.
        EXPECT_GE(combo->List()->GetClientRect().height, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.Bottom(), 600);
        combo->Close();
    }
}

TEST_F(ComboTest, AComboDestroyedWhileOpenTakesItsListWithIt)
{
    GUI::GUIComboBox* combo = MakeCombo(100, 100, 3);
    combo->Open();
    // Two children of the root: the screen and the open list.
    ASSERT_EQ(displayer.ChildCount(), 2u);
    screen->DeleteComponent(combo);
    displayer.FlushAll();
    EXPECT_EQ(displayer.ChildCount(), 1u) << "the list left the root with its combo box";

    // And with the whole tree: the root goes first, then the combo box.
    GUI::GUIComboBox* again = MakeCombo(100, 100, 3);
    again->Open();
    displayer.DeleteAllComponents();
    EXPECT_EQ(displayer.ChildCount(), 0u);
}

} // namespace
