// The level check: the file rules every shipped level obeys, and whether the
// player can get to every enemy with its real walking and jumping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/LevelCheck.h"

namespace
{

using namespace GameTest;

// The room (walls, a floor with its top at row 28) with the player standing
// at the left and a walker on the floor at the right.
LevelFileData SoundLevel()
{
    LevelFileData data = Room();
    data.units = {{kTypePippet, 40, 520, 0, 0}, {kTypeAufzieh, 700, 520, 0, 0}};
    return data;
}

void Row(LevelFileData& data, std::int32_t row, std::int32_t first, std::int32_t last, std::int32_t value)
{
    for (std::int32_t column = first; column <= last; ++column)
        SetCell(data, column, row, value);
}

// The problems as one text, for matching and for the failure message.
std::string Problems(const LevelFileData& data)
{
    const LevelCheck check(data);
    std::string text;
    for (const std::string& problem : check.Problems())
        text += problem + "\n";
    return text;
}

TEST(LevelCheck, ASoundLevelPasses)
{
    const LevelCheck check(SoundLevel());
    EXPECT_TRUE(check.Passed()) << Problems(SoundLevel());
    EXPECT_EQ(check.FloorCount(), 1u);
    EXPECT_TRUE(check.Reached(35, 27));
    EXPECT_FALSE(check.Reached(20, 5)); // above a full jump
}

TEST(LevelCheck, ExploringHasABudget)
{
    const std::string problems = [] {
        const LevelCheck check(SoundLevel(), 100);
        return check.Problems().empty() ? std::string() : check.Problems().front();
    }();
    EXPECT_EQ(problems, "the map has too many floors to find where the player can get");
}

TEST(LevelCheck, FileRules)
{
    struct Case
    {
        const char* name;
        void (*change)(LevelFileData&);
        const char* expected;
    };
    const Case cases[] = {
        {"second player", [](LevelFileData& d) { d.units.push_back({kTypePippet, 100, 520, 0, 0}); },
         "the level has 2 players"},
        {"no player", [](LevelFileData& d) { d.units.erase(d.units.begin()); }, "the level has 0 players"},
        {"no enemy", [](LevelFileData& d) { d.units.pop_back(); }, "the level has no enemy"},
        {"off the grid", [](LevelFileData& d) { d.units[1].x = 705; }, "unit 2 (walker at 705, 520) is off the 20-pixel grid"},
        {"in a border column", [](LevelFileData& d) { d.units[1].x = 760; },
         "unit 2 (walker at 760, 520) lies outside the map or in a border column"},
        {"below the map", [](LevelFileData& d) { d.units[1].y = 580; }, "lies outside the map"},
        {"inside a wall", [](LevelFileData& d) { d.units[1].y = 540; },
         "unit 2 (walker at 700, 540) sits inside a tile that stops it"},
        {"unknown type", [](LevelFileData& d) { d.units.push_back({99, 100, 100, 0, 0}); },
         "unit 3 (unknown unit at 100, 100) has the unknown type 99"},
        {"open border", [](LevelFileData& d) { Row(d, 3, 39, 39, kFeldEmpty), Row(d, 4, 39, 39, kFeldEmpty); },
         "the border column 39 stops every unit but is drawn open in rows 3-4"},
        {"shadow in the border", [](LevelFileData& d) { SetCell(d, 0, 7, kFeldShadowFirst); }, "column 0"},
        {"extra start off the grid", [](LevelFileData& d) { d.extraStarts.push_back({101, 520}); },
         "the extra-item start at 101, 520 is off the 20-pixel grid"},
        {"flash start in the wall", [](LevelFileData& d) { d.flashStarts.push_back({740, 100}); },
         "the flash-bubble start at 740, 100 lies outside the map or in a border column"},
        {"not one screen", [](LevelFileData& d) { d.width = 20, d.cells.resize(20 * 30); },
         "the map is 20 x 30 tiles"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelFileData data = SoundLevel();
        c.change(data);
        const std::string problems = Problems(data);
        EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
    }
}

TEST(LevelCheck, AJumpReachesFiveRowsUpButNotEight)
{
    // Ledges five and eight rows above the floor, each with a walker. (Seven
    // rows up, a jump's top still comes within a shot of a walker's feet.)
    LevelFileData data = SoundLevel();
    Row(data, 23, 5, 12, kFeldPlatform1);
    Row(data, 20, 25, 32, kFeldPlatform1);
    data.units.push_back({kTypeAufzieh, 160, 420, 0, 0});
    data.units.push_back({kTypeAufzieh, 560, 360, 0, 0});
    const std::string problems = Problems(data);
    EXPECT_EQ(problems.find("walker at 160, 420"), std::string::npos) << problems;
    EXPECT_NE(problems.find("unit 4 (walker at 560, 360) cannot be reached from the player's start"),
              std::string::npos)
        << problems;
    // A ledge in between makes it a climb.
    Row(data, 24, 20, 24, kFeldThin);
    EXPECT_TRUE(LevelCheck(data).Passed()) << Problems(data);
}

TEST(LevelCheck, SealedRoomsAndTheWrapAround)
{
    // A brick room on the right: a walker and a bird inside, a ledge for an
    // extra item on its roof.
    LevelFileData data = SoundLevel();
    data.units.pop_back();
    for (std::int32_t row = 14; row <= 27; ++row)
        Row(data, row, 24, 24, kFeldSolid);
    Row(data, 14, 24, 38, kFeldSolid);
    data.units.push_back({kTypeAufzieh, 640, 520, 0, 0});
    data.units.push_back({kTypeBird, 640, 400, 0, 0});
    data.extraStarts.push_back({640, 240});
    const std::string sealed = Problems(data);
    EXPECT_NE(sealed.find("unit 2 (walker at 640, 520) cannot be reached"), std::string::npos) << sealed;
    EXPECT_NE(sealed.find("unit 3 (bird at 640, 400) cannot be reached"), std::string::npos) << sealed;
    EXPECT_NE(sealed.find("the extra-item start at 640, 240 cannot be reached by the player"), std::string::npos)
        << sealed;

    // A hole through the floor outside the room, and one through the room's
    // roof: falling through the floor drops the player in from the top, onto
    // the roof (where the item is) and into the room.
    Row(data, 28, 10, 12, kFeldEmpty);
    Row(data, 29, 10, 12, kFeldEmpty);
    Row(data, 14, 30, 32, kFeldEmpty);
    Row(data, 8, 8, 36, kFeldThin);
    Row(data, 8, 28, 34, kFeldEmpty);
    EXPECT_TRUE(LevelCheck(data).Passed()) << Problems(data);
}

} // namespace
