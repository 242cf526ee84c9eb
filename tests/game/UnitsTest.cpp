// The cast on small hand-made maps through the real simulation: the player's
// walking, jumping and weapons, the contact rules, trapping and freeing, the
// enemies' movement, and the boss.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/units/Aufzieh.h"
#include "game/units/Bat.h"
#include "game/units/Bird.h"
#include "game/units/Bonus.h"
#include "game/units/Bubble.h"
#include "game/units/Collectible.h"
#include "game/units/Note.h"
#include "game/units/Pippet.h"
#include "game/units/Pumpkin.h"
#include "game/units/Thing.h"

namespace
{

using namespace GameTest;

// Makes a bonus one that has landed holding the prize.
void LandedPrize(Unit& unit, const char* prize, std::int32_t value, bool diamond)
{
    // The static_cast requires the unit to be a Bonus, as made by Add(kTypeBonus, ...) in the
    // cases that use this.
    auto& bonus = static_cast<Bonus&>(unit);
    bonus.landed = true;
    bonus.prize = prize;
    bonus.value = value;
    bonus.diamond = diamond;
}

// Adds StandingPlayer to LevelFixture. Each call reloads the room, so a case can call it again to
// start over.
class Cast : public LevelFixture
{
protected:
    // The player standing on the room's floor at x.
    Pippet& StandingPlayer(std::int32_t x = 100)
    {
        Load();
        auto& player = static_cast<Pippet&>(Add(kTypePippet, x, 520));
        level.SetDyingTimer(0.0f); // a death in an earlier case
        // Three steps let the new player settle onGround at y 520 on the room's floor.
        Steps(3);
        EXPECT_TRUE(player.onGround);
        return player;
    }
};

TEST_F(Cast, ThePlayerWalksAtFourPixelsATickAndStopsInEightTicks)
{
    Pippet& player = StandingPlayer();
    std::vector<std::int32_t> moves;
    for (int i = 0; i < 4; ++i)
    {
        const std::int32_t before = player.x;
        // Holding right from rest moves 3 pixels on the first step, then 4 on each step after.
        Steps(1, kRight);
        moves.push_back(player.x - before);
    }
    EXPECT_EQ(moves, (std::vector<std::int32_t>{3, 4, 4, 4}));
    EXPECT_EQ(player.AnimationName(), "Player.Walk");
    moves.clear();
    for (int i = 0; i < 9; ++i)
    {
        const std::int32_t before = player.x;
        // With no key held, the player slows over eight steps, 4, 3, 3, 2, 2, 1, 1, 0, to rest.
        Steps(1);
        moves.push_back(player.x - before);
    }
    EXPECT_EQ(moves, (std::vector<std::int32_t>{4, 3, 3, 2, 2, 1, 1, 0, 0}));
    EXPECT_EQ(player.AnimationName(), "Player.Stand");
    // Left wins when both are held.
    Steps(2, kLeft | kRight);
    EXPECT_TRUE(player.facingLeft);
}

TEST_F(Cast, TheJumpRisesAsLongAsTheKeyIsHeld)
{
    struct Case
    {
        int heldSteps;
        std::int32_t peak;
    };
    // Held: 15 + 14 + ... + 1 = 120 pixels; tapped for three steps: 15 + 14 + 13.
    for (const Case& c : {Case{30, 400}, Case{3, 478}})
    {
        SCOPED_TRACE(c.heldSteps);
        Pippet& player = StandingPlayer();
        // A fresh context for each round, so the jump sound is counted for this round alone.
        context = HeadlessContext();
        std::int32_t peak = player.y;
        for (int step = 0; step < 60; ++step)
        {
            // The key is held for heldSteps steps and then let go; 60 steps is enough to land
            // again at y 520.
            Steps(1, step < c.heldSteps ? kJump : 0);
            peak = std::min(peak, player.y);
        }
        EXPECT_EQ(peak, c.peak);
        EXPECT_EQ(player.y, 520);
        // One jump sound though the key may stay down for 30 steps: holding it only lengthens the
        // one jump.
        EXPECT_EQ(context.SoundCount("Player.Jump"), 1);
    }
}

TEST_F(Cast, EachWeaponFiresAtItsOwnRate)
{
    struct Case
    {
        const char* name;
        bool gun;
        bool uzi;
        bool lamp3;
        int fires; // in 100 steps of holding fire
        int notesPerFire;
    };
    const Case cases[] = {
        {"notes", false, false, false, 3, 1}, {"notes, lamp", false, false, true, 5, 1},
        {"gun", true, false, false, 3, 5},    {"gun, lamp", true, false, true, 5, 5},
        {"uzi", false, true, false, 34, 1},   {"uzi, lamp", false, true, true, 50, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset so that SoundCount counts this case's fires only.
        context = HeadlessContext();
        Pippet& player = StandingPlayer(300);
        player.hasGun = c.gun;
        player.hasUzi = c.uzi;
        player.lamp3 = c.lamp3;
        // The first step with fire held fires at once, placing notesPerFire notes.
        Steps(1, kFire);
        EXPECT_EQ(Count(kTypeNote), c.notesPerFire);
        Steps(99, kFire);
        EXPECT_EQ(context.SoundCount("Player.Fire"), c.fires);
        // No note is removed within the 100 steps, so the notes on the level number fires times
        // notesPerFire.
        EXPECT_EQ(Count(kTypeNote), c.fires * c.notesPerFire);
    }
}

TEST_F(Cast, TheGunFansItsNotesAndKicksThePlayerBack)
{
    Pippet& player = StandingPlayer(300);
    player.hasGun = true;
    Steps(1, kFire);
    std::vector<std::int32_t> spread;
    for (const auto& unit : level.Units())
        if (unit->type == kTypeNote)
            spread.push_back(unit->speedY);
    // The gun's five notes leave with vertical speeds -2 to 2, in the order they were added to the
    // unit list.
    EXPECT_EQ(spread, (std::vector<std::int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(player.AnimationName(), "Player.FireGun");
    // The recoil of 5 pixels a tick, one less every second tick, while the
    // player keeps facing forward and the arrow keys do nothing.
    std::vector<std::int32_t> moves;
    for (int i = 0; i < 11; ++i)
    {
        const std::int32_t before = player.x;
        // Right is held throughout, yet the player is pushed left and keeps facing right.
        Steps(1, kRight);
        moves.push_back(player.x - before);
        EXPECT_FALSE(player.facingLeft);
    }
    EXPECT_EQ(std::vector<std::int32_t>(moves.begin(), moves.begin() + 10),
              (std::vector<std::int32_t>{-5, -4, -4, -3, -3, -2, -2, -1, -1, 0}));
}

TEST_F(Cast, ANoteTravels238PixelsThenRisesAndStopsAtWalls)
{
    Pippet& player = StandingPlayer(100);
    player.lamp2 = false;
    Steps(1, kFire);
    auto* note = First<Note>(kTypeNote);
    ASSERT_NE(note, nullptr);
    // The note is placed 40 pixels to the right of the player's x of 100.
    const std::int32_t start = 100 + 40;
    Steps(40);
    // 40 steps on, the note has stopped 238 pixels past where it started, is landed and has begun
    // to rise above the floor line at 520.
    EXPECT_EQ(note->x, start + 238);
    EXPECT_TRUE(note->landed);
    EXPECT_LT(note->y, 520);

    // Close to the right wall (its face at x 780) the note stops against it
    // on its first move.
    StandingPlayer(700);
    Steps(1, kFire);
    note = First<Note>(kTypeNote);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->landed);
    // MapRight equals 780, the wall's face, so the note stopped flush against the wall.
    EXPECT_EQ(note->MapRight(), 780);
}

TEST_F(Cast, ANoteTrapsEveryKindOfEnemy)
{
    const std::int32_t kinds[] = {kTypeAufzieh, kTypeBird, kTypeBat, kTypeThing};
    for (std::int32_t kind : kinds)
    {
        SCOPED_TRACE(kind);
        StandingPlayer(100);
        // 60 pixels to the right of the player, the enemy is in the note's path as soon as the
        // note is fired.
        Add(kind, 160, 520);
        Steps(1, kFire);
        // All within one step: the enemy leaves the unit list, the note is used up, and a bubble
        // holds the enemy with the image TrappedImageName gives for its kind.
        EXPECT_EQ(Count(kind), 0);
        EXPECT_EQ(Count(kTypeNote), 0);
        auto* bubble = First<Bubble>(kTypeBubble);
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(bubble->Trapped(), nullptr);
        EXPECT_EQ(bubble->Trapped()->type, kind);
        EXPECT_EQ(bubble->trappedImage, TrappedImageName(kind));
    }
}

TEST_F(Cast, ATrappedEnemyIsFreedAfterTenSeconds)
{
    StandingPlayer(100);
    auto& walker = static_cast<Aufzieh&>(Add(kTypeAufzieh, 160, 520));
    // A walker part way through a pause; the capture must set pauseTimer back to zero.
    walker.pauseTimer = 1.0f;
    Steps(1, kFire);
    ASSERT_EQ(Count(kTypeAufzieh), 0);
    EXPECT_EQ(walker.pauseTimer, 0.0f); // a capture ends the pause
    // 491 steps after firing is 9.82 s at 0.02 s a step, just short of ten seconds; 15 more reach
    // 10.12 s, past it.
    Steps(490);
    EXPECT_EQ(Count(kTypeAufzieh), 0);
    Steps(15);
    EXPECT_EQ(Count(kTypeBubble), 0);
    ASSERT_EQ(Count(kTypeAufzieh), 1);
    // The freed walker is the same object that was trapped, not a new one, so pointers to it stay
    // good.
    EXPECT_EQ(First(kTypeAufzieh), &walker);
    EXPECT_FALSE(walker.jumping);
    EXPECT_LT(walker.y, 100); // set free up where the bubble floated
}

TEST_F(Cast, BurstingABubbleGivesABonusThatCanBeCollected)
{
    Pippet& player = StandingPlayer(100);
    Add(kTypeAufzieh, 160, 520);
    Steps(1, kFire);
    ASSERT_EQ(Count(kTypeBubble), 1);
    EXPECT_EQ(context.SoundCount("Bubble.Trap"), 1);
    // Walking right for 20 steps takes the player into the bubble, which bursts for 50 points.
    Steps(20, kRight);
    EXPECT_EQ(Count(kTypeBubble), 0);
    EXPECT_EQ(Score(), 50);
    EXPECT_EQ(context.SoundCount("Pop"), 1);
    auto* bonus = First<Bonus>(kTypeBonus);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->SectionName(), "Aufzieh.X");
    // The trapped walker went with its bubble.
    EXPECT_EQ(Count(kTypeAufzieh), 0);
    // The walker held in the bubble goes with it and does not reach the graveyard, unlike a kill
    // by a flash.
    EXPECT_TRUE(level.Graveyard().empty());

    // It bounces about, then lands; the player picks it up.
    for (int step = 0; step < 400 && !bonus->landed; ++step)
        Steps(1);
    ASSERT_TRUE(bonus->landed);
    EXPECT_FALSE(bonus->prize.empty());
    // Once landed, the image shown is the prize itself.
    EXPECT_EQ(bonus->SectionName(), bonus->prize);
    const std::string prize = bonus->prize;
    const std::int32_t value = bonus->value;
    const char* const sound = bonus->diamond ? "Diamond" : "Collect";
    // Putting the player on the bonus makes the next step collect it.
    player.x = bonus->x;
    player.y = bonus->y;
    Steps(1);
    EXPECT_EQ(Count(kTypeBonus), 0);
    ASSERT_EQ(EventCount(kLevelBonusCollected), 1);
    EXPECT_EQ(Score(), 50 + value);
    // Collecting adds the bonus's value to the 50 already scored and shows one Points unit.
    EXPECT_EQ(Count(kTypePoints), 1);
    EXPECT_EQ(context.SoundCount(sound), 1);
    for (const RecordedEvent& event : events)
    {
        if (event.type == kLevelBonusCollected)
        {
            // The collected event carries the prize name as its text.
            EXPECT_EQ(event.text, prize);
        }
    }
}

TEST_F(Cast, WhatThePlayerTouches)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::function<void(Unit&)> setup;
        std::int32_t score;
        bool dies;
        const char* sound;
        int left; // units of the type left
    };
    const Case cases[] = {
        {"note", kTypeNote, [](Unit& u) { static_cast<Note&>(u).landed = true; }, 10, false, "Pop", 0},
        {"flash bubble", kTypeFlashBubble, nullptr, 75, false, "Flash.Pop", 0},
        {"bubble", kTypeBubble, nullptr, 50, false, "Pop", 0},
        {"boss shot", kTypeBossShot, nullptr, 0, true, "Player.Die", 1},
        {"bat", kTypeBat, nullptr, 0, true, "Player.Die", 1},
        {"flying bonus", kTypeBonus, nullptr, 0, false, "", 1},
        {"fruit", kTypeBonus, [](Unit& u) { LandedPrize(u, "Fruit.Melon", 100, false); }, 100, false, "Collect", 0},
        {"diamond", kTypeBonus, [](Unit& u) { LandedPrize(u, "Diamond.3", 7000, true); }, 7000, false, "Diamond", 0},
        {"lamp", kTypeCollectible, [](Unit& u) { static_cast<Collectible&>(u).SetKind(Collectible::kLamp3); }, 1000,
         false, "Collect", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        context = HeadlessContext();
        events.clear();
        Pippet& player = StandingPlayer(300);
        // At (300, 500) the unit overlaps the player standing at (300, 520); flying is set for
        // every kind alike.
        Unit& other = Add(c.type, 300, 500);
        other.flying = true;
        // setup, where given, puts the unit into the wanted state, such as a landed note or a
        // bonus holding a prize.
        if (c.setup)
            c.setup(other);
        Steps(1);
        EXPECT_EQ(Score(), c.score);
        EXPECT_EQ(player.dead, c.dies);
        // The dying timer runs in exactly the cases where the player dies.
        EXPECT_EQ(level.DyingTimer() > 0.0f, c.dies);
        // Only the touch's own sound, or none; a room without enemies is won
        // at once, which has its own sound.
        using Sounds = std::map<std::string, int, std::less<>>;
        Sounds played = context.SoundsPlayed();
        played.erase("Level.Won");
        // An empty sound name in the table means that no sound is expected at all.
        EXPECT_EQ(played, (*c.sound ? Sounds{{c.sound, 1}} : Sounds{}));
        // What kills the player stays on the level, as does a bonus still in flight; every other
        // kind is used up by the touch.
        EXPECT_EQ(Count(c.type), c.left);
    }
}

TEST_F(Cast, AFlashBubbleReleasesAFlashTowardTheFarSide)
{
    Pippet& player = StandingPlayer(300);
    // At x 290 the bubble sits 10 pixels left of the player at x 300 and overlaps it, so the first
    // step pops it and frees a flash.
    Add(kTypeFlashBubble, 290, 490);
    Steps(1);
    auto* flash = First(kTypeFlash);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->facingLeft); // the bubble was left of the player
    (void)player;
}

