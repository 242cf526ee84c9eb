/*
 * Checks a level file in three passes that the constructor runs in order. CheckRules tests the map
 * size, the border columns, the units and the start points. ExploreReach drives a lone player
 * through a headless Level: it walks each floor it finds, tries every jump plan from it, and marks
 * every cell the player's hit box touches in reached_. CheckEnemies gives each enemy a range of
 * cells by its kind of movement and reports those whose range misses the reach. Problem records
 * each finding twice, as a formatted line and as a Finding, in the same order.
 */
#include "game/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "base/TextFormat.h"
#include "game/FeldTypes.h"
#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/Unit.h"

namespace Pippet2
{

namespace
{

// Map extent in pixels; Mark clamps hit boxes to it and the rules test unit boxes against it, less
// one tile for each border column.
constexpr std::int32_t kTile = Level::kTileSize;
constexpr std::int32_t kWidthPixels = LevelCheck::kColumns * kTile;
constexpr std::int32_t kHeightPixels = LevelCheck::kRows * kTile;
// A fall that has not landed after this many steps never will (it loops
// through the vertical wrap in an open column).
constexpr int kMaxAirSteps = 400;
// Walking a floor end to end takes under 200 steps.
constexpr int kMaxWalkSteps = 300;
// Jumps are tried from every this many pixels of a floor, and from its ends.
constexpr std::int32_t kLaunchSpacing = 20;
// The radius of the boss's circle, and the boss's size.
constexpr double kBossCircle = 160.0;
constexpr std::int32_t kBossSize = 80;

// Bit masks for the key byte that PlayerProbe::Step hands to the context; PlanKeys combines them
// with |.
constexpr std::uint8_t kLeftKey = 1u << kActionLeft;
constexpr std::uint8_t kRightKey = 1u << kActionRight;
constexpr std::uint8_t kJumpKey = 1u << kActionJump;

// One way of jumping: the jump key held for the first jumpSteps steps, a
// direction (-1, 0, 1) held from step steerFrom until before step steerTo.
struct JumpPlan
{
    // Counted from the first step of the jump, as FollowUntilLanded numbers them; the jump key is
    // held while step < jumpSteps.
    int jumpSteps;
    int direction;
    int steerFrom;
    // Exclusive; kAlways keeps steering to the end of the fall.
    int steerTo;
};

// Larger than any step FollowUntilLanded reaches (kMaxAirSteps from step 0), so steering that ends
// here lasts the whole fall.
constexpr int kAlways = 1 << 20;
// A held jump rises for 15 steps; releasing after 20 never starts another.
constexpr JumpPlan kJumpPlans[] = {
    {20, 0, 0, kAlways},  {20, -1, 0, kAlways}, {20, 1, 0, kAlways}, {20, -1, 0, 10}, {20, 1, 0, 10},
    {20, -1, 14, kAlways}, {20, 1, 14, kAlways}, {5, -1, 0, kAlways}, {5, 1, 0, kAlways},
};

// Keys for one step of a plan: {20, -1, 14, kAlways} gives jump at step 3, jump and left at step
// 16, and left alone at step 25.
std::uint8_t PlanKeys(const JumpPlan& plan, int step)
{
    std::uint8_t keys = step < plan.jumpSteps ? kJumpKey : 0;
    if (plan.direction != 0 && step >= plan.steerFrom && step < plan.steerTo)
        keys |= plan.direction < 0 ? kLeftKey : kRightKey;
    return keys;
}

// Formats a pixel position as "x, y" for the values of findings.
std::string Position(std::int32_t x, std::int32_t y) { return std::to_string(x) + ", " + std::to_string(y); }

// "3", "3-5", "3-5, 9": a sorted list of numbers as ranges.
std::string Ranges(const std::vector<std::int32_t>& numbers)
{
    std::string text;
    // The numbers must be ascending with no repeats: {3, 4, 5, 9} gives "3-5, 9", while {3, 3, 4}
    // would give "3, 3-4"; an empty list gives "".
    for (std::size_t i = 0; i < numbers.size();)
    {
        std::size_t j = i;
        // j moves to the last number of the consecutive run that starts at i.
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i)
        {
            text += '-';
            text += std::to_string(numbers[j]);
        }
        i = j + 1;
    }
    return text;
}

// The player alone on the map, run step by step; every cell its hit box
// touches is marked in the reach.
class PlayerProbe
{
public:
    // level_(context_) relies on context_ being declared first. The copy of the data loses its
    // units and start points, so the only unit ever in the level is the player that Place puts in.
    PlayerProbe(const LevelFileData& data, std::vector<bool>& reached)
        : level_(context_), data_(data), reached_(reached)
    {
        data_.units.clear();
        data_.extraStarts.clear();
        data_.flashStarts.clear();
    }

