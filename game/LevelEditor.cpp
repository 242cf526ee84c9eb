/*
 * Keeps an undo history of edits to a level: painted tiles, placed and removed units, and toggled
 * start points. Each edit becomes a Change that can be applied either way, and an edit's changes
 * form a Step committed to steps_. position_ counts the steps in effect, so Undo applies the step
 * before it backward and Redo applies the step at it forward. Paints between BeginStroke and
 * EndStroke gather into one step, and every other operation first ends an open stroke.
 * savedPosition_ holds the position of the last save for IsModified.
 */
#include "game/LevelEditor.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "game/Level.h"
#include "game/Unit.h"

namespace Pippet2
{

// Clears the history, the stroke and the selection, but not the level, which then counts as saved.
void LevelEditor::Reset()
{
    steps_.clear();
    position_ = 0;
    savedPosition_ = 0;
    stroke_.clear();
    inStroke_ = false;
    selected_ = nullptr;
}

bool LevelEditor::SetCell(std::int32_t column, std::int32_t row, std::int32_t value, Step& step)
{
    TileLayer2D<eFeldTypes>& tiles = level_.Tiles();
    // An off-map or unchanged cell records nothing and returns false.
    if (column < 0 || row < 0 || column >= tiles.Width() || row >= tiles.Height())
        return false;
    eFeldTypes& cell = tiles.Get(column, row);
    if (cell == value)
        return false;
    Change change;
    change.kind = Change::Kind::Tile;
    // Row-major index, the layout that Apply writes through Data().
    change.index = static_cast<std::size_t>(row) * static_cast<std::size_t>(tiles.Width()) +
                   static_cast<std::size_t>(column);
    change.before = cell;
    change.after = value;
    cell = static_cast<eFeldTypes>(value);
    step.push_back(change);
    return true;
}

void LevelEditor::BeginStroke()
{
    // Commits any open stroke first, so strokes never nest.
    EndStroke();
    inStroke_ = true;
}

void LevelEditor::EndStroke()
{
    if (!inStroke_)
        return;
    inStroke_ = false;
    // An empty stroke commits nothing; clear leaves the moved-from stroke empty for the next one.
    Commit(std::move(stroke_));
    stroke_.clear();
}

bool LevelEditor::Paint(std::int32_t column, std::int32_t row, std::int32_t value)
{
    // Inside a stroke the change stays uncommitted until EndStroke, though IsModified already sees
    // it.
    if (inStroke_)
        return SetCell(column, row, value, stroke_);
    Step step;
    const bool changed = SetCell(column, row, value, step);
    Commit(std::move(step));
    return changed;
}

void LevelEditor::PaintBorder(std::int32_t value)
{
    EndStroke();
    const std::int32_t width = level_.Tiles().Width();
    const std::int32_t height = level_.Tiles().Height();
    Step step;
    // All four edges go in one undo step; each corner is visited twice, and the second SetCell
    // finds it unchanged.
    for (std::int32_t column = 0; column < width; ++column)
    {
        SetCell(column, 0, value, step);
        SetCell(column, height - 1, value, step);
    }
    for (std::int32_t row = 0; row < height; ++row)
    {
        SetCell(0, row, value, step);
        SetCell(width - 1, row, value, step);
    }
    Commit(std::move(step));
}

Unit* LevelEditor::UnitAt(std::int32_t x, std::int32_t y) const
{
    // The first unit in Units order whose map box holds the point, with right and bottom
    // exclusive.
    for (const auto& unit : level_.Units())
        if (unit->MapLeft() <= x && x < unit->MapRight() && unit->MapTop() <= y && y < unit->MapBottom())
            return unit.get();
    return nullptr;
}

Unit* LevelEditor::PlaceUnit(std::int32_t type, std::int32_t x, std::int32_t y)
{
    EndStroke();
    // The new unit goes at the end, and the change stores it as PlaceStored made it, so Redo
    // recreates that unit.
    const std::size_t index = level_.Units().size();
    Unit* unit = level_.PlaceStored(index, UnitRecord{type, x, y, 0, 0});
    if (!unit)
        return nullptr;
    Change change;
    change.kind = Change::Kind::UnitIn;
    change.index = index;
    change.unit = UnitRecord{unit->type, unit->x, unit->y, unit->parameter1, unit->parameter2};
    Commit(Step{change});
    selected_ = unit;
    return unit;
}

bool LevelEditor::RemoveSelected()
{
    EndStroke();
    const auto& units = level_.Units();
    const auto it = std::find_if(units.begin(), units.end(), [this](const auto& u) { return u.get() == selected_; });
    // A selection that is no longer in the level is dropped, and nothing is recorded.
    if (!selected_ || it == units.end())
    {
        selected_ = nullptr;
        return false;
    }
    Change change;
    change.kind = Change::Kind::UnitOut;
    change.index = static_cast<std::size_t>(it - units.begin());
    change.unit = UnitRecord{selected_->type, selected_->x, selected_->y, selected_->parameter1, selected_->parameter2};
    // Applying the change forward takes the unit out and clears selected_.
    Apply(change, true);
    Commit(Step{change});
    return true;
}

std::vector<LevelPoint>& LevelEditor::Points(PointList list) const
{
    return list == PointList::ExtraStart ? level_.ExtraStarts() : level_.FlashStarts();
}

void LevelEditor::TogglePoint(PointList list, LevelPoint point)
{
    EndStroke();
    std::vector<LevelPoint>& points = Points(list);
    Change change;
    change.list = list;
    change.point = point;
    // A point already in the list is removed from its place; any other point is appended.
    const auto it = std::find(points.begin(), points.end(), point);
    if (it != points.end())
    {
        change.kind = Change::Kind::PointOut;
        change.index = static_cast<std::size_t>(it - points.begin());
    }
    else
    {
        change.kind = Change::Kind::PointIn;
        change.index = points.size();
    }
    Apply(change, true);
    Commit(Step{change});
}

void LevelEditor::Apply(const Change& change, bool forward)
{
    using Kind = Change::Kind;
    switch (change.kind)
    {
    case Kind::Tile:
        if (change.index < level_.Tiles().CellCount())
            level_.Tiles().Data()[change.index] = static_cast<eFeldTypes>(forward ? change.after : change.before);
        return;
    case Kind::UnitIn:
    case Kind::UnitOut:
        // Forward UnitIn and backward UnitOut put the unit back at its index; the other two cases
        // take it out, and the taken unit is destroyed at the end of the if.
        if ((change.kind == Kind::UnitIn) == forward)
            level_.PlaceStored(change.index, change.unit);
        else if (std::unique_ptr<Unit> unit = level_.TakeUnit(change.index); unit && unit.get() == selected_)
            selected_ = nullptr;
        return;
    case Kind::PointIn:
    case Kind::PointOut:
    {
        std::vector<LevelPoint>& points = Points(change.list);
        if ((change.kind == Kind::PointIn) == forward)
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(std::min(change.index, points.size())),
                          change.point);
        else if (change.index < points.size())
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(change.index));
        return;
    }
    }
}

