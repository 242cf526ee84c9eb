// The running level: fixed steps, the level timers, the passes over the unit
// list, removal and the graveyard, timed items, and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameTestSupport.h"
#include "game/units/Collectible.h"
#include "game/units/Pippet.h"

namespace
{

using namespace GameTest;

// Adds nothing to LevelFixture; each case starts from Load() and drives the fixture's level,
// context and recorded events.
class Simulation : public LevelFixture
{
};

TEST_F(Simulation, AFrameRunsWholeStepsAndKeepsTheRest)
{
    Load();
    ProbeUnit& unit = AddProbe(100, 100);
    // 0.05 s holds two 0.02 s steps with 0.01 s over. ticks counts the two whole steps, while the
    // probe records three durations, the last being that 0.01 s remainder, which the accumulator
    // also keeps.
    level.Update(0.05f);
    EXPECT_EQ(unit.ticks, 2);
    ASSERT_EQ(unit.durations.size(), 3u);
    EXPECT_FLOAT_EQ(unit.durations[0], 0.02f);
    EXPECT_FLOAT_EQ(unit.durations[1], 0.02f);
    EXPECT_NEAR(unit.durations[2], 0.01f, 1e-6);
    EXPECT_NEAR(level.StepAccumulator(), 0.01f, 1e-6);
    // The next 0.01 s completes the step.
    level.Update(0.01f);
    // The 0.01 s carried over plus 0.01 s new makes one whole 0.02 s step, so ticks goes from 2 to
    // 3.
    EXPECT_EQ(unit.ticks, 3);
}

TEST_F(Simulation, BrokenFrameTimesAreHarmless)
{
    Load();
    ProbeUnit& unit = AddProbe(100, 100);
    // A NaN, a negative and a zero frame time must each run no step and must not spoil the
    // accumulator for the frames after.
    for (float dt : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f})
        level.Update(dt);
    EXPECT_EQ(unit.ticks, 0);
    // An endless frame runs at most one second of steps.
    level.Update(std::numeric_limits<float>::infinity());
    // Infinity is held to one second, which at 0.02 s a step is exactly 50 ticks.
    EXPECT_EQ(unit.ticks, 50);
}

TEST_F(Simulation, EnemiesAreFrozenDuringTheStartDelayButStillDeadly)
{
    Load();
    // Placed at y 500, above the 520 where units stand on the floor, so any fall during the delay
    // would show in y.
    Unit& walker = Add(kTypeAufzieh, 300, 500);
    auto& player = static_cast<Pippet&>(Add(kTypePippet, 200, 520));
    // Start begins the start delay, and the 60 steps after it must neither move nor drop the
    // walker.
    level.Start();
    Steps(60);
    EXPECT_EQ(walker.x, 300);
    EXPECT_EQ(walker.y, 500); // not even fallen onto the floor
    EXPECT_FALSE(player.dead);
    // The player walks into the frozen walker.
    Steps(30, kRight);
    EXPECT_GT(level.StartDelay(), 0.0f);
    EXPECT_EQ(walker.x, 300);
    EXPECT_TRUE(player.dead);
    EXPECT_EQ(player.AnimationName(), "Player.Dead");
    // The death starts the dying timer even though the start delay has not run out.
    EXPECT_GT(level.DyingTimer(), 0.0f);
}

TEST_F(Simulation, DyingEndsTheLifeAfterTwoAndAHalfSecondsWithNothingMoving)
{
    Load();
    auto& player = static_cast<Pippet&>(Add(kTypePippet, 100, 520));
    // Ten pixels apart, the bird overlaps the player, so the first step kills it.
    Unit& bird = Add(kTypeBird, 110, 520); // touching from the start
    Steps(1);
    ASSERT_TRUE(player.dead);
    // 121 steps after the death is 2.42 s at 0.02 s a step, short of the 2.5 s the died event
    // waits for.
    Steps(120);
    EXPECT_EQ(EventCount(kLevelPlayerDied), 0);
    // 2.5 s after the death, give or take the rounding of the step sums.
    int more = 0;
    std::int32_t birdX = bird.x;
    // One step at a time, at most ten, until the event. 2.5 s is 125 steps, so the event should
    // come 4 to 6 steps on, the spread covering float sums of the step time.
    while (EventCount(kLevelPlayerDied) == 0 && more < 10)
    {
        // birdX is taken before each step, so after the loop it holds the bird's x from just
        // before the step that raised the event.
        birdX = bird.x;
        Steps(1);
        ++more;
    }
    EXPECT_EQ(EventCount(kLevelPlayerDied), 1);
    EXPECT_GE(more, 4);
    EXPECT_LE(more, 6);
    EXPECT_EQ(bird.x, birdX); // the frame of the event moves nothing
}

