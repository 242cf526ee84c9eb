// The list control and the tree: header sorting that keeps the selection,
// filling columns, keys, owner-drawn rows, and rows or nodes removed while
// selected or hot.
#include <gtest/gtest.h>

#include "gui/controls/ControlFixture.h"
#include "gui/controls/ListControl.h"
#include "gui/controls/TreeControl.h"

namespace
{

using namespace ControlTest;
using GUI::AbstractListCtrl;
using GUI::AbstractTreeCtrl;
using GUI::TreeNode;
namespace K = GUI::Keys;

// Adds MakeTable, a focused two-column table, and Column, which reads one column in the current
// row order.
class ListControlTest : public ScreenTest
{
public:
    // Columns "name" (80) and "score" (the rest); header 18, rows 16 high.
    GUI::GUIListControl* MakeTable(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        auto* table = Place<GUI::GUIListControl>(100, 100, 300, 200);
        table->SetStyle(AbstractListCtrl::SelectOnPress | AbstractListCtrl::ShowHeader |
                            AbstractListCtrl::AutoHideBar | AbstractListCtrl::SortOnHeader,
                        ~0);
        table->AddColumn("name", 80, 0);
        // A width of -1 makes the column fill what the first leaves: 300 - 80 = 220 here.
        table->AddColumn("score", -1, 0);
        for (const auto& [name, score] : rows)
        {
            // AddRow gives the new row's index, which places the score in column 1 of that row.
            const int row = table->AddRow(name, 0);
            table->SetCellText(row, 1, score);
        }
        table->TakeFocus();
        return table;
    }
    std::vector<std::string> Column(const GUI::GUIListControl* table, int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < table->GetRowCount(); ++row)
            texts.push_back(table->GetCellText(row, column));
        return texts;
    }
};

TEST_F(ListControlTest, HeaderClicksSortAndTheSelectionStaysOnItsRow)
{
    GUI::GUIListControl* table = MakeTable({{"b", "2"}, {"a", "10"}, {"c", "1"}, {"\xC3\xA9", "3"}, {"ab", "5"}});
    table->SelectRow(1); // "a"
    outputs.Clear();
    // The y is 2 + 5 below the table's top, inside the 18-pixel header; x 110 hits the name cell,
    // 250 the score cell.
    const auto clickHeader = [this](int x) { ClickAt(x, 100 + 2 + 5); };
    clickHeader(110); // name
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"\xC3\xA9", "c", "b", "ab", "a"}))
        << "descending, bytes compared as unsigned, a beginning counting as smaller";
    EXPECT_EQ(table->GetCellText(table->GetSelectedRow(), 0), "a");
    clickHeader(110);
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"a", "ab", "b", "c", "\xC3\xA9"}));
    EXPECT_EQ(table->GetCellText(table->GetSelectedRow(), 0), "a");
    clickHeader(250); // score: another column starts descending
    // Scores sort as text, not numbers: descending, "10" falls below "2" since '1' < '2', yet
    // above "1", which it extends.
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"5", "3", "2", "10", "1"}));
    EXPECT_EQ(table->GetCellText(table->GetSelectedRow(), 0), "a");
    EXPECT_EQ(outputs.Of(table).front(), (Output{0x7010, -1, 0}));

    // A press that leaves the header cell before the release does not sort.
    MouseTo(110, 107, 1);
    MouseTo(250, 107, 1);
    MouseTo(250, 107, 0);
    EXPECT_EQ(table->GetSortColumn(), 1);
}

TEST_F(ListControlTest, AFillingColumnFollowsTheWidthAndNeverGoesNegative)
{
    GUI::GUIListControl* table = MakeTable({{"x", "1"}});
    EXPECT_EQ(table->GetColumnWidth(1), 300 - 80);
    table->SetSize(400, 200);
    EXPECT_EQ(table->GetColumnWidth(1), 400 - 80);
    table->SetSize(50, 200);
    // 220, then 320 after the resize; at 50 wide, 50 - 80 would be -30, so it stays at 0.
    EXPECT_EQ(table->GetColumnWidth(1), 0);
}