TEST_F(Cast, CollectingWeaponsAndLamps)
{
    struct Case
    {
        std::int32_t kind;
        bool gun;
        bool uzi;
        bool lamp1;
        bool lamp2;
        bool lamp3;
        std::int32_t points;
    };
    // A lamp leaves the gun in place, while the uzi replaces it. Lamps give 1000 points and
    // weapons 100.
    const Case cases[] = {
        {Collectible::kGun, true, false, false, false, false, 100},
        {Collectible::kUzi, false, true, false, false, false, 100},
        {Collectible::kLamp1, true, false, true, false, false, 1000},
        {Collectible::kLamp2, true, false, false, true, false, 1000},
        {Collectible::kLamp3, true, false, false, false, true, 1000},
        {7, true, false, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        events.clear();
        Pippet& player = StandingPlayer(300);
        player.hasGun = true; // the uzi replaces it
        auto& item = static_cast<Collectible&>(Add(kTypeCollectible, 300, 520));
        // The kind is set straight on the field, so kind 7, none of the named kinds, can be tried:
        // the player keeps the gun and gets no points, yet the item is still taken.
        item.kind = c.kind;
        Steps(1);
        EXPECT_EQ(player.hasGun, c.gun);
        EXPECT_EQ(player.hasUzi, c.uzi);
        EXPECT_EQ(player.lamp1, c.lamp1);
        EXPECT_EQ(player.lamp2, c.lamp2);
        EXPECT_EQ(player.lamp3, c.lamp3);
        EXPECT_EQ(Score(), c.points);
        EXPECT_EQ(Count(kTypeCollectible), 0);
    }
}

TEST(Walker, WalksTurnsAtWallsAndPausesToLookAround)
{
    // No draw is 1 mod 800: it never pauses.
    ScriptedContext steady({0});
    Level level(steady);
    level.Apply(Room());
    // Spawned at x 600, short of the right wall; the first three updates are left out of the
    // measure.
    Unit& walker = *level.Spawn(600, 520, kTypeAufzieh);
    for (int i = 0; i < 3; ++i)
        level.Update(0.02f);
    const std::int32_t from = walker.x;
    for (int i = 0; i < 25; ++i)
        level.Update(0.02f);
    // 50 pixels in 25 steps of 0.02 s, 0.5 s, is 100 pixels a second, 2 a step.
    EXPECT_EQ(walker.x - from, 50); // 100 pixels a second
    for (int i = 0; i < 100; ++i)
        level.Update(0.02f);
    // 100 more steps carry it into the right wall, where it turns and walks back.
    EXPECT_TRUE(walker.facingLeft); // turned at the right wall
    EXPECT_LT(walker.x, 740);

    // The 11th draw (the walker's 11th update on the ground) starts a pause.
    std::vector<int> draws(1000, 0);
    // The 11th draw, 801, gives 801 mod 800 = 1, the value that starts a pause; every other draw
    // is 0.
    draws[10] = 801;
    ScriptedContext pausing(draws);
    Level second(pausing);
    second.Apply(Room());
    auto& paused = static_cast<Aufzieh&>(*second.Spawn(300, 520, kTypeAufzieh));
    std::vector<std::int32_t> xs;
    int flips = 0;
    std::int32_t lowest = 520;
    bool wasLeft = paused.facingLeft;
    for (int i = 0; i < 160; ++i)
    {
        second.Update(0.02f);
        // Only changes of facing while pauseTimer runs are counted, so a turn while walking would
        // not add to flips.
        if (paused.pauseTimer > 0.0f && paused.facingLeft != wasLeft)
            ++flips;
        wasLeft = paused.facingLeft;
        lowest = std::min(lowest, paused.y);
        xs.push_back(paused.x);
    }
    EXPECT_EQ(flips, 25);
    EXPECT_EQ(lowest, 400); // straight up
    EXPECT_FALSE(paused.facingLeft); // the facing it had before the pause
    EXPECT_GT(paused.x, xs[120]); // walking on
}

TEST_F(Cast, ABatFliesUpAndDownAndTurnsOnlyWhenBlocked)
{
    Load();
    auto& bat = static_cast<Bat&>(Add(kTypeBat, 300, 400));
    bat.movingUp = false;
    std::vector<std::int32_t> ys;
    for (int i = 0; i < 50; ++i)
    {
        Steps(1);
        ys.push_back(bat.y);
    }
    // Moving down at 3 pixels a step from y 400 gives 403 after the first step.
    EXPECT_EQ(ys[0], 403);
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 520); // the floor at 560
    // Reaching the floor turned it upward, where it keeps moving 3 pixels a step.
    EXPECT_TRUE(bat.movingUp);
    EXPECT_EQ(ys[49] - ys[48], -3);
}