    // A fresh player at (x, y), given the few steps gravity takes to find
    // its footing.
    Unit& Place(std::int32_t x, std::int32_t y)
    {
        // Apply rebuilds the level from the copy, so each Place starts a fresh run with one player
        // at (x, y), and the player pointer is fetched again for that run.
        data_.units.assign(1, UnitRecord{kTypePippet, x, y, 0, 0});
        level_.Apply(data_);
        player_ = level_.Player();
        // At most three steps without keys; Place returns even if the player is still airborne,
        // and callers test onGround.
        for (int step = 0; step < 3 && !player_->onGround; ++step)
            Step(0);
        return *player_;
    }

    void Step(std::uint8_t keys)
    {
        context_.SetKeys(keys);
        level_.Update(Level::kStepSeconds);
        // steps_ counts every step of every run, settling steps included; ExploreReach compares it
        // with the step budget.
        ++steps_;
        Mark();
    }

    Unit& Player() { return *player_; }
    long Steps() const { return steps_; }
    const Level& GetLevel() const { return level_; }

private:
    void Mark()
    {
        const Unit& p = *player_;
        // Clamping before dividing keeps a box that sticks out sideways in the edge column. Right
        // and bottom are exclusive, hence the -1. With kTile 20, x 100 and a box from 4 to 36
        // cover pixels 104 to 135, which are columns 5 and 6.
        const std::int32_t left = std::max(0, p.x + p.hitBox.left) / kTile;
        const std::int32_t right = std::min(kWidthPixels - 1, p.x + p.hitBox.right - 1) / kTile;
        const std::int32_t top = p.y + p.hitBox.top;
        const std::int32_t bottom = p.y + p.hitBox.bottom - 1;
        // A box wholly above or below the map, as in the vertical wrap, marks nothing; a box
        // partly out marks only the rows inside.
        if (bottom < 0 || top >= kHeightPixels)
            return;
        for (std::int32_t row = std::max(0, top) / kTile; row <= std::min(kHeightPixels - 1, bottom) / kTile; ++row)
            for (std::int32_t column = left; column <= right; ++column)
                reached_[static_cast<std::size_t>(row * LevelCheck::kColumns + column)] = true;
    }

    HeadlessContext context_;
    Level level_;
    LevelFileData data_;
    std::vector<bool>& reached_;
    Unit* player_ = nullptr;
    long steps_ = 0;
};

// A span of player x positions on one floor, both ends inclusive.
struct Floor
{
    std::int32_t left;
    std::int32_t right;
};

// The floors found so far, by the y of a player standing on them.
class FloorMap
{
public:
    // True only for a floor at exactly this standing y whose span holds x; one pixel off in y
    // never matches.
    bool Contains(std::int32_t x, std::int32_t y) const
    {
        const auto it = floors_.find(y);
        if (it == floors_.end())
            return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [x](const Floor& f) { return x >= f.left && x <= f.right; });
    }
    void Add(std::int32_t y, Floor floor)
    {
        // Count counts every Add, so several floors at one y each count.
        floors_[y].push_back(floor);
        ++count_;
    }
    std::size_t Count() const { return count_; }

private:
    std::map<std::int32_t, std::vector<Floor>> floors_;
    std::size_t count_ = 0;
};

