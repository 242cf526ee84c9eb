// The unit base: the factory's table, the tile rules, pixel-by-pixel movement
// with gravity, jumping and the vertical wrap, animations, and carriers.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/units/Bonus.h"
#include "game/units/Note.h"
#include "game/units/Pippet.h"
#include "support/LogCapture.h"

namespace
{

using namespace GameTest;

TEST(UnitFactory, EveryTypeHasItsBoxesFlagsAndImage)
{
    struct Row
    {
        std::int32_t type;
        Box map;
        Box hit;
        const char* flags; // e enemy, f flying, c carrier, x fixed facing, l facing left, n no wrap
        const char* image; // animation, or "=name" for a still image
        std::int32_t hitPoints;
    };
    // Pumpkin is the only row with 30 hit points and the only one that starts facing left.
    const Row rows[] = {
        {kTypePippet, {0, 0, 40, 40}, {5, 5, 35, 35}, "", "Player.Stand", 1},
        {kTypeAufzieh, {0, 0, 40, 40}, {5, 5, 35, 35}, "e", "Aufzieh.Walk", 1},
        {kTypeNote, {8, 9, 34, 35}, {8, 9, 34, 35}, "fc", "Note", 1},
        {kTypeBubble, {12, 12, 52, 52}, {12, 12, 52, 52}, "f", "Bubble", 1},
        {kTypePop, {0, 0, 40, 40}, {0, 0, 0, 0}, "f", "Pop", 1},
        {kTypeBonus, {0, 0, 40, 40}, {0, 0, 40, 40}, "", "=", 1},
        {kTypeBird, {0, 0, 40, 40}, {5, 5, 35, 35}, "ef", "Bird.Fly", 1},
        {kTypeBat, {0, 0, 64, 40}, {10, 10, 54, 30}, "ef", "Bat.Fly", 1},
        {kTypeCollectible, {0, 0, 40, 40}, {5, 5, 35, 35}, "f", "=", 1},
        {kTypePoints, {0, 0, 40, 40}, {0, 0, 40, 40}, "f", "=", 1},
        {kTypeThing, {0, 0, 40, 40}, {5, 5, 35, 35}, "e", "=Thing.1", 1},
        {kTypeFlash, {12, 12, 52, 52}, {12, 12, 52, 52}, "fx", "=Flash", 1},
        {kTypeFlashBubble, {12, 12, 52, 52}, {12, 12, 52, 52}, "f", "Flash.Bubble", 1},
        {kTypePumpkin, {0, 0, 80, 80}, {10, 10, 70, 70}, "efl", "Pumpkin", 30},
        {kTypeBossShot, {8, 9, 34, 35}, {8, 9, 34, 35}, "fn", "=Boss.Shot", 1},
        {kTypePumpkinPiece, {8, 9, 34, 35}, {8, 9, 34, 35}, "fxn", "=Pumpkin.Mash.1", 1},
    };
    // Compares the four edges of two boxes one by one.
    auto same = [](const Box& a, const Box& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type);
        const std::unique_ptr<Unit> unit = Unit::FromType(row.type);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->type, row.type);
        EXPECT_TRUE(same(unit->mapBox, row.map));
        EXPECT_TRUE(same(unit->hitBox, row.hit));
        const std::string flags = row.flags;
        EXPECT_EQ(unit->enemy, flags.find('e') != std::string::npos);
        EXPECT_EQ(unit->flying, flags.find('f') != std::string::npos);
        EXPECT_EQ(unit->carrier, flags.find('c') != std::string::npos);
        EXPECT_EQ(unit->fixedFacing, flags.find('x') != std::string::npos);
        EXPECT_EQ(unit->facingLeft, flags.find('l') != std::string::npos);
        // The n flag is inverted: wrapVertically is true unless the row lists n.
        EXPECT_EQ(unit->wrapVertically, flags.find('n') == std::string::npos);
        EXPECT_EQ(unit->hitPoints, row.hitPoints);
        // A leading = marks a still image, compared with SectionName without the =. Otherwise the
        // text is the animation name.
        if (row.image[0] == '=')
            EXPECT_EQ(unit->SectionName(), row.image + 1);
        else
            EXPECT_EQ(unit->AnimationName(), row.image);
    }
    // Lifetimes and the floating score's rise.
    EXPECT_FLOAT_EQ(Unit::FromType(kTypePop)->lifeTimer, 0.5f);
    EXPECT_FLOAT_EQ(Unit::FromType(kTypeBonus)->lifeTimer, 7.5f);
    EXPECT_FLOAT_EQ(Unit::FromType(kTypePoints)->lifeTimer, 4.0f);
    // A negative speedY makes the score rise, since y grows downward, as the jump test shows.
    EXPECT_EQ(Unit::FromType(kTypePoints)->speedY, -2);

    // 16, -1 and INT32_MAX are not in the table. Each yields null and a log line naming the value.
    for (std::int32_t unknown : {16, -1, INT32_MAX})
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(Unit::FromType(unknown), nullptr);
        EXPECT_TRUE(log.Contains("Unit::FromType Unknown Type " + std::to_string(unknown)));
    }
}