TEST_F(Cast, ABirdFliesDiagonallyAndBouncesOffFloorAndWalls)
{
    Load();
    auto& bird = static_cast<Bird&>(Add(kTypeBird, 600, 400));
    bird.facingLeft = false;
    bird.movingUp = false;
    std::vector<std::int32_t> xs, ys;
    std::vector<bool> left, up;
    for (int i = 0; i < 120; ++i)
    {
        Steps(1);
        xs.push_back(bird.x);
        ys.push_back(bird.y);
        left.push_back(bird.facingLeft);
        up.push_back(bird.movingUp);
    }
    // 3 pixels a step on each axis, right and down at the start.
    EXPECT_EQ(xs[1] - xs[0], 3);
    EXPECT_EQ(ys[1] - ys[0], 3);
    // The floor (at 560) sends it up, the right wall (at 780) back left; it
    // keeps its speed on both axes throughout.
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 520);
    // 740 is 40 short of the wall face at 780, as 520 is 40 short of the floor at 560.
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 740);
    // By step 40 it has bounced off the floor but not yet off the wall; by step 50 it has turned
    // left as well.
    EXPECT_TRUE(up[40]);
    EXPECT_FALSE(left[40]);
    EXPECT_TRUE(left[50]);
    EXPECT_EQ(xs[119] - xs[118], -3);
    EXPECT_EQ(ys[119] - ys[118], -3);
}

