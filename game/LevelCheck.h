#pragma once
// Checks a level before it ships: the file rules every level obeys and
// whether the player can get to every enemy.
//
// File rules: a 40 x 30 map; both border columns are walls in every row
// (they stop units whatever they hold, so they are drawn as what they are);
// exactly one player and at least one enemy; every unit and start point on
// the 20-pixel grid, inside the map and clear of the border columns, and no
// unit stuck inside a tile that stops it.
//
// Reachability runs the real player on the map: from its start it walks each
// floor to both ends and tries a set of jumps (full and short, straight and
// steered, steered late) from every 20 pixels of it, follows each fall
// (through the vertical wrap too) to where it lands, and repeats from every
// new floor. The cells its body passed through are the reach. An enemy is
// reachable when its range meets the reach: the floor a walker or spring
// creature lands and walks on, the column a bat flies in, the open space a
// bird bounces about in, the circle the boss flies on.
#include <cstdint>
#include <string>
#include <vector>

#include "game/LevelFile.h"

namespace Pippet2
{

class LevelCheck
{
public:
    static constexpr std::int32_t kColumns = LevelFileData::kDefaultWidth;
    static constexpr std::int32_t kRows = LevelFileData::kDefaultHeight;

    // A map with so many floors that exploring them would take more steps
    // of the player than this is refused rather than explored at length
    // (a shipped level takes well under a tenth of it).
    static constexpr long kDefaultStepBudget = 1000000;

    explicit LevelCheck(const LevelFileData& data, long stepBudget = kDefaultStepBudget);

    // A problem as its kind and the values it names, so that it can be put
    // in other words: `key` names the kind, `text` is the English form with
    // %1%, %2%, ... standing for the values. A finding about a unit has that
    // unit's type in `unitType` (else -1) and its English name as value 2.
    struct Finding
    {
        const char* key;
        const char* text;
        std::vector<std::string> values;
        std::int32_t unitType = -1;
    };

    // One line per problem in English; empty when the level passes.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The same problems in the same order.
    const std::vector<Finding>& Findings() const { return findings_; }
    bool Passed() const { return problems_.empty(); }
    // Whether the player's body can get into the cell (column, row).
    bool Reached(std::int32_t column, std::int32_t row) const;
    // How many distinct floors the player can stand on.
    std::size_t FloorCount() const { return floorCount_; }

private:
    void CheckRules(const LevelFileData& data);
    void ExploreReach(const LevelFileData& data);
    void CheckEnemies(const LevelFileData& data);
    void Problem(const char* key, const char* text, std::vector<std::string> values = {},
                 std::int32_t unitType = -1);

    std::vector<std::string> problems_;
    std::vector<Finding> findings_;
    std::vector<bool> reached_; // kColumns x kRows, row by row
    std::size_t floorCount_ = 0;
    long stepBudget_;
    bool mapUsable_ = false;
    bool explored_ = true;
};

// The unit type's name as levels and messages use it ("player", "walker" ...).
const char* UnitTypeName(std::int32_t type);

} // namespace Pippet2
