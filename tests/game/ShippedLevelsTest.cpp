// The levels the game ships with (content/levels) and the replay that clears
// each (content/replays): every level passes the level check, and its replay,
// played headless at full speed, clears it with the score it recorded, the
// same on every run. The run is whole: levels 1 to N without a gap, the last
// one the boss's, which the replay breaks apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/LevelCheck.h"
#include "game/LevelText.h"
#include "game/Replay.h"

namespace
{

using namespace GameTest;
namespace fs = std::filesystem;

const fs::path kContent = CORVANTA_CONTENT_DIR;

// The numbers of the level sources, in order.
std::vector<int> LevelNumbers()
{
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kContent / "levels", error))
        if (entry.path().extension() == ".txt")
            numbers.push_back(std::atoi(entry.path().stem().string().c_str()));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool ReadLevel(int number, LevelFileData& data)
{
    std::string error;
    const bool read = LevelFromTextFile((kContent / "levels" / (std::to_string(number) + ".txt")).string(), data, error);
    EXPECT_TRUE(read) << error;
    return read;
}

bool HasBoss(const LevelFileData& data)
{
    return std::any_of(data.units.begin(), data.units.end(),
                       [](const UnitRecord& unit) { return unit.type == kTypePumpkin; });
}

struct Played
{
    ReplayResult result;
    bool bossBroken = false;
};

// Plays the recording on the level as the game's replay player does.
Played Play(const std::string& levelBytes, const InputRecording& recording)
{
    HeadlessContext context;
    ReplaySession session(context, recording);
    Zubo::IO::MemoryStream file;
    file.Open(levelBytes.data(), static_cast<std::uint32_t>(levelBytes.size()), Zubo::IO::kModeRead);
    Played played;
    if (!session.Begin(file))
        return played;
    played.result = session.Run();
    // A broken boss leaves the level with no hit points; one knocked out by
    // a flash would have kept them.
    for (const auto& unit : session.GetLevel().Graveyard())
        played.bossBroken = played.bossBroken || (unit->type == kTypePumpkin && unit->hitPoints <= 0);
    return played;
}

class ShippedLevel : public testing::TestWithParam<int>
{
};

TEST_P(ShippedLevel, PassesTheCheckAndItsReplayClearsIt)
{
    const int number = GetParam();
    LevelFileData data;
    ASSERT_TRUE(ReadLevel(number, data));
    const LevelCheck check(data);
    for (const std::string& problem : check.Problems())
        ADD_FAILURE() << "level " << number << ": " << problem;

    InputRecording recording;
    const fs::path replay = kContent / "replays" / (std::to_string(number) + ".rpl");
    ASSERT_TRUE(recording.LoadFile(replay.string())) << "level " << number << " has no readable replay " << replay;
    EXPECT_EQ(recording.level, number);
    ASSERT_EQ(recording.outcome, kLevelCleared) << "the replay of level " << number << " was not recorded clearing it";

    const std::string bytes = FileBytes(data);
    const Played first = Play(bytes, recording);
    ASSERT_TRUE(first.result.loaded);
    EXPECT_EQ(first.result.lastEvent, kLevelCleared) << "the replay no longer clears level " << number;
    EXPECT_EQ(first.result.score, recording.score) << "level " << number << " scores differently from its replay";
    EXPECT_TRUE(first.result.reachedExpected) << "level " << number;
    if (HasBoss(data))
    {
        EXPECT_TRUE(first.bossBroken) << "the replay of level " << number << " does not break the boss";
    }

    const Played again = Play(bytes, recording);
    EXPECT_EQ(again.result.score, first.result.score) << "level " << number << " scores differently when replayed";
    EXPECT_EQ(again.result.frames, first.result.frames) << "level " << number;
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedLevel, testing::ValuesIn(LevelNumbers()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST(ShippedLevels, TheRunGoesFromLevelOneToTheBoss)
{
    const std::vector<int> numbers = LevelNumbers();
    ASSERT_FALSE(numbers.empty());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(i) + 1) << "the levels must be numbered 1 to N without a gap";
    // Clearing the last level ends the run: the next file has no units.
    LevelFileData last;
    ASSERT_TRUE(ReadLevel(numbers.back(), last));
    EXPECT_TRUE(HasBoss(last)) << "the last level holds the boss";
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    {
        LevelFileData data;
        ASSERT_TRUE(ReadLevel(numbers[i], data));
        EXPECT_FALSE(HasBoss(data)) << "level " << numbers[i] << " holds the boss before the last level";
    }
}

} // namespace