void LevelEditor::Commit(Step step)
{
    if (step.empty())
        return;
    // A new step ends every way forward; a saved state there is gone.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    if (savedPosition_ && *savedPosition_ > position_)
        savedPosition_.reset();
    steps_.push_back(std::move(step));
    ++position_;
    // Past kHistorySteps the oldest step is dropped and the positions shift down by one; a save at
    // position 0 described the state before that step, which can no longer be reached.
    if (steps_.size() > kHistorySteps)
    {
        steps_.pop_front();
        --position_;
        if (savedPosition_)
            savedPosition_ = *savedPosition_ == 0 ? std::nullopt : std::optional<std::size_t>(*savedPosition_ - 1);
    }
}

bool LevelEditor::Undo()
{
    EndStroke();
    if (position_ == 0)
        return false;
    const Step& step = steps_[--position_];
    // Changes are undone last first, so each one meets the state it was made in, as unit and point
    // indices need.
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        Apply(*it, false);
    return true;
}

bool LevelEditor::Redo()
{
    EndStroke();
    if (position_ >= steps_.size())
        return false;
    for (const Change& change : steps_[position_++])
        Apply(change, true);
    return true;
}

// An open stroke with changes counts as modified, and a forgotten save never matches.
bool LevelEditor::IsModified() const { return !stroke_.empty() || savedPosition_ != position_; }

void LevelEditor::MarkSaved()
{
    // Commits the open stroke first, so the saved position includes it.
    EndStroke();
    savedPosition_ = position_;
}

} // namespace Pippet2