TEST_F(Cast, TheSpringCreatureWindsUpFor32TicksThenHops)
{
    Load();
    auto& thing = static_cast<Thing&>(Add(kTypeThing, 300, 520));
    std::int32_t peak = 520;
    bool hopped = false;
    for (int i = 0; i < 80; ++i)
    {
        const std::int32_t before = thing.springTicks;
        Steps(1);
        const std::int32_t s = thing.springTicks;
        // The image is checked only on the ground or while winding: ticks 0 to 7 show Thing.1, 8
        // to 15 Thing.2, 16 to 23 Thing.3, and 24 to 31 Thing.2 again.
        if (thing.onGround || s > 0)
        {
            const char* expected = s < 8 ? "Thing.1" : s < 16 ? "Thing.2" : s < 24 ? "Thing.3" : "Thing.2";
            EXPECT_EQ(thing.SectionName(), expected) << "spring tick " << s;
        }
        // springTicks dropping from 31 to 0 marks the hop, which plays its one Spring.Jump sound.
        if (before == 31 && s == 0)
        {
            hopped = true;
            EXPECT_EQ(context.SoundCount("Spring.Jump"), 1);
        }
        if (hopped)
        {
            peak = std::min(peak, thing.y);
        }
    }
    EXPECT_TRUE(hopped);
    // The hop peaks 153 pixels above the floor line at 520.
    EXPECT_EQ(peak, 520 - 153);
}