// Where the player came to stand, in the player's own x and y.
struct Landing
{
    std::int32_t x;
    std::int32_t y;
};

// Steps the airborne player with the keys until it stands again.
template <class Keys>
bool FollowUntilLanded(PlayerProbe& probe, Keys keys, int firstStep, Landing& landing)
{
    // keys gets the step number counted from firstStep; callers pass 0 so that JumpPlan steps
    // start with the jump. After kMaxAirSteps steps in the air it returns false and leaves landing
    // as it was.
    for (int step = firstStep; step < firstStep + kMaxAirSteps; ++step)
    {
        probe.Step(keys(step));
        const Unit& p = probe.Player();
        // A player on the ground that is still jumping is not taken as landed, so a jump just
        // begun does not end at once.
        if (p.onGround && !p.jumping)
        {
            landing = {p.x, p.y};
            return true;
        }
    }
    return false;
}

} // namespace

const char* UnitTypeName(std::int32_t type)
{
    static const char* const names[kTypeCount] = {
        "player", "walker", "note", "bubble", "pop", "bonus", "bird", "bat", "item", "points", "spring creature",
        "flash", "flash bubble", "boss", "boss shot", "pumpkin piece"};
    // Names are indexed by type; any type outside 0 to kTypeCount - 1 gives "unknown unit".
    return type >= 0 && type < kTypeCount ? names[type] : "unknown unit";
}

// reached_ starts all false, one entry per cell, row by row. explored_ is cleared only when the
// step budget runs out.
LevelCheck::LevelCheck(const LevelFileData& data, long stepBudget)
    : reached_(static_cast<std::size_t>(kColumns * kRows), false), stepBudget_(stepBudget)
{
    CheckRules(data);
    if (!mapUsable_)
        return;
    ExploreReach(data);
    if (explored_)
        CheckEnemies(data);
}

void LevelCheck::Problem(const char* key, const char* text, std::vector<std::string> values, std::int32_t unitType)
{
    // The values fill %1%, %2%, ... in order; they are read here before being moved into the
    // finding, so these two lines must stay in this order.
    Zubo::Strings::TextFormat line(text);
    for (const std::string& value : values)
        line = std::move(line).Arg(value);
    problems_.push_back(line.Str());
    findings_.push_back({key, text, std::move(values), unitType});
}

bool LevelCheck::Reached(std::int32_t column, std::int32_t row) const
{
    // Cells outside the map count as not reached, so callers may pass cells that spill over an
    // edge.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return false;
    return reached_[static_cast<std::size_t>(row * kColumns + column)];
}

