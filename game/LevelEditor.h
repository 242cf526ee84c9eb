#pragma once
// The editing operations on a level, each one a step that can be undone and
// redone: painting tiles (a whole stroke of the mouse is one step), the
// border, placing and removing units, toggling the item and flash start
// points. The editor remembers the last kHistorySteps steps and whether the
// level differs from what was last loaded or saved.
//
// Units are owned by the level. The selection is a unit of the level's list
// or none; a step that takes the selected unit out of the list clears it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "game/LevelFile.h"

namespace Pippet2
{

class Level;
class Unit;

class LevelEditor
{
public:
    static constexpr std::size_t kHistorySteps = 200;

    enum class PointList
    {
        ExtraStart,
        FlashStart,
    };

    explicit LevelEditor(Level& level) : level_(level) {}

    Level& GetLevel() const { return level_; }

    // After the level was loaded anew: no history, no selection, nothing
    // to save.
    void Reset();

    // Every paint from the start of a stroke to its end is one step.
    void BeginStroke();
    void EndStroke();
    bool InStroke() const { return inStroke_; }
    // Sets the cell to value; outside a stroke this is a step of its own.
    // False when the cell lies outside the map or holds the value already.
    bool Paint(std::int32_t column, std::int32_t row, std::int32_t value);
    // The first and last row and column take the value; one step.
    void PaintBorder(std::int32_t value);

    // The first unit in list order whose map box holds the level point.
    Unit* UnitAt(std::int32_t x, std::int32_t y) const;
    // A new unit of the type with its top-left corner at (x, y), appended to
    // the list and selected; one step. Null for an unknown type.
    Unit* PlaceUnit(std::int32_t type, std::int32_t x, std::int32_t y);
    // Takes the selected unit out of the level; one step. False without one.
    bool RemoveSelected();
    Unit* Selected() const { return selected_; }
    void Select(Unit* unit) { selected_ = unit; }

    // Removes the point from the list when it is there, else appends it;
    // one step.
    void TogglePoint(PointList list, LevelPoint point);

    // Each ends a running stroke first. False when there is nothing to undo
    // (redo).
    bool Undo();
    bool Redo();
    bool CanUndo() const { return position_ > 0 || !stroke_.empty(); }
    bool CanRedo() const { return position_ < steps_.size(); }
    // Whether the level differs from what was last loaded or saved.
    bool IsModified() const;
    // The level as it is now is what the file holds.
    void MarkSaved();

private:
    struct Change
    {
        enum class Kind : std::uint8_t
        {
            Tile,
            UnitIn,
            UnitOut,
            PointIn,
            PointOut,
        };
        Kind kind = Kind::Tile;
        PointList list = PointList::ExtraStart;
        std::size_t index = 0;
        std::int32_t before = 0;
        std::int32_t after = 0;
        UnitRecord unit;
        LevelPoint point;
    };
    using Step = std::vector<Change>;

    // Sets a cell and notes the change in step; false when nothing changed.
    bool SetCell(std::int32_t column, std::int32_t row, std::int32_t value, Step& step);
    void Commit(Step step);
    // Does the change (forward) or takes it back.
    void Apply(const Change& change, bool forward);
    std::vector<LevelPoint>& Points(PointList list) const;

    Level& level_;
    Unit* selected_ = nullptr;
    std::deque<Step> steps_;
    // How many of the steps are done; the rest can be redone.
    std::size_t position_ = 0;
    // The position at which the level was loaded or saved; none once that
    // state cannot be reached again.
    std::optional<std::size_t> savedPosition_ = 0;
    Step stroke_;
    bool inStroke_ = false;
};

} // namespace Pippet2