TEST_F(Simulation, TheOwnerMayReloadFromTheClearedAndDiedEvents)
{
    Load();
    Add(kTypePippet, 100, 520);
    Add(kTypeBird, 110, 520);
    int reloads = 0;
    // The handler loads another level and restarts it, which must be allowed from this event. The
    // new level holds only a player at x 300, so no second death follows.
    level.SetEventSink([&](const LevelEvent& event) {
        if (event.type == kLevelPlayerDied)
        {
            ++reloads;
            LevelFileData next = Room();
            next.units = {{kTypePippet, 300, 520, 0, 0}};
            level.Apply(next);
            level.Start();
        }
    });
    Steps(200);
    EXPECT_EQ(reloads, 1);
    // Nothing from the first level outlives the reload: the old player and bird are gone.
    ASSERT_EQ(level.Units().size(), 1u);
    EXPECT_EQ(level.Units()[0]->x, 300);
}

#ifndef NDEBUG
TEST_F(Simulation, ReloadingFromARemovalEventIsCaughtInDebugBuilds)
{
    Load();
    Unit& pop = Add(kTypePop, 100, 100);
    // Marked removed, the pop is taken out on the next step, which raises kLevelUnitRemoved while
    // the update is still running. Applying a level there trips the assertion whose message
    // EXPECT_DEATH matches.
    pop.removed = true;
    level.SetEventSink([&](const LevelEvent& event) {
        if (event.type == kLevelUnitRemoved)
            level.Apply(Room());
    });
    EXPECT_DEATH(Steps(1), "must not be cleared or loaded from inside its own update");
}
#endif

TEST_F(Simulation, ALevelIsClearedFiveSecondsAfterTheLastEnemyBubbleAndFlyingBonus)
{
    Load();
    Add(kTypePippet, 100, 520);
    // A bubble counts as something still to clear, so the cleared timer stays at zero while it
    // exists.
    Unit& bubble = Add(kTypeBubble, 600, 300);
    Steps(10);
    EXPECT_EQ(level.ClearedTimer(), 0.0f);
    EXPECT_EQ(context.SoundCount("Level.Won"), 0);
    bubble.removed = true;
    // Once the bubble is gone, the timer is set to 5 s and counts down, so after at most two steps
    // it is still above 4.9.
    Steps(2);
    EXPECT_GT(level.ClearedTimer(), 4.9f);
    EXPECT_EQ(context.SoundCount("Level.Won"), 1) << "the fanfare plays once, when the level is won";
    // 250 steps make 5 s. So the event must not have come after 2 + 248 steps, and must come
    // within three more, which covers the step in which the timer started.
    Steps(248);
    EXPECT_EQ(EventCount(kLevelCleared), 0);
    Steps(3);
    EXPECT_EQ(EventCount(kLevelCleared), 1);
}

TEST_F(Simulation, RemovedUnitsAreToldAndReported)
{
    Load();
    ProbeUnit& probe = AddProbe(100, 100);
    Unit& pop = Add(kTypePop, 300, 100);
    Steps(1);
    EXPECT_EQ(Count(kTypePop), 1);
    // Thirty more steps, 0.62 s in all since it was added, is past the pop's half second of life.
    Steps(30); // the pop lives half a second
    EXPECT_EQ(Count(kTypePop), 0);
    ASSERT_EQ(EventCount(kLevelUnitRemoved), 1);
    EXPECT_EQ(events.back().unitType, kTypePop);
    // The probe is removed by the same flag, and the next step takes it out too, leaving the unit
    // list empty.
    probe.removed = true;
    Steps(1);
    EXPECT_EQ(level.Units().size(), 0u);
    (void)pop;
}

TEST_F(Simulation, UnitsMadeDuringAPassRunInThatPass)
{
    Load();
    ProbeUnit& maker = AddProbe(100, 100);
    ProbeUnit* made = nullptr;
    // The hook appends one probe during the maker's first update; lvl is the level passing itself
    // in.
    maker.onUpdate = [&](Level& lvl) {
        if (!made)
        {
            auto fresh = std::make_unique<ProbeUnit>();
            fresh->x = 300;
            made = static_cast<ProbeUnit*>(lvl.Append(std::move(fresh)));
        }
    };
    level.Update(0.02f);
    ASSERT_NE(made, nullptr);
    // The probe made mid-pass is updated in the same Update call, with one 0.02 s duration and one
    // tick, instead of waiting for the next frame.
    EXPECT_EQ(made->durations.size(), 1u);
    EXPECT_EQ(made->ticks, 1);
}

TEST_F(Simulation, AFlashKillsEnemiesIntoTheGraveyard)
{
    Load();
    Unit& boss = Add(kTypePumpkin, 300, 200);
    Unit& walker = Add(kTypeAufzieh, 600, 520);
    // The flash at x 290 overlaps the boss at x 300, so the first step kills it.
    Unit& flash = Add(kTypeFlash, 290, 200);
    Steps(1);
    EXPECT_EQ(Count(kTypePumpkin), 0);
    ASSERT_EQ(level.Graveyard().size(), 1u);
    EXPECT_EQ(level.Graveyard()[0].get(), &boss); // still there for whoever pointed at it
    EXPECT_EQ(boss.hitPoints, 0);
    // The boss is worth 150 points, and the walker killed later adds another 150, making 300.
    EXPECT_EQ(Score(), 150);
    EXPECT_EQ(Count(kTypeBonus), 1);
    EXPECT_EQ(First(kTypeBonus)->SectionName(), "Pumpkin.X");
    EXPECT_EQ(EventCount(kLevelUnitRemoved), 1);
    EXPECT_EQ(events.back().unitType, kTypePumpkin);
    // The flash sweeps on to the walker.
    flash.y = walker.y;
    Steps(40);
    EXPECT_EQ(level.Graveyard().size(), 2u);
    EXPECT_EQ(Score(), 300);
    // Clear empties the graveyard as well, so pointers into it are good only until then.
    level.Clear();
    EXPECT_TRUE(level.Graveyard().empty());
}