void LevelCheck::CheckRules(const LevelFileData& data)
{
    // A wrong size stops every later check, because the cell lookups and the reach pass index by
    // kColumns x kRows; mapUsable_ stays false.
    if (data.width != kColumns || data.height != kRows ||
        data.cells.size() != static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height))
    {
        Problem("Check.MapSize", "the map is %1% x %2% tiles; a level is one screen of 40 x 30",
                {std::to_string(data.width), std::to_string(data.height)});
        return;
    }
    mapUsable_ = true;
    auto cell = [&data](std::int32_t column, std::int32_t row) {
        return data.cells[static_cast<std::size_t>(row * data.width + column)];
    };
    // Only the left and right columns are tested; their empty or shadow rows are reported as
    // ranges such as "0-2, 7".
    for (const std::int32_t column : {0, kColumns - 1})
    {
        std::vector<std::int32_t> open;
        for (std::int32_t row = 0; row < kRows; ++row)
            if (cell(column, row) == kFeldEmpty || IsShadow(cell(column, row)))
                open.push_back(row);
        if (!open.empty())
            Problem("Check.BorderOpen", "the border column %1% stops every unit but is drawn open in rows %2%",
                    {std::to_string(column), Ranges(open)});
    }

    // A level with the map but no units, used only to create units by type and to ask which cells
    // stop them.
    HeadlessContext context;
    Level level(context);
    LevelFileData map = data;
    map.units.clear();
    level.Apply(map);

    int players = 0;
    int enemies = 0;
    for (std::size_t i = 0; i < data.units.size(); ++i)
    {
        const UnitRecord& record = data.units[i];
        std::unique_ptr<Unit> unit = level.CreateUnit(record.type);
        // Each finding about the unit names it by number, kind and place.
        const auto unitProblem = [&](const char* key, const char* text, std::string more = {}) {
            std::vector<std::string> values{std::to_string(i + 1), UnitTypeName(record.type),
                                            Position(record.x, record.y)};
            if (!more.empty())
                values.push_back(std::move(more));
            Problem(key, text, std::move(values), record.type);
        };
        // CreateUnit gives nothing for an unknown type, and such a unit counts as neither player
        // nor enemy.
        if (!unit)
        {
            unitProblem("Check.UnknownType", "unit %1% (%2% at %3%) has the unknown type %4%",
                        std::to_string(record.type));
            continue;
        }
        // Players are counted by record type, enemies by the created unit's enemy flag.
        players += record.type == kTypePippet;
        enemies += unit->enemy;
        // An off-grid unit is reported but still checked for place and for being stuck.
        if (record.x % kTile != 0 || record.y % kTile != 0)
            unitProblem("Check.UnitOffGrid", "unit %1% (%2% at %3%) is off the 20-pixel grid");
        const Box& box = unit->mapBox;
        // The map box is relative to the unit's position: sideways it must clear both border
        // columns, and vertically it need only lie inside the map. A unit outside skips the stuck
        // test, whose cell loop would leave the map.
        if (record.x + box.left < kTile || record.x + box.right > kWidthPixels - kTile || record.y + box.top < 0 ||
            record.y + box.bottom > kHeightPixels)
        {
            unitProblem("Check.UnitOutside", "unit %1% (%2% at %3%) lies outside the map or in a border column");
            continue;
        }
        unit->x = record.x;
        unit->y = record.y;
        bool stuck = false;
        // Every cell under the map box (right and bottom exclusive) is asked whether it stops the
        // unit moving left; the || stops asking once one does.
        for (std::int32_t row = unit->MapTop() / kTile; row <= (unit->MapBottom() - 1) / kTile; ++row)
            for (std::int32_t column = unit->MapLeft() / kTile; column <= (unit->MapRight() - 1) / kTile; ++column)
                stuck = stuck || level.CellBlocks(*unit, column, row, kDirLeft);
        if (stuck)
            unitProblem("Check.UnitStuck", "unit %1% (%2% at %3%) sits inside a tile that stops it");
    }
    if (players != 1)
        Problem("Check.Players", "the level has %1% players; it needs exactly one", {std::to_string(players)});
    if (enemies == 0)
        Problem("Check.NoEnemy", "the level has no enemy");

    // The keys and texts for one kind of start point, with the side in pixels of the square it
    // covers from its top-left corner.
    struct PointKind
    {
        const char* offGridKey;
        const char* offGrid;
        const char* outsideKey;
        const char* outside;
        std::int32_t size;
    };
    const auto checkPoint = [this](const LevelPoint& point, const PointKind& kind) {
        if (point.x % kTile != 0 || point.y % kTile != 0)
            Problem(kind.offGridKey, kind.offGrid, {Position(point.x, point.y)});
        // Both tests run, so one point can get both findings.
        if (point.x < kTile || point.x + kind.size > kWidthPixels - kTile || point.y < 0 ||
            point.y + kind.size > kHeightPixels)
            Problem(kind.outsideKey, kind.outside, {Position(point.x, point.y)});
    };
    const PointKind extra{"Check.ItemStartOffGrid", "the extra-item start at %1% is off the 20-pixel grid",
                          "Check.ItemStartOutside",
                          "the extra-item start at %1% lies outside the map or in a border column", 40};
    const PointKind flash{"Check.FlashStartOffGrid", "the flash-bubble start at %1% is off the 20-pixel grid",
                          "Check.FlashStartOutside",
                          "the flash-bubble start at %1% lies outside the map or in a border column", 64};
    for (const LevelPoint& point : data.extraStarts)
        checkPoint(point, extra);
    for (const LevelPoint& point : data.flashStarts)
        checkPoint(point, flash);
}