TEST_F(ListControlTest, RowsAreAtLeastFourPixelsHigh)
{
    GUI::GUIListControl* table = MakeTable({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    for (const int height : {0, -7, 3})
    {
        table->SetRowHeight(height);
        EXPECT_EQ(table->GetRowHeight(), 4) << height;
    }
    // The header follows the rows (4 + 2 pixels); the mouse finds rows 4 pixels apart.
    ClickAt(150, 102 + 6 + 4 + 1);
    // Rows start 6 pixels below 102 under the shrunken header; 4 more plus 1 falls inside row 1.
    EXPECT_EQ(table->GetSelectedRow(), 1);
}

TEST_F(ListControlTest, RemovingRowsFollowsTheSelectionHotRowAndScrolling)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({"row " + std::to_string(i), std::to_string(i)});
    GUI::GUIListControl* table = MakeTable(rows);
    // Row 30 lies below the first page, so selecting it scrolls down.
    table->SelectRow(30);
    ASSERT_GT(table->GetFirstVisible(), 0);
    const int first = table->GetFirstVisible();
    table->RemoveRow(0);
    // Removing row 0 shifts every index down by one: the selection stays on "row 30" and the
    // scroll on the same first row.
    EXPECT_EQ(table->GetCellText(table->GetSelectedRow(), 0), "row 30");
    EXPECT_EQ(table->GetFirstVisible(), first - 1);
    outputs.Clear();
    table->RemoveRow(table->GetSelectedRow());
    EXPECT_EQ(table->GetSelectedRow(), -1);
    EXPECT_EQ(outputs.Of(table), (std::vector<Output>{{0x7000, -1, 0}}));
    while (table->GetRowCount() > 0)
        table->RemoveRow(table->GetRowCount() - 1);
    // With every row gone, the scroll position and the hot row are back to their empty values.
    EXPECT_EQ(table->GetFirstVisible(), 0);
    EXPECT_EQ(table->GetHot(), -1);
    Key(K::Down); // nothing to select, nothing to break
    table->RemoveAllColumns();
    EXPECT_EQ(table->GetColumnCount(), 0);
}

TEST_F(ListControlTest, KeysAndReturn)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({"row " + std::to_string(i), ""});
    GUI::GUIListControl* table = MakeTable(rows);
    // The steps count in pages, so the table's own page length sets the Page Up and Page Down
    // targets.
    const int page = table->GetRowsPerPage();
    const struct
    {
        int key;
        int expected;
    } steps[] = {{K::Down, 0}, {K::Down, 1}, {K::PageDown, 1 + page}, {K::End, 29},
                 {K::Down, 29}, {K::PageUp, 29 - page}, {K::Home, 0}, {K::Up, 0}};
    // Down on 29 and Up on 0 keep the selection; with no selection, Down starts at 0.
    for (const auto& step : steps)
    {
        Key(step.key);
        EXPECT_EQ(table->GetSelectedRow(), step.expected) << "key " << step.key;
    }
    outputs.Clear();
    Key(K::Return);
    EXPECT_EQ(outputs.Of(table), (std::vector<Output>{{0x7002, 0, 0}}));
}

TEST_F(ListControlTest, OwnerDrawnRowsAreAskedForOnlyWhatShows)
{
    std::vector<std::pair<std::string, std::string>> rows(1000, {"r", "1"});
    GUI::GUIListControl* table = MakeTable(rows);
    table->SetRowHeight(2);
    // The clamp keeps rows at 4 pixels, so of 1000 rows only a page's worth can show.
    EXPECT_EQ(table->GetRowHeight(), 4) << "rows are at least 4 pixels high";
    table->SetFlags(GUI::Component::OwnerDrawnRows, GUI::Component::OwnerDrawnRows);
    std::vector<int> painted;
    struct Painter
    {
        std::vector<int>* painted;
        // The record's data carries a pointer to the paint record, read back to take the row
        // index.
        void OnRow(GUI::OutputEvent& e) { painted->push_back(reinterpret_cast<GUI::PaintRecord*>(e.data)->item); }
    } painter{&painted};
    // Each PaintRow event from the table is passed to OnRow.
    table->AddHandler(GUI::OutputEvent::PaintRow, Zubo::MakeDelegate<void(GUI::OutputEvent&)>(&painter, &Painter::OnRow));
    GuiTest::RecordingRenderer renderer;
    displayer.SetRenderer(&renderer);
    displayer.Display();
    // The renderer is a local, so it is taken off the displayer before the test ends.
    displayer.SetRenderer(nullptr);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.front(), 0);
    // Only one page of rows, plus one partly shown, may be painted, starting from row 0.
    EXPECT_LE(static_cast<int>(painted.size()), table->GetRowsPerPage() + 1);
}

class TreeTest : public ScreenTest
{
public:
    // Two roots: animals, holding birds (with robin and wren) and bats, and plants; nodes start
    // collapsed, as the first steps show.
    TreeTest()
    {
        tree = Place<GUI::GUITreeCtrl>(100, 100, 200, 200);
        tree->SetRowHeight(16);
        animals = tree->AddNode(nullptr, "animals", 1);
        birds = tree->AddNode(animals, "birds", 2);
        robin = tree->AddNode(birds, "robin", 3);
        wren = tree->AddNode(birds, "wren", 4);
        bats = tree->AddNode(animals, "bats", 5);
        plants = tree->AddNode(nullptr, "plants", 6);
        tree->TakeFocus();
    }
    GUI::GUITreeCtrl* tree = nullptr;
    TreeNode *animals, *birds, *robin, *wren, *bats, *plants;
};