TEST(TimedItems, OneExtraItemAtTick100AndAFlashBubbleEvery200Ticks)
{
    // Draws: extra point, extra kind, flash point, flash point.
    ScriptedContext context({4, 7, 5, 3});
    Level level(context);
    LevelFileData data = Room();
    data.extraStarts = {{100, 100}, {200, 100}, {300, 100}};
    data.flashStarts = {{400, 300}, {500, 300}};
    data.units = {{kTypeBat, 700, 300, 0, 0}}; // keeps the level from being cleared
    level.Apply(data);
    auto count = [&](std::int32_t type) {
        return std::count_if(level.Units().begin(), level.Units().end(),
                             [type](const auto& unit) { return unit->type == type; });
    };
    // 99 steps reach tick 99; the item is due on tick 100.
    for (int i = 0; i < 99; ++i)
        level.Update(0.02f);
    EXPECT_EQ(count(kTypeCollectible), 0);
    level.Update(0.02f);
    ASSERT_EQ(count(kTypeCollectible), 1);
    const auto* item = static_cast<const Collectible*>(level.Units().back().get());
    EXPECT_EQ(item->x, 200); // 4 mod 3
    EXPECT_EQ(item->kind, Collectible::kLamp1); // 7 mod 5
    EXPECT_EQ(item->SectionName(), "Item.Lamp.1");
    // 100 more steps reach tick 200, when the first flash bubble appears, placed by the third
    // draw.
    for (int i = 0; i < 100; ++i)
        level.Update(0.02f);
    EXPECT_EQ(count(kTypeFlashBubble), 1);
    EXPECT_EQ(level.Units().back()->x, 500); // 5 mod 2
    // Another 200 steps reach tick 400 and the second flash bubble, while the extra item is not
    // made again.
    for (int i = 0; i < 200; ++i)
        level.Update(0.02f);
    EXPECT_EQ(count(kTypeFlashBubble), 2);
    EXPECT_EQ(count(kTypeCollectible), 1); // only ever one

    // Without points nothing appears, and the flash counter still wraps.
    HeadlessContext plain;
    Level empty(plain);
    LevelFileData bare = Room();
    bare.units = {{kTypeBat, 700, 300, 0, 0}};
    empty.Apply(bare);
    for (int i = 0; i < 400; ++i)
        empty.Update(0.02f);
    EXPECT_EQ(empty.Units().size(), 1u);
    EXPECT_EQ(empty.FlashTicks(), 0);
}

// Positions of every unit after every step of a busy level under scripted keys.
std::vector<std::vector<std::int32_t>> RunBusyLevel()
{
    HeadlessContext context;
    Level level(context);
    LevelFileData data = Room();
    // A row of thin floor cells, columns 10 to 19 in row 20, gives the units a ledge to reach.
    for (int column = 10; column < 20; ++column)
        SetCell(data, column, 20, kFeldThin);
    data.units = {{kTypePippet, 100, 520, 0, 0}, {kTypeAufzieh, 300, 520, 0, 0}, {kTypeBird, 500, 200, 0, 0},
                  {kTypeBat, 700, 300, 0, 0},    {kTypeThing, 400, 300, 0, 0},   {kTypeAufzieh, 600, 520, 0, 0}};
    data.extraStarts = {{300, 300}};
    data.flashStarts = {{100, 200}, {600, 100}};
    level.Apply(data);
    level.Start();
    std::vector<std::vector<std::int32_t>> trace;
    // Eight key sets, each held for 37 steps in turn. At step 80, 80 / 37 is 2, which gives kRight
    // | kFire, and the script repeats every 296 steps.
    const std::uint8_t script[] = {0, kRight, kRight | kFire, kJump, kLeft | kJump, kFire, kLeft, 0};
    for (int step = 0; step < 800; ++step)
    {
        context.SetKeys(script[(step / 37) % 8]);
        level.Update(0.02f);
        std::vector<std::int32_t> positions;
        // Type, x and y for every unit, so a unit appearing or vanishing in one run alone also
        // makes the traces differ.
        for (const auto& unit : level.Units())
            positions.insert(positions.end(), {unit->type, unit->x, unit->y});
        trace.push_back(std::move(positions));
    }
    return trace;
}

TEST(Determinism, TheSameInputGivesTheSameRunAtEveryStep)
{
    const auto first = RunBusyLevel();
    const auto second = RunBusyLevel();
    ASSERT_EQ(first.size(), second.size());
    // Compared step by step, so the report names the first step where the runs part.
    for (std::size_t step = 0; step < first.size(); ++step)
        ASSERT_EQ(first[step], second[step]) << "step " << step;
}

} // namespace