TEST_F(Cast, TheBossFiresVolleysStraightThenDiagonal)
{
    Load(LevelFileData());
    Add(kTypePumpkin, 300, 300);
    // No shot in the first 49 steps; the 50th, one second at 0.02 s a step, fires the first
    // volley.
    Steps(49);
    EXPECT_EQ(Count(kTypeBossShot), 0);
    Steps(1);
    auto speeds = [&] {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto& unit : level.Units())
            if (unit->type == kTypeBossShot)
                out.emplace_back(unit->speedX, unit->speedY);
        return out;
    };
    using V = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // The first volley is four shots at speed 5 along the axes, in the order left, right, down,
    // up.
    EXPECT_EQ(speeds(), (V{{-5, 0}, {5, 0}, {0, 5}, {0, -5}}));
    Steps(50);
    // 50 steps later the diagonal volley is added after the first, while the first four shots are
    // still on the level.
    EXPECT_EQ(speeds(), (V{{-5, 0}, {5, 0}, {0, 5}, {0, -5}, {-5, -5}, {5, -5}, {-5, 5}, {5, 5}}));
}

TEST_F(Cast, ThirtyHitsBreakTheBoss)
{
    Load(LevelFileData());
    auto& boss = static_cast<Pumpkin&>(Add(kTypePumpkin, 300, 200));
    // Each of the first 29 notes, placed inside the boss, costs it one of its 30 hit points, is
    // popped and sets the highlight.
    for (int hit = 1; hit <= 29; ++hit)
    {
        Add(kTypeNote, boss.x + 20, boss.y + 20);
        Steps(1);
        ASSERT_EQ(boss.hitPoints, 30 - hit);
        EXPECT_EQ(Count(kTypeNote), 0) << "hit " << hit << " pops its note";
        EXPECT_TRUE(boss.highlight);
    }
    // The 30th note breaks the boss: it leaves the unit list for the graveyard at 0 hit points,
    // and this note is not popped.
    Add(kTypeNote, boss.x + 20, boss.y + 20);
    Steps(1);
    EXPECT_EQ(Count(kTypePumpkin), 0);
    EXPECT_EQ(boss.hitPoints, 0);
    EXPECT_EQ(Count(kTypeNote), 1); // the last blow's note flies on
    EXPECT_EQ(context.SoundCount("Boss.Hit"), 30);
    std::vector<std::string> images;
    for (const auto& unit : level.Units())
        if (unit->type == kTypePumpkinPiece)
        {
            images.push_back(unit->SectionName());
            // Each of the eight pieces has its homeX at the boss's x.
            EXPECT_EQ(unit->homeX, boss.x);
        }
    // The pieces are added in this fixed order of images.
    EXPECT_EQ(images, (std::vector<std::string>{"Pumpkin.Mash.1", "Pumpkin.Mash.3", "Pumpkin.Mash.6",
                                                "Pumpkin.Mash.8", "Pumpkin.Mash.4", "Pumpkin.Mash.5",
                                                "Pumpkin.Mash.2", "Pumpkin.Mash.7"}));
    ASSERT_EQ(level.Graveyard().size(), 1u);
    EXPECT_EQ(level.Graveyard()[0].get(), &boss);
}

