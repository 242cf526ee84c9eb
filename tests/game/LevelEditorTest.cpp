// Editing a level step by step: strokes, units and points undone and redone,
// the length of the history, and whether there is something to save.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/LevelEditor.h"

namespace
{

using namespace GameTest;
using PointList = LevelEditor::PointList;

// Each test starts from the default room, with the editor's history reset to it, so that room
// counts as saved.
class LevelEditorTest : public LevelFixture
{
protected:
    LevelEditorTest()
    {
        // Load must come before Reset, so the editor takes the loaded room as its starting point.
        Load();
        editor.Reset();
    }
    std::int32_t Cell(std::int32_t column, std::int32_t row) const { return level.Tiles().Get(column, row); }

    // Built after the fixture's level, which belongs to the base class and so exists first.
    LevelEditor editor{level};
};

TEST_F(LevelEditorTest, AStrokeIsOneStepAndUndoingBackToTheSavedLevelLeavesNothingToSave)
{
    EXPECT_FALSE(editor.IsModified());
    editor.BeginStroke();
    EXPECT_TRUE(editor.Paint(5, 5, kFeldThin));
    EXPECT_TRUE(editor.Paint(6, 5, kFeldThin));
    EXPECT_FALSE(editor.Paint(6, 5, kFeldThin)) << "the same value again is no change";
    // Inside one stroke, painting a cell again with a new value still counts as a change.
    EXPECT_TRUE(editor.Paint(6, 5, kFeldSolid)) << "a second value over the first in the same stroke";
    EXPECT_FALSE(editor.Paint(40, 5, kFeldThin)) << "outside the map";
    EXPECT_FALSE(editor.Paint(-1, 5, kFeldThin));
    EXPECT_TRUE(editor.IsModified()) << "a stroke under way is a change";
    editor.EndStroke();
    // A paint outside a stroke is a step of its own: the first Undo below reverts only this cell.
    editor.Paint(7, 5, kFeldPlatform1);

    // The first undo takes back the lone paint at (7, 5); the second takes back the whole stroke,
    // emptying both (5, 5) and (6, 5).
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Cell(7, 5), kFeldEmpty);
    EXPECT_EQ(Cell(6, 5), kFeldSolid);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Cell(5, 5), kFeldEmpty);
    EXPECT_EQ(Cell(6, 5), kFeldEmpty);
    EXPECT_FALSE(editor.IsModified());
    EXPECT_FALSE(editor.Undo());

    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(Cell(5, 5), kFeldThin);
    EXPECT_EQ(Cell(6, 5), kFeldSolid);
    EXPECT_TRUE(editor.IsModified());
    editor.MarkSaved();
    EXPECT_FALSE(editor.IsModified());

    // A new step after an undo drops the way forward, and with it the saved state.
    editor.Undo();
    EXPECT_TRUE(editor.IsModified());
    // Painting after an undo clears the redo steps, so the saved state becomes unreachable.
    editor.Paint(1, 1, kFeldSolid);
    EXPECT_FALSE(editor.Redo());
    editor.Undo();
    EXPECT_TRUE(editor.IsModified()) << "the saved level cannot be reached any more";

    // A stroke that changed nothing is no step: the way forward stays.
    ASSERT_TRUE(editor.CanRedo());
    editor.BeginStroke();
    editor.Paint(0, 0, kFeldSolid);
    editor.EndStroke();
    EXPECT_TRUE(editor.CanRedo());
}

TEST_F(LevelEditorTest, TheBorderIsOneStep)
{
    LevelFileData empty;
    level.Apply(empty);
    editor.Reset();
    editor.PaintBorder(kFeldSolid);
    int painted = 0;
    for (std::int32_t row = 0; row < level.Tiles().Height(); ++row)
        for (std::int32_t column = 0; column < level.Tiles().Width(); ++column)
            painted += Cell(column, row) == kFeldSolid;
    // The top and bottom rows give 40 cells each, and columns 0 and 39 add 28 cells each for the
    // rows in between: 80 + 56 = 136.
    EXPECT_EQ(painted, 2 * 40 + 2 * 28);
    editor.Undo();
    EXPECT_EQ(level.Content(), empty);
}

TEST_F(LevelEditorTest, UnitsAndPointsComeBackInTheirPlaces)
{
    const LevelFileData before = level.Content();
    Unit* first = editor.PlaceUnit(kTypeAufzieh, 100, 520);
    Unit* second = editor.PlaceUnit(kTypeBird, 300, 200);
    editor.PlaceUnit(kTypeBat, 500, 200);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(editor.PlaceUnit(99, 0, 0), nullptr) << "an unknown type";
    EXPECT_EQ(editor.UnitAt(second->MapLeft(), second->MapTop()), second);
    // The unit's right edge lies outside it, so hit tests cover left and top but not right.
    EXPECT_EQ(editor.UnitAt(second->MapRight(), second->MapTop()), nullptr) << "the right edge is outside";

    editor.Select(second);
    ASSERT_TRUE(editor.RemoveSelected());
    EXPECT_EQ(editor.Selected(), nullptr);
    EXPECT_FALSE(editor.RemoveSelected());
    ASSERT_TRUE(editor.Undo());
    const LevelFileData threeUnits = level.Content();
    ASSERT_EQ(threeUnits.units.size(), 3u);
    // The unit goes back to index 1 of the list, not to its end.
    EXPECT_EQ(threeUnits.units[1], (UnitRecord{kTypeBird, 300, 200, 0, 0})) << "back in the middle of the list";

    editor.TogglePoint(PointList::ExtraStart, {20, 40});
    editor.TogglePoint(PointList::ExtraStart, {60, 40});
    editor.TogglePoint(PointList::FlashStart, {80, 80});
    editor.TogglePoint(PointList::ExtraStart, {20, 40});
    EXPECT_EQ(level.ExtraStarts(), (std::vector<LevelPoint>{{60, 40}}));
    editor.Undo();
    EXPECT_EQ(level.ExtraStarts(), (std::vector<LevelPoint>{{20, 40}, {60, 40}})) << "removed and put back first";
    EXPECT_EQ(level.FlashStarts(), (std::vector<LevelPoint>{{80, 80}}));

    // Undoing a placed unit that is selected drops the selection with it.
    Unit* placed = editor.PlaceUnit(kTypeThing, 600, 400);
    EXPECT_EQ(editor.Selected(), placed);
    editor.Undo();
    EXPECT_EQ(editor.Selected(), nullptr);

    // Undoes every step left in the history.
    while (editor.Undo())
    {
    }
    EXPECT_EQ(level.Content(), before);
    EXPECT_FALSE(editor.IsModified());
}

TEST_F(LevelEditorTest, TheHistoryKeepsItsLastStepsOnly)
{
    const std::size_t steps = LevelEditor::kHistorySteps + 10;
    for (std::size_t i = 0; i < steps; ++i)
        editor.Paint(static_cast<std::int32_t>(1 + i % 38), static_cast<std::int32_t>(1 + i / 38), kFeldSolid);
    std::size_t undone = 0;
    while (editor.Undo())
        ++undone;
    // Only kHistorySteps undos succeed; the ten oldest steps were dropped, and (1, 1) stays
    // painted.
    EXPECT_EQ(undone, LevelEditor::kHistorySteps);
    EXPECT_GE(undone, 50u);
    EXPECT_EQ(Cell(1, 1), kFeldSolid) << "the oldest steps are gone";
    EXPECT_TRUE(editor.IsModified()) << "the loaded level cannot be reached by undoing";
}

} // namespace