TEST_F(TreeTest, LeftAndRightCollapseExpandAndWalkTheLevels)
{
    const struct
    {
        int key;
        const TreeNode* selected;
        bool animalsOpen;
    } steps[] = {
        {K::Down, animals, false},  // no selection: the first row
        {K::Right, animals, true},  // expands
        {K::Right, birds, true},    // already open: the first child
        {K::Left, animals, true},   // a collapsed child: its parent
        {K::Left, animals, false},  // an open node: collapses
        {K::Down, plants, false},
        {K::Left, plants, false},   // a root without children: nothing to do
    };
    // After the collapse, Down from animals skips its hidden children and lands on plants.
    for (const auto& step : steps)
    {
        Key(step.key);
        EXPECT_EQ(tree->GetSelectedNode(), step.selected) << "key " << step.key;
        EXPECT_EQ(!animals->collapsed, step.animalsOpen) << "key " << step.key;
    }
}

TEST_F(TreeTest, ClicksSelectToggleAndDoubleClickToggles)
{
    // Row 0 "animals": its toggle box is the first 16 pixels, its text after it.
    ClickAt(102 + 8, 102 + 8);
    EXPECT_FALSE(animals->collapsed);
    EXPECT_EQ(tree->GetSelectedNode(), nullptr) << "the toggle box does not select";
    ClickAt(102 + 40, 102 + 16 + 8); // row 1 "birds"
    EXPECT_EQ(tree->GetSelectedNode(), birds);
    // 0.2 s later is within the double-click time, so the second press opens birds.
    clock.Advance(0.2);
    ClickAt(102 + 40, 102 + 16 + 8);
    EXPECT_FALSE(birds->collapsed);
    // Toggles carry the node's pointer and value, and presses carry row 1 and birds' value 2; no
    // hot-item record comes, though the mouse moves over rows.
    EXPECT_EQ(outputs.Of(tree), (std::vector<Output>{{0x8002, reinterpret_cast<std::intptr_t>(animals), 1},
                                                     {0x8000, 1, 2},
                                                     {0x8000, 1, 2},
                                                     {0x8002, reinterpret_cast<std::intptr_t>(birds), 2},
                                                     {0x8001, 1, 0}}));
}

TEST_F(TreeTest, RemovingANodeWithItsAncestorClearsEveryPointerToIt)
{
    tree->SelectNode(wren); // opens animals and birds
    // All six nodes show: animals, birds, robin, wren, bats, plants.
    ASSERT_EQ(tree->GetVisibleRowCount(), 6);
    // The third row, 2 * 16 below the top, is robin.
    MouseTo(102 + 60, 102 + 2 * 16 + 8); // robin is hot
    ASSERT_EQ(tree->GetHotNode(), robin);
    outputs.Clear();
    // Removing animals takes birds, robin, wren and bats with it, so the selected and hot nodes
    // both go.
    tree->RemoveNode(animals);
    EXPECT_EQ(tree->GetSelectedNode(), nullptr);
    EXPECT_EQ(tree->GetSelectedRow(), -1);
    EXPECT_EQ(tree->GetHotNode(), nullptr);
    EXPECT_EQ(tree->GetVisibleRowCount(), 1);
    EXPECT_EQ(outputs.Of(tree), (std::vector<Output>{{0x8000, -1, 0}}));
    // Drawing and keys after the removal touch only what is left.
    GuiTest::RecordingRenderer renderer;
    displayer.SetRenderer(&renderer);
    displayer.Display();
    displayer.SetRenderer(nullptr);
    Key(K::Down);
    // plants is now the first row, so Down with no selection picks it.
    EXPECT_EQ(tree->GetSelectedNode(), plants);
    EXPECT_EQ(tree->AddNode(robin, "gone", 0), nullptr) << "a removed parent is refused";
}

TEST_F(TreeTest, CollapsingHidesTheSelectionUnderTheCollapsedNode)
{
    tree->SelectNode(robin);
    // Up from robin selects birds, which the next Left collapses.
    Key(K::Up);
    Key(K::Left); // birds is open: collapses
    EXPECT_TRUE(birds->collapsed);
    tree->SelectNode(wren);
    tree->CollapseNode(animals);
    // wren is hidden by the collapse, so the selection moves to animals, the collapsed node, in
    // row 0.
    EXPECT_EQ(tree->GetSelectedNode(), animals);
    EXPECT_EQ(tree->GetSelectedRow(), 0);

    GUI::ComponentEvent height;
    height.type = GUI::ComponentEvent::TreeRowHeight;
    height.value = 1;
    // A row height of 1 set by event is raised to the same 4-pixel minimum.
    tree->HandleEvent(height);
    EXPECT_EQ(tree->GetRowHeight(), 4);
}

} // namespace
