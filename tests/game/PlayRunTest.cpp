// A run of the game: diamonds, lives and levels, the boss's bar, copies; and
// recorded runs played back through the same run.
#include <gtest/gtest.h>

#include <unistd.h>

#include "AppRig.h"
#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/PlayRun.h"
#include "game/Replay.h"
#include "game/ReplayRun.h"
#include "game/Unit.h"
#include "game/states/CGSGame.h"
#include "platform/keys.h"

namespace
{

using namespace Pippet2;
using AppTest::RoomLevel;

// Each test gets a folder under the temporary directory named by process id, a headless context
// and a run whose level numbers resolve to files in that folder, and the folder is deleted when
// the test ends.
class RunTest : public ::testing::Test
{
protected:
    RunTest() : folder(std::filesystem::temp_directory_path() / ("corvanta-run-" + std::to_string(::getpid()))) {}
    ~RunTest() override { std::filesystem::remove_all(folder); }

    std::string Path(std::int32_t n) const { return (folder / ("level" + std::to_string(n) + ".dat")).string(); }
    void Write(std::int32_t n, const std::string& units) { AppTest::WriteLevelFile(Path(n), RoomLevel(units)); }

    std::filesystem::path folder;
    HeadlessContext context;
    // The run is declared after folder and context, so both are already built when it is
    // constructed and when its path lambda calls Path.
    PlayRun run{context, [this](std::int32_t n) { return Path(n); }};
};

// The player at the left and a walker that comes for it.
constexpr const char* kDeadly = "0 100 520 0 0\n1 300 520 0 0\n";
// The player and the boss.
constexpr const char* kBoss = "0 100 520 0 0\n13 500 200 0 0\n";

TEST(PlayRunDiamonds, OnlyDiamondsOneToSevenCount)
{
    // The cases show the rule: only "Diamond." followed by a digit from 1 to 7 counts, any text
    // after the digits is ignored ("Diamond.3x" gives 3), case matters, and a number too large to
    // fit gives 0.
    const struct
    {
        const char* prize;
        int number;
    } cases[] = {
        {"Diamond.1", 1}, {"Diamond.7", 7},   {"Diamond.8", 0},     {"Diamond.0", 0},  {"Diamond.12", 0},
        {"Diamond", 0},   {"Diamond.", 0},    {"Fruit.Melon", 0},   {"Diamond.3x", 3}, {"", 0},
        {"diamond.3", 0}, {"Diamond.99999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayRun::DiamondNumber(c.prize), c.number) << c.prize;
}

TEST_F(RunTest, LivesLevelsAndTheEndsOfARun)
{
    // Level 1 puts its walker high up at y 100, away from the player's floor, while level 2 is the
    // deadly room.
    Write(1, "0 100 520 0 0\n1 700 100 0 0\n");
    Write(2, kDeadly);
    std::vector<bool> started;
    run.onLevelStarted = [&](bool boss) { started.push_back(boss); };
    std::vector<std::int32_t> livesAtDeath;
    const Unit* playerAtDeath = nullptr;
    run.onEvent = [&](const LevelEvent& event) {
        if (event.type != kLevelPlayerDied)
            return;
        livesAtDeath.push_back(run.Lives());
        playerAtDeath = run.GetLevel().Player();
    };
    run.Begin(1);
    EXPECT_EQ(run.LevelNumber(), 1);
    // Skipping starts level 2 at once and calls onLevelStarted a second time, so both non-boss
    // starts are recorded before the loop begins.
    run.SkipLevel();
    EXPECT_EQ(run.LevelNumber(), 2);
    EXPECT_EQ(started, (std::vector<bool>{false, false}));

    const Unit* player = run.GetLevel().Player();
    // The cap of 3000 updates of 0.1 s keeps the test finite if the walker never reaches the
    // player.
    for (int i = 0; i < 3000 && run.GetEnd() == PlayRun::End::None; ++i)
    {
        run.Update(0.1f);
        if (playerAtDeath)
        {
            // The death is taken in after the level's update: the level was
            // not reloaded from inside it.
            EXPECT_EQ(playerAtDeath, player);
            playerAtDeath = nullptr;
            player = run.GetLevel().Player();
        }
    }
    EXPECT_EQ(run.GetEnd(), PlayRun::End::GameOver);
    // The lives read inside each death event are 3, 2 and 1, so the life is taken only after the
    // event has been sent.
    EXPECT_EQ(livesAtDeath, (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(run.Lives(), 0);
    EXPECT_EQ(started.size(), 4u); // level 1, level 2 and two retries
    run.Update(0.1f);              // an ended run stands still

    // Past the last level file the run is complete.
    run.Begin(2);
    // Begin resets the lives to the starting count even after a game over.
    EXPECT_EQ(run.Lives(), PlayRun::kStartLives);
    run.SkipLevel();
    EXPECT_EQ(run.GetEnd(), PlayRun::End::Complete);
    // The level number still advances to 3 though no file exists for it, and the run ends as
    // Complete instead of failing.
    EXPECT_EQ(run.LevelNumber(), 3);
}

TEST_F(RunTest, TheBossBarFollowsTheBossUntilItLeaves)
{
    Write(1, kBoss);
    bool boss = false;
    run.onLevelStarted = [&](bool b) { boss = b; };
    run.Begin(1);
    ASSERT_TRUE(boss);
    ASSERT_NE(run.Boss(), nullptr);
    EXPECT_EQ(context.SoundCount("Boss.Laugh"), 1);
    // The bar scales with hit points over the boss's full 30: 15 gives 395 of 790, 1 gives 26
    // (790/30 is about 26.3, cut down), and zero or negative hit points give an empty bar.
    EXPECT_EQ(run.BossFullHitPoints(), 30);
    EXPECT_EQ(run.BossBarWidth(790), 790);
    Unit* pumpkin = nullptr;
    for (const auto& unit : run.GetLevel().Units())
        if (unit->type == kTypePumpkin)
            pumpkin = unit.get();
    ASSERT_EQ(pumpkin, run.Boss());
    for (auto [hitPoints, width] : {std::pair{15, 395}, {1, 26}, {0, 0}, {-4, 0}})
    {
        pumpkin->hitPoints = hitPoints;
        EXPECT_EQ(run.BossBarWidth(790), width) << hitPoints;
    }
    // Removing the boss through the level's event clears the run's boss pointer and empties the
    // bar, even though the pumpkin object still exists.
    run.GetLevel().Emit(LevelEvent{kLevelUnitRemoved, 0, {}, pumpkin});
    EXPECT_EQ(run.Boss(), nullptr);
    EXPECT_EQ(run.BossBarWidth(790), 0);

    // Diamonds and score come from the level's events.
    run.GetLevel().Emit(LevelEvent{kLevelBonusCollected, 0, "Diamond.3", nullptr});
    run.GetLevel().Emit(LevelEvent{kLevelBonusCollected, 0, "Diamond.8", nullptr});
    run.GetLevel().Emit(LevelEvent{kLevelScore, 250, {}, nullptr});
    // Diamond 8 is outside 1 to 7 and is ignored by the run, as DiamondNumber gives it 0.
    EXPECT_TRUE(run.HasDiamond(3));
    EXPECT_FALSE(run.HasDiamond(8));
    EXPECT_EQ(run.Score(), 250);
}

TEST_F(RunTest, ACopyTakesTheMapButNoUnits)
{
    Write(1, kBoss);
    run.Begin(1);
    run.GetLevel().Emit(LevelEvent{kLevelScore, 120, {}, nullptr});
    run.GetLevel().cameraX = 7.0f;
    // The copy is built without a path function; it only takes state from the source.
    PlayRun copy(context);
    copy.CopyFrom(run);
    EXPECT_EQ(copy.Score(), 120);
    EXPECT_EQ(copy.Lives(), run.Lives());
    // CopyFrom carries score, lives, camera and map but no units, so the copy has no boss either.
    EXPECT_TRUE(copy.GetLevel().Units().empty());
    EXPECT_EQ(copy.Boss(), nullptr);
    EXPECT_EQ(copy.GetLevel().cameraX, 7.0f);
    LevelFileData map = run.GetLevel().Content();
    map.units.clear();
    // The expected map is the source's content with its units removed; the source keeps its own
    // units, which the next check confirms.
    EXPECT_EQ(copy.GetLevel().Content(), map);
    EXPECT_FALSE(run.GetLevel().Units().empty());
}

TEST(ReplayRunUntil, NamesAndNumbers)
{
    // Only the lower-case names and the digit "3" parse: cleared is 2, died and "3" are 3,
    // gameover is 6, complete is 7; empty text, other case and "4" give -1.
    for (auto [text, until] : {std::pair{"cleared", 2}, {"died", 3}, {"3", 3}, {"gameover", 6}, {"complete", 7},
                               {"", -1}, {"Cleared", -1}, {"4", -1}})
        EXPECT_EQ(ReplayRun::ParseUntil(text), until) << text;
}

TEST_F(RunTest, AReplayStopsAtTheEventAskedFor)
{
    Write(1, kDeadly);
    InputRecording idle;
    for (int i = 0; i < 400; ++i)
        idle.Add(0.1f, 0);
    // The outcome is set to a death, so playing to the end reaches what the recording expects.
    idle.outcome = kLevelPlayerDied;
    const struct
    {
        std::int32_t until;
        bool reached;
        std::int32_t lives;
    } cases[] = {
        {ReplayRun::kUntilDied, true, 3}, // stopped before the life is taken
        {ReplayRun::kUntilGameOver, true, 0},
        {ReplayRun::kUntilCleared, false, 0},
        {ReplayRun::kUntilComplete, false, 0},
        {ReplayRun::kUntilEnd, true, 0}, // ends as recorded: a death, no score
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.until);
        // A fresh context for each case keeps sounds and state from one replay out of the next.
        HeadlessContext fresh;
        ReplayRun replay(fresh, idle, [this](std::int32_t n) { return Path(n); });
        ASSERT_TRUE(replay.Begin(1));
        const ReplayResult result = replay.Play(c.until);
        EXPECT_EQ(result.reachedExpected, c.reached);
        EXPECT_EQ(replay.Run().Lives(), c.lives);
        EXPECT_EQ(result.lastEvent, kLevelPlayerDied);
    }
    // A fixed number of updates, and a level without units plays nothing.
    HeadlessContext fresh;
    ReplayRun replay(fresh, idle, [this](std::int32_t n) { return Path(n); });
    ASSERT_TRUE(replay.Begin(1));
    // The second argument caps the replay at 25 updates, whatever the stop event.
    EXPECT_EQ(replay.Play(ReplayRun::kUntilEnd, 25).frames, 25u);
    // No level 9 file exists, so Begin fails and Play then runs no frames.
    EXPECT_FALSE(replay.Begin(9));
    EXPECT_EQ(replay.Play().frames, 0u);
}

// A run played live in the game, with the keys of the player, recorded and
// played back: the same units in the same places, the same score and lives.
TEST(RecordedRun, PlaysBackAsItWasPlayed)
{
    AppTest::AppRig rig;
    rig.WriteLevel(1, RoomLevel("0 100 520 0 0\n1 500 520 0 0\n6 300 200 0 0\n"));
    rig.WriteLevel(2, RoomLevel(kDeadly));
    const std::string file = (rig.folder / "run.rpl").string();
    rig.app->SetRecordPath(file);
    ASSERT_TRUE(rig.Start());
    rig.Frame({25}); // P
    auto* game = rig.Top<CGSGame>();
    ASSERT_NE(game, nullptr);
    // Uneven frames, walking, jumping and firing.
    const std::vector<std::pair<std::set<int>, int>> script = {
        {{}, 140}, {{Platform::kKeySpace}, 3}, {{Platform::kKeyRight}, 40}, {{Platform::kKeyUp}, 12},
        {{Platform::kKeyLeft, Platform::kKeySpace}, 30}, {{}, 20}, {{Platform::kKeyRight, Platform::kKeyUp}, 60},
    };
    int frame = 0;
    for (const auto& [keys, frames] : script)
        for (int i = 0; i < frames; ++i, ++frame)
        {
            rig.input.held = keys;
            // Every third frame lasts 0.031 s and the rest 0.017 s, so the recording holds many
            // short runs of differing frame times.
            rig.Frame({}, frame % 3 == 0 ? 0.031f : 0.017f);
        }
    rig.input.held.clear();
    std::vector<std::int32_t> live;
    for (const auto& unit : game->Run()->GetLevel().Units())
        live.insert(live.end(), {unit->type, unit->x, unit->y});
    const std::int32_t score = game->Run()->Score();
    const std::int32_t level = game->Run()->LevelNumber();
    // The recording is written only when the program stops, so the file is read after this line.
    rig.Stop(); // the run ends with the program and is written
    ASSERT_FALSE(live.empty());

    InputRecording recording;
    ASSERT_TRUE(recording.LoadFile(file));
    // The recording holds exactly the scripted frames; the frame that pressed P adds none.
    EXPECT_EQ(recording.FrameCount(), static_cast<std::uint64_t>(frame));
    AppTest::AppRig replayRig;
    ASSERT_TRUE(replayRig.Start());
    // The replay runs in a second rig's context but reads the first rig's level files, so it
    // starts from the same levels the live run used.
    ReplayRun replay(replayRig.app->Context(), recording,
                     [&rig](std::int32_t n) { return rig.app->LevelPath(n); });
    ASSERT_TRUE(replay.Begin(recording.level));
    const ReplayResult result = replay.Play();
    EXPECT_TRUE(result.reachedExpected);
    std::vector<std::int32_t> replayed;
    for (const auto& unit : replay.Run().GetLevel().Units())
        replayed.insert(replayed.end(), {unit->type, unit->x, unit->y});
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(replay.Run().Score(), score);
    EXPECT_EQ(replay.Run().LevelNumber(), level);
}

} // namespace