TEST(TileRules, WhichValuesStopWhichUnits)
{
    HeadlessContext context;
    Level level(context);
    // A landed Bonus is stopped by value 2, while one fresh from the factory passes through it, so
    // the same tile can block or not depending on the unit's state.
    Bonus landed;
    landed.landed = true;
    struct Row
    {
        const Unit* unit;
        std::int32_t value;
        const char* blocks; // the directions it blocks: U D L R
    };
    const std::unique_ptr<Unit> player = Unit::FromType(kTypePippet);
    const std::unique_ptr<Unit> walker = Unit::FromType(kTypeAufzieh);
    const std::unique_ptr<Unit> note = Unit::FromType(kTypeNote);
    const std::unique_ptr<Unit> flyingBonus = Unit::FromType(kTypeBonus);
    const std::unique_ptr<Unit> points = Unit::FromType(kTypePoints);
    const std::unique_ptr<Unit> spring = Unit::FromType(kTypeThing);
    const std::unique_ptr<Unit> bird = Unit::FromType(kTypeBird);
    const Row rows[] = {
        {player.get(), 0, ""},      {player.get(), 1, "D"},      {player.get(), 2, "UDLR"}, {player.get(), 3, "D"},
        {player.get(), 6, "D"},     {player.get(), 7, ""},       {player.get(), 13, "UDLR"}, {walker.get(), 1, "DLR"},
        {walker.get(), 4, "UDLR"},  {walker.get(), 12, ""},      {note.get(), 1, ""},        {note.get(), 2, "UDLR"},
        {note.get(), 5, ""},        {flyingBonus.get(), 2, ""},  {&landed, 2, "UDLR"},       {&landed, 8, ""},
        {points.get(), 2, ""},      {spring.get(), 1, "D"},      {spring.get(), 3, "UDLR"},  {bird.get(), 1, "UDLR"},
        {bird.get(), -5, "UDLR"},
    };
    const char names[] = "UDLR";
    // direction - 1 indexes "UDLR", so this loop needs kDirUp to kDirRight to be four consecutive
    // values in that order, starting at 1.
    for (const Row& row : rows)
        for (int direction = kDirUp; direction <= kDirRight; ++direction)
        {
            SCOPED_TRACE(testing::Message() << "type " << row.unit->type << " value " << row.value << " dir "
                                            << names[direction - 1]);
            const bool expected = std::string(row.blocks).find(names[direction - 1]) != std::string::npos;
            EXPECT_EQ(level.Blocks(*row.unit, row.value, direction), expected);
        }
}