void LevelCheck::ExploreReach(const LevelFileData& data)
{
    // The first player record is the start. With none, or with a start whose 40-pixel box is
    // outside the map or in a border column, nothing is explored and reached_ stays all false.
    const auto start = std::find_if(data.units.begin(), data.units.end(),
                                    [](const UnitRecord& unit) { return unit.type == kTypePippet; });
    if (start == data.units.end() || start->x < kTile || start->x + 40 > kWidthPixels - kTile || start->y < 0 ||
        start->y + 40 > kHeightPixels)
        return;
    PlayerProbe probe(data, reached_);
    FloorMap floors;
    // Landings still to explore, first in, first out; a landing on a floor already walked is
    // caught when it is taken out.
    std::deque<Landing> open;
    {
        probe.Place(start->x, start->y);
        Landing landing{};
        // A start that has not settled within Place's steps is followed as it falls with no keys.
        if (probe.Player().onGround)
            open.push_back({probe.Player().x, probe.Player().y});
        else if (FollowUntilLanded(probe, [](int) { return std::uint8_t{0}; }, 0, landing))
            open.push_back(landing);
        else
            Problem("Check.NeverLands", "the player falls from its start and never lands");
    }
    while (!open.empty())
    {
        // The budget is tested before each floor and before each jump, against the steps of all
        // runs so far.
        if (probe.Steps() > stepBudget_)
            break;
        const Landing at = open.front();
        open.pop_front();
        if (floors.Contains(at.x, at.y))
            continue;
        // Walk to both ends of the floor; walking off an end falls to another.
        Floor floor{at.x, at.x};
        for (const std::uint8_t key : {kLeftKey, kRightKey})
        {
            Unit& p = probe.Place(at.x, at.y);
            std::int32_t last = p.x;
            int still = 0;
            // The walk stops after kMaxWalkSteps or when x has not changed for three steps in a
            // row, as against a wall.
            for (int step = 0; step < kMaxWalkSteps && still < 3; ++step)
            {
                probe.Step(key);
                // On walking off an end, the fall is followed with the same key held, its landing
                // is queued, and this direction ends.
                if (!p.onGround)
                {
                    Landing landing{};
                    if (FollowUntilLanded(probe, [key](int) { return key; }, 0, landing))
                        open.push_back(landing);
                    break;
                }
                floor.left = std::min(floor.left, p.x);
                floor.right = std::max(floor.right, p.x);
                still = p.x == last ? still + 1 : 0;
                last = p.x;
            }
        }
        // The floor is filed under the landing's y, so later landings within its span at that y
        // are skipped.
        floors.Add(at.y, floor);
        // Every kind of jump from along the floor.
        std::vector<std::int32_t> launches;
        // Launch points lie every kLaunchSpacing pixels from the left end, then at the right end:
        // a floor from 100 to 150 gives 100, 120, 140 and 150, and a floor of one point gives only
        // that point.
        for (std::int32_t x = floor.left; x < floor.right; x += kLaunchSpacing)
            launches.push_back(x);
        launches.push_back(floor.right);
        for (const std::int32_t x : launches)
            for (const JumpPlan& plan : kJumpPlans)
            {
                // This break leaves only the plans of one launch; each later launch breaks at
                // once, and the while loop stops at its own test.
                if (probe.Steps() > stepBudget_)
                    break;
                Unit& p = probe.Place(x, at.y);
                // A launch point where the player does not stand after settling gives no jump.
                if (!p.onGround)
                    continue;
                Landing landing{};
                if (FollowUntilLanded(probe, [&plan](int step) { return PlanKeys(plan, step); }, 0, landing) &&
                    !floors.Contains(landing.x, landing.y))
                    open.push_back(landing);
            }
    }
    floorCount_ = floors.Count();
    // Past the budget the reach is incomplete, so explored_ is cleared and CheckEnemies does not
    // run on it.
    if (probe.Steps() > stepBudget_)
    {
        Problem("Check.TooManyFloors", "the map has too many floors to find where the player can get");
        explored_ = false;
    }
}