TEST(Bonus, DiamondsAreNumberedByWhereTheyLand)
{
    HeadlessContext context;
    Level level(context);
    // The pairs fit number = x / 114 + 1: 113 / 114 is 0, giving 1, and 798 / 114 is 7, giving 8.
    for (auto [x, number] : {std::pair{0, 1}, {113, 1}, {114, 2}, {684, 7}, {797, 7}, {798, 8}})
    {
        Bonus bonus;
        bonus.diamond = true;
        bonus.bounces = 1;
        bonus.x = x;
        // A diamond that has bounced once lands on a blocked-right event, taking its numbered
        // prize and a 10 s life.
        bonus.OnEvent(level, UnitEvent{kEventBlockedRight});
        EXPECT_TRUE(bonus.landed);
        EXPECT_EQ(bonus.prize, "Diamond." + std::to_string(number));
        EXPECT_EQ(bonus.SectionName(), bonus.prize);
        EXPECT_FLOAT_EQ(bonus.lifeTimer, 10.0f);
    }
}

TEST(BubbleDraw, ATrappedImageWithoutTextureDrawsNoQuad)
{
    HeadlessContext context;
    Level level(context);
    level.Apply(Room());
    auto bubble = std::make_unique<Bubble>();
    bubble->trappedImage = "Aufzieh.X";
    bubble->Hold(Unit::FromType(kTypeAufzieh));
    // The section gets a size but no texture, so drawing the trapped image records a section and
    // no quad.
    context.SetSectionSize("Aufzieh.X", 80, 70);
    Bubble& held = static_cast<Bubble&>(*level.Append(std::move(bubble)));
    RecordingRenderer renderer;
    level.Draw(renderer);
    EXPECT_EQ(renderer.quads, 0);
    ASSERT_FALSE(renderer.sections.empty());
    // The bubble is drawn at the trapped image's size when larger than 64.
    EXPECT_EQ(renderer.sections.back().width, 80);
    // In its last two seconds it blinks.
    held.age = 8.2f;
    renderer.sections.clear();
    level.Draw(renderer);
    EXPECT_TRUE(renderer.sections.empty() || renderer.sections.back().width != 80);
}

} // namespace