TEST(TileRules, TheMapBorder)
{
    HeadlessContext context;
    Level level(context);
    level.Apply(LevelFileData()); // 40 x 30, all empty
    struct Row
    {
        std::int32_t type;
        std::int32_t column;
        std::int32_t row;
        bool blocked;
    };
    // On an all-empty map only the border rules decide. The player is stopped by the side columns
    // but not by the top or bottom row. The note is stopped by the top and bottom rows, even above
    // the map. The bird and the flash each pass one edge but are stopped at a side.
    const Row rows[] = {
        {kTypePippet, 0, 10, true},       {kTypePippet, 39, 10, true},   {kTypePippet, 10, 0, false},
        {kTypePippet, 10, 29, false},     {kTypeNote, 10, 0, true},      {kTypeNote, 10, 29, true},
        {kTypeNote, 10, -3, true},        {kTypeBird, 10, 0, false},     {kTypeBird, 0, 10, true},
        {kTypeFlash, 10, 29, false},      {kTypeFlash, 39, 10, true},    {kTypeBonus, 10, 29, true},
        {kTypePoints, 0, 0, false},       {kTypeBossShot, -4, 40, false}, {kTypePumpkinPiece, 39, 29, false},
        {kTypeCollectible, 10, 10, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " at " << row.column << "," << row.row);
        const std::unique_ptr<Unit> unit = Unit::FromType(row.type);
        EXPECT_EQ(level.CellBlocks(*unit, row.column, row.row, kDirDown), row.blocked);
    }
}

class Movement : public LevelFixture
{
};

TEST_F(Movement, StandingNeedsTheBoxBottomOnATileBoundary)
{
    LevelFileData data;
    for (int column = 0; column < 40; ++column)
        SetCell(data, column, 20, kFeldSolid);
    Load(data);
    // Box rows 360 ... 399, the solid row starts at 400.
    ProbeUnit& standing = AddProbe(100, 360);
    // This probe is marked as on the ground but sits one pixel above the solid row, so its first
    // step finds no support.
    ProbeUnit& above = AddProbe(300, 359);
    above.onGround = true;
    // Within two steps the raised probe leaves the ground, drops one pixel and lands at 360.
    Steps(2);
    EXPECT_TRUE(standing.onGround);
    EXPECT_EQ(standing.y, 360);
    EXPECT_TRUE(standing.Saw(kEventLanded));
    // One pixel higher the unit is not supported: it leaves the ground, then
    // lands a pixel lower.
    EXPECT_TRUE(above.Saw(kEventLeftGround));
    EXPECT_EQ(above.y, 360);
    EXPECT_TRUE(above.onGround);
}

TEST_F(Movement, AJumpOfSixteenRises120PixelsIn15Ticks)
{
    Load();
    ProbeUnit& unit = AddProbe(100, 520);
    // A few steps let the probe settle onto the floor before it may jump.
    Steps(3);
    ASSERT_TRUE(unit.onGround);
    ASSERT_TRUE(unit.Jump(16));
    EXPECT_FALSE(unit.Jump(16)); // not while jumping
    std::vector<std::int32_t> heights;
    // Worked example: Jump(16) rises 15 pixels on the first tick (520 to 505) and one pixel less
    // on each tick after. After 15 ticks the rise is 15 + 14 + ... + 1 = 120, reaching 400 at
    // heights[14].
    for (int tick = 0; tick < 17; ++tick)
    {
        Steps(1);
        heights.push_back(unit.y);
    }
    EXPECT_EQ(heights[14], 400);
    EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), 400);
    EXPECT_EQ(heights[0], 505);
    // By the 17th tick the probe is falling and no longer jumping.
    EXPECT_GE(heights[16], 400); // falling again
    EXPECT_FALSE(unit.jumping);
}