void LevelCheck::CheckEnemies(const LevelFileData& data)
{
    HeadlessContext context;
    Level level(context);
    LevelFileData map = data;
    map.units.clear();
    level.Apply(map);
    // Rows wrap into 0 to kRows - 1 so that ranges can cross the top and bottom; the callers'
    // bounds keep columns inside.
    auto blocks = [&level](const Unit& unit, std::int32_t column, std::int32_t row, int direction) {
        // Enemies pass the top and bottom rows: rows wrap around.
        row = ((row % kRows) + kRows) % kRows;
        return level.CellBlocks(unit, column, row, direction);
    };
    // Whether any cell of the range is in the reach.
    auto anyReached = [this](const std::vector<std::pair<std::int32_t, std::int32_t>>& cells) {
        return std::any_of(cells.begin(), cells.end(), [this](const auto& c) { return Reached(c.first, c.second); });
    };

    for (std::size_t i = 0; i < data.units.size(); ++i)
    {
        const UnitRecord& record = data.units[i];
        std::unique_ptr<Unit> unit = level.CreateUnit(record.type);
        if (!unit || !unit->enemy)
            continue;
        unit->x = record.x;
        unit->y = record.y;
        // Body size in whole cells, rounded up: with kTile 20, a map box 30 pixels wide takes 2
        // columns.
        const std::int32_t columns = (unit->mapBox.right - unit->mapBox.left + kTile - 1) / kTile;
        const std::int32_t rows = (unit->mapBox.bottom - unit->mapBox.top + kTile - 1) / kTile;
        const std::int32_t column0 = unit->MapLeft() / kTile;
        const std::int32_t row0 = unit->MapTop() / kTile;
        // Units outside the map or in a border column are left to the rule findings.
        if (column0 < 1 || column0 + columns > kColumns - 1 || row0 < 0 || row0 + rows > kRows)
            continue; // reported by the file rules
        std::vector<std::pair<std::int32_t, std::int32_t>> range;
        // True when no cell of a body whose top-left cell is (column, row) stops the unit.
        auto fits = [&](std::int32_t column, std::int32_t row) {
            for (std::int32_t r = row; r < row + rows; ++r)
                for (std::int32_t c = column; c < column + columns; ++c)
                    if (blocks(*unit, c, r, kDirLeft))
                        return false;
            return true;
        };
        // Adds the cells of a body at (column, row) to the range, with rows wrapped.
        auto addBody = [&](std::int32_t column, std::int32_t row) {
            for (std::int32_t r = row; r < row + rows; ++r)
                for (std::int32_t c = column; c < column + columns; ++c)
                    range.emplace_back(c, ((r % kRows) + kRows) % kRows);
        };
        switch (record.type)
        {
        case kTypeAufzieh:
        case kTypeThing:
        {
            // Falls to a floor, then walks it from end to end.
            std::int32_t row = row0;
            // True when some cell just under the body stops downward movement.
            auto standing = [&](std::int32_t column, std::int32_t r) {
                for (std::int32_t c = column; c < column + columns; ++c)
                    if (blocks(*unit, c, r + rows, kDirDown))
                        return true;
                return false;
            };
            // The body falls one row at a time with wrapping, for at most kRows rows; a body that
            // never stands ends back at row0.
            for (int fallen = 0; fallen < kRows && !standing(column0, row); ++fallen)
                row = (row + 1) % kRows;
            addBody(column0, row);
            // The walk goes one column at a time each way while the body fits, and the bounds keep
            // it clear of both border columns. A position with no floor under it is still added,
            // then the walk stops.
            for (const int step : {-1, 1})
                for (std::int32_t c = column0 + step; c >= 1 && c + columns <= kColumns - 1; c += step)
                {
                    if (!fits(c, row))
                        break;
                    addBody(c, row);
                    if (!standing(c, row))
                        break;
                }
            break;
        }
        case kTypeBat:
        {
            // Up and down its column until something stops it.
            addBody(column0, row0);
            // At most kRows rows each way; r itself is not wrapped, but fits and addBody wrap it.
            for (const int step : {-1, 1})
                for (std::int32_t r = row0 + step, n = 0; n < kRows && fits(column0, r); r += step, ++n)
                    addBody(column0, r);
            break;
        }
        case kTypeBird:
        {
            // Anywhere in the open space around it.
            std::vector<bool> seen(static_cast<std::size_t>(kColumns * kRows), false);
            // A breadth-first fill over the top-left cells where the body fits; seen marks them,
            // and the start is taken without a fits test.
            std::deque<std::pair<std::int32_t, std::int32_t>> todo{{column0, row0}};
            seen[static_cast<std::size_t>(row0 * kColumns + column0)] = true;
            while (!todo.empty())
            {
                const auto [c, r] = todo.front();
                todo.pop_front();
                addBody(c, r);
                for (const auto& [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                {
                    const std::int32_t nc = c + dc;
                    const std::int32_t nr = ((r + dr) % kRows + kRows) % kRows;
                    if (nc < 1 || nc + columns > kColumns - 1 || seen[static_cast<std::size_t>(nr * kColumns + nc)] ||
                        !fits(nc, nr))
                        continue;
                    seen[static_cast<std::size_t>(nr * kColumns + nc)] = true;
                    todo.emplace_back(nc, nr);
                }
            }
            break;
        }
        default:
        {
            // The boss: its body sweeps a circle around where it was placed.
            for (int degrees = 0; degrees < 360; degrees += 5)
            {
                const double radians = degrees * 3.14159265358979 / 180.0;
                const std::int32_t bx = record.x + static_cast<std::int32_t>(kBossCircle * std::cos(radians));
                const std::int32_t by = record.y + static_cast<std::int32_t>(kBossCircle * std::sin(radians));
                for (std::int32_t y = std::max(0, by); y < std::min(kHeightPixels, by + kBossSize); y += kTile)
                    for (std::int32_t x = std::max(0, bx); x < std::min(kWidthPixels, bx + kBossSize); x += kTile)
                        range.emplace_back(x / kTile, y / kTile);
            }
            addBody(column0, row0);
            break;
        }
        }
        // The enemy is reachable when any cell of its range was reached.
        if (!anyReached(range))
            Problem("Check.Unreachable", "unit %1% (%2% at %3%) cannot be reached from the player's start",
                    {std::to_string(i + 1), UnitTypeName(record.type), Position(record.x, record.y)}, record.type);
    }

    for (const LevelPoint& point : data.extraStarts)
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> cells;
        // The start's 40-pixel square, clamped at the right and bottom of the map; Reached answers
        // false for cells off the left or top.
        for (std::int32_t row = point.y / kTile; row <= std::min(kRows - 1, (point.y + 39) / kTile); ++row)
            for (std::int32_t column = point.x / kTile; column <= std::min(kColumns - 1, (point.x + 39) / kTile);
                 ++column)
                cells.emplace_back(column, row);
        if (!anyReached(cells))
            Problem("Check.ItemStartUnreachable", "the extra-item start at %1% cannot be reached by the player",
                    {Position(point.x, point.y)});
    }
}

} // namespace Pippet2