TEST_F(Movement, UnitsWrapVerticallyUnlessShotsAndFallSpeedIsCapped)
{
    LevelFileData data; // no floor at all
    Load(data);
    // The player is not stopped by the map's bottom row.
    Unit& player = Add(kTypePippet, 100, 500);
    Unit& shot = Add(kTypeBossShot, 300, 600);
    shot.speedY = 5;
    bool wrapped = false;
    bool shotNeverWrapped = true;
    std::int32_t fastest = 0;
    for (int tick = 0; tick < 400; ++tick)
    {
        const std::int32_t before = player.y;
        Steps(1);
        // A move from below 560 to above 0 is the wrap. Those ticks are left out of the fastest
        // fall, which must equal kMaxFallSpeed.
        if (before > 560 && player.y < 0)
            wrapped = true;
        else
            fastest = std::max(fastest, player.y - before);
        // The shot does not wrap vertically, so it must never reappear above the top.
        if (Count(kTypeBossShot) == 1 && First(kTypeBossShot)->y < 0)
            shotNeverWrapped = false;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(shotNeverWrapped);
    EXPECT_EQ(Count(kTypeBossShot), 0); // gone below y 639
    EXPECT_EQ(player.fallSpeed, kMaxFallSpeed);
    EXPECT_EQ(fastest, kMaxFallSpeed);
}

TEST_F(Movement, WhatLeavesThroughAnOpenTopComesBackOverAClosedFloor)
{
    // A brick floor, no roof: a bat flies out at the top, a player jumps out.
    LevelFileData data;
    for (int column = 0; column < 40; ++column)
        SetCell(data, column, 29, kFeldSolid);
    // With 20-pixel tiles, the platform on row 4 covers x 40 to 119 at y 80. The player's 40-pixel
    // box at y 40 ends at 79, just on it.
    for (int column = 2; column < 6; ++column)
        SetCell(data, column, 4, kFeldPlatform1);
    Load(data);
    Unit& bat = Add(kTypeBat, 400, 100);
    Unit& player = Add(kTypePippet, 40, 40); // standing on row 4: a jump rises past the top
    Steps(3);
    ASSERT_TRUE(player.onGround);
    std::int32_t batLowest = 0;
    bool playerAbove = false;
    for (int tick = 0; tick < 400; ++tick)
    {
        // Jump is held for the first 20 ticks only; after that the player falls back into the
        // room.
        Steps(1, tick < 20 ? kJump : 0);
        batLowest = std::max(batLowest, bat.y);
        playerAbove = playerAbove || player.y < -20;
    }
    // Both went out at the top; neither stays below the floor: the bat is
    // back in the room, the player has fallen back in and landed.
    EXPECT_TRUE(playerAbove);
    EXPECT_LT(bat.y, 560);
    EXPECT_TRUE(player.onGround);
    EXPECT_LE(player.y, 540);
}

TEST_F(Movement, ABlockedStepEndsTheVerticalMoveOnlyWithoutVerticalSpeed)
{
    Load(LevelFileData());
    for (std::int32_t speedY : {0, 3})
    {
        SCOPED_TRACE(speedY);
        ProbeUnit& unit = AddProbe(20, 100); // left edge on column 1, next to the border
        unit.flying = true;
        unit.speedY = speedY;
        // The horizontal part is blocked at the border, so x stays 20. With speedY 0 the blocked
        // step ends the vertical part too; with speedY 3 the unit still moves down to 103. Move
        // returns true both times and the unit turns to face left.
        EXPECT_TRUE(unit.Move(level, -3, 3, false));
        EXPECT_EQ(unit.x, 20);
        EXPECT_EQ(unit.y, speedY == 0 ? 100 : 103);
        EXPECT_TRUE(unit.Saw(kEventBlockedLeft));
        EXPECT_TRUE(unit.facingLeft);
    }
}

TEST_F(Movement, SettingTheRunningAnimationKeepsItsFrame)
{
    Load();
    ProbeUnit& unit = AddProbe(100, 100);
    unit.SetAnimation(level, "Player.Walk");
    const std::int32_t walkId = unit.AnimationPosition().id;
    // The 0.25 seconds of Update count as 250 milliseconds spent in the animation.
    unit.Update(level, 0.25f);
    EXPECT_FLOAT_EQ(unit.AnimationPosition().spent, 250.0f);
    // Setting the running animation again keeps its position. A different animation gets a new id
    // and starts at 0.
    unit.SetAnimation(level, "Player.Walk");
    EXPECT_FLOAT_EQ(unit.AnimationPosition().spent, 250.0f);
    unit.SetAnimation(level, "Player.Stand");
    EXPECT_NE(unit.AnimationPosition().id, walkId);
    EXPECT_FLOAT_EQ(unit.AnimationPosition().spent, 0.0f);
    // A still section replaces the animation, whose name then reads empty.
    unit.SetSection("Thing.1");
    EXPECT_EQ(unit.AnimationName(), "");
    EXPECT_EQ(unit.SectionName(), "Thing.1");
}

TEST_F(Movement, UnitsDrawMirroredAndHighlighted)
{
    Load(LevelFileData());
    Unit& left = Add(kTypeAufzieh, 100, 60);
    left.facingLeft = true;
    Unit& lit = Add(kTypeAufzieh, 200, 60);
    lit.highlight = true;
    // Drawing subtracts the camera: 100 - 10 = 90. Units are drawn in the order they were added.
    // Facing left sets the Mirrored flag, and highlight changes the blend from 3 to 8.
    level.cameraX = 10.0f;
    RecordingRenderer renderer;
    level.Draw(renderer);
    ASSERT_EQ(renderer.sections.size(), 2u);
    EXPECT_EQ(renderer.sections[0].x, 90);
    EXPECT_EQ(renderer.sections[0].flags, Torvex::Asset::SectionRecord::Mirrored);
    EXPECT_EQ(renderer.sections[0].blend, 3);
    EXPECT_EQ(renderer.sections[1].flags, 0u);
    EXPECT_EQ(renderer.sections[1].blend, 8);
}

TEST_F(Movement, APlayerRidesALandedNoteAndFallsWhenItPops)
{
    LevelFileData data = Room();
    for (int column = 1; column < 39; ++column)
        SetCell(data, column, 5, kFeldSolid); // a ceiling at y 100 ... 119
    Load(data);
    // Feet on the note's top (y 409); the note, rising, ticks after the player.
    auto& player = static_cast<Pippet&>(Add(kTypePippet, 200, 369));
    // The note's map box starts 9 below its y, so its top is at 409, which matches the player's
    // box bottom of 369 + 40.
    auto& note = static_cast<Note&>(Add(kTypeNote, 200, 400));
    // A landed note with upward speed acts as a rising platform; two steps let the player link to
    // it.
    note.landed = true;
    note.speedY = -2;
    Steps(2);
    ASSERT_EQ(player.Carrier(), &note);
    ASSERT_TRUE(player.onGround);
    for (int tick = 0; tick < 20; ++tick)
    {
        Steps(1);
        // Each tick the carried player moves with the note, so its bottom stays on the note's top.
        ASSERT_EQ(player.MapBottom(), note.MapTop()) << tick;
    }
    Steps(200);
    // The note popped at the ceiling; the player fell back to the floor.
    EXPECT_EQ(Count(kTypeNote), 0);
    EXPECT_EQ(player.Carrier(), nullptr);
    EXPECT_EQ(player.y, 520);
    EXPECT_TRUE(player.onGround);
}

TEST_F(Movement, CarrierLinksDieWithEitherUnit)
{
    Load();
    {
        // Destroying the carrier first clears the rider's link. Destroying the rider first removes
        // it from the carrier's list, so neither side is left pointing at the destroyed unit.
        auto note = std::make_unique<Note>();
        auto rider = std::make_unique<Pippet>();
        rider->LinkToCarrier(*note);
        ASSERT_EQ(note->CarriedUnits().size(), 1u);
        note.reset();
        EXPECT_EQ(rider->Carrier(), nullptr);
    }
    {
        auto note = std::make_unique<Note>();
        auto rider = std::make_unique<Pippet>();
        rider->LinkToCarrier(*note);
        rider.reset();
        EXPECT_TRUE(note->CarriedUnits().empty());
    }
    // Removal through the level, and clearing a level with links in place.
    Unit& note = Add(kTypeNote, 200, 400);
    Unit& rider = Add(kTypePippet, 200, 369);
    rider.LinkToCarrier(note);
    // With removed set, the level drops the note on its next step, and that also clears the
    // rider's link.
    note.removed = true;
    Steps(1);
    EXPECT_EQ(rider.Carrier(), nullptr);
    Unit& other = Add(kTypeNote, 300, 400);
    rider.LinkToCarrier(other);
    // Clear must cope with a link that is still in place between two of its units.
    level.Clear();
    EXPECT_TRUE(level.Units().empty());
}

} // namespace
