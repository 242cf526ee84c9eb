/*
 * Implements the unit base class: a factory from stored type numbers, the image state, per-frame
 * timers, per-tick jumping and gravity, and pixel-by-pixel movement against the level's tile
 * rules. Control runs from Tick, which sets speedY and calls Move, into Move's step loop, which
 * asks the level about cells and sends events through the virtual OnEvent. The image is either a
 * named animation, whose position is looked up lazily through the level's context, or a named
 * still section, never both at once. Carrier links are two-way, the rider's carrier_ pointer and
 * the carrier's carried_ list, and only LinkToCarrier, UnlinkFromCarrier and DetachCarrierLinks
 * change them together.
 */
#include "game/Unit.h"

#include <algorithm>

#include "devices/RenderStates.h"
#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "game/Level.h"
#include "game/units/Aufzieh.h"
#include "game/units/Bat.h"
#include "game/units/Bird.h"
#include "game/units/Bonus.h"
#include "game/units/BossShot.h"
#include "game/units/Bubble.h"
#include "game/units/Collectible.h"
#include "game/units/Flash.h"
#include "game/units/FlashBubble.h"
#include "game/units/Note.h"
#include "game/units/Pippet.h"
#include "game/units/Points.h"
#include "game/units/Pop.h"
#include "game/units/Pumpkin.h"
#include "game/units/PumpkinPiece.h"
#include "game/units/Thing.h"
#include "base/Log.h"

namespace Pippet2
{

namespace
{

constexpr std::int32_t kTile = Level::kTileSize;
// Vertical wrap: below this a unit re-enters at the top, and above the top
// line at the bottom.
constexpr std::int32_t kWrapBottom = 620;
// A unit whose y passes 620 reappears at -40, and one above -40 reappears at 620, so the jump
// across is always exactly the span between the two lines.
constexpr std::int32_t kWrapTop = -40;

// C's remainder and quotient, as the tile arithmetic is defined with them
// (positions left of or above the map round toward zero).
bool OnLastPixelOfTile(std::int32_t v) { return v % kTile == kTile - 1; }
// Both tests use the sign-following remainder, so for negative v they differ from the positive
// case: -1 % kTile is -1, never kTile - 1.
bool OnFirstPixelOfTile(std::int32_t v) { return v % kTile == 0; }

} // namespace

Unit::Unit(std::int32_t unitType) : type(unitType) {}

// This runs before the members are destroyed, so carried_ still exists and each rider's
// back-pointer can be cleared.
Unit::~Unit() { DetachCarrierLinks(); }

// There is one case per type number below kTypeCount. kTypeCount itself, negative numbers and
// anything larger reach the default, so callers must check for null.
std::unique_ptr<Unit> Unit::FromType(std::int32_t unitType)
{
    switch (unitType)
    {
    case kTypePippet:
        return std::make_unique<Pippet>();
    case kTypeAufzieh:
        return std::make_unique<Aufzieh>();
    case kTypeNote:
        return std::make_unique<Note>();
    case kTypeBubble:
        return std::make_unique<Bubble>();
    case kTypePop:
        return std::make_unique<Pop>();
    case kTypeBonus:
        return std::make_unique<Bonus>();
    case kTypeBird:
        return std::make_unique<Bird>();
    case kTypeBat:
        return std::make_unique<Bat>();
    case kTypeCollectible:
        return std::make_unique<Collectible>();
    case kTypePoints:
        return std::make_unique<Points>();
    case kTypeThing:
        return std::make_unique<Thing>();
    case kTypeFlash:
        return std::make_unique<Flash>();
    case kTypeFlashBubble:
        return std::make_unique<FlashBubble>();
    case kTypePumpkin:
        return std::make_unique<Pumpkin>();
    case kTypeBossShot:
        return std::make_unique<BossShot>();
    case kTypePumpkinPiece:
        return std::make_unique<PumpkinPiece>();
    default:
        Zubo::LogError("Unit::FromType Unknown Type %d", unitType);
        return nullptr;
    }
}

// Clearing the section makes CurrentSection use the animation. The cleared flag defers the lookup
// to the first ResolveAnimation call from Update or CurrentSection.
void Unit::InitAnimation(std::string_view name)
{
    sectionName_.clear();
    animationName_.assign(name);
    animationPos_ = AnimationPos{};
    animationResolved_ = false;
}

// The flag is set before the lookup, so each InitAnimation costs at most one lookup. An empty name
// leaves the reset position untouched.
void Unit::ResolveAnimation(Level& level)
{
    if (animationResolved_)
        return;
    animationResolved_ = true;
    if (!animationName_.empty())
        animationPos_ = level.Context().Animation(animationName_);
}

void Unit::SetAnimation(Level& level, std::string_view name)
{
    sectionName_.clear();
    // The same name looks up the same animation: the running position stays.
    if (name == animationName_)
        return;
    animationName_.assign(name);
    animationResolved_ = true;
    // Two names that resolve to the same animation id keep the running frame; only a different id
    // restarts from the fresh position.
    const AnimationPos fresh = level.Context().Animation(name);
    if (fresh.id != animationPos_.id)
        animationPos_ = fresh;
}

// Clearing the animation name sends CurrentSection and Update down the still-image path. Marking
// it resolved stops a pending InitAnimation lookup from running later.
void Unit::SetSection(std::string_view name)
{
    sectionName_.assign(name);
    animationName_.clear();
    animationResolved_ = true;
}

Torvex::Asset::SectionRecord Unit::CurrentSection(Level& level)
{
    ResolveAnimation(level);
    if (animationName_.empty())
        return level.Context().Section(sectionName_);
    return level.Context().SectionOfAnimation(animationPos_);
}

// Mirroring is toggled with XOR rather than set, so a section already stored mirrored is drawn
// unmirrored when the unit faces left.
void Unit::Draw(Level& level, std::int32_t cameraX, std::int32_t cameraY, Zubo::Gamebase::XRenderer& renderer)
{
    renderer.SetBlendMode(highlight ? Zubo::Gamebase::BlendMode::Additive : Zubo::Gamebase::BlendMode::Alpha);
    Torvex::Asset::SectionRecord section = CurrentSection(level);
    if (facingLeft)
        section.flags ^= Torvex::Asset::SectionRecord::Mirrored;
    renderer.DrawSection(x - cameraX, y - cameraY, section, Zubo::Gamebase::kOpaqueWhite);
}

// A timer of zero or less means no limit. For example, lifeTimer 0.05 with 0.02-second passes
// becomes 0.03, then 0.01, then -0.01: the unit is marked removed on the third pass and returns
// before its animation advances. AdvanceAnimation is given milliseconds.
void Unit::Update(Level& level, float seconds)
{
    if (highlightTimer > 0.0f)
    {
        highlightTimer -= seconds;
        if (highlightTimer <= 0.0f)
            highlight = false;
    }
    if (lifeTimer > 0.0f)
    {
        lifeTimer -= seconds;
        if (lifeTimer <= 0.0f)
        {
            removed = true;
            return;
        }
    }
    if (!animationName_.empty())
    {
        ResolveAnimation(level);
        level.Context().AdvanceAnimation(seconds * 1000.0f, animationPos_);
    }
}

// The counter is decremented before speedY is set, so Jump(5) gives rises of 4, 3, 2 and 1 pixels
// over four ticks. On the fifth tick the rise ends, and LeftGround makes OnEvent reset fallSpeed,
// so the fall starts from zero in that same tick.
void Unit::Tick(Level& level)
{
    if (jumping)
    {
        --jumpCounter;
        if (jumpCounter < 1)
        {
            jumping = false;
            speedY = 0;
            Send(level, kEventLeftGround);
        }
        else
        {
            speedY = -jumpCounter;
        }
    }
    // Gravity, unless rising or flying.
    if (!jumping && !flying)
    {
        if (onGround)
            fallSpeed = 0;
        // fallTicks counts 1, then 2, then resets, so the speed grows by one every second tick.
        // From rest the per-tick speeds are 0, 1, 1, 2, 2, 3 and so on, and standing resets the
        // speed to zero every tick.
        if (++fallTicks > 1)
        {
            fallSpeed = std::min(fallSpeed + 1, kMaxFallSpeed);
            fallTicks = 0;
        }
        speedY = fallSpeed;
    }
    Move(level, speedX, speedY, false);
    if (wrapVertically)
    {
        if (y > kWrapBottom)
            y = kWrapTop;
        else if (y < kWrapTop)
            y = kWrapBottom;
    }
}

// BlockedUp ends the rise early, so the next Tick applies gravity. Removing is where a unit
// leaving the level drops its carrier links.
void Unit::OnEvent(Level&, const UnitEvent& event)
{
    switch (event.code)
    {
    case kEventBlockedUp:
        jumping = false;
        break;
    case kEventLeftGround:
    case kEventLanded:
        fallSpeed = 0;
        break;
    case kEventRemoving:
        DetachCarrierLinks();
        break;
    default:
        break;
    }
}

void Unit::OnPlaced(Level&)
{
    homeX = x;
    homeY = y;
}

// Clearing onGround here keeps the next Move's ground check from sending LeftGround for the jump's
// first step.
bool Unit::Jump(std::int32_t strength)
{
    if (!onGround || jumping)
        return false;
    jumpCounter = strength;
    speedY = -strength;
    jumping = true;
    onGround = false;
    return true;
}

// Riders are cleared directly rather than through their UnlinkFromCarrier, which would erase from
// carried_ while this loop walks it.
void Unit::DetachCarrierLinks()
{
    UnlinkFromCarrier();
    for (Unit* rider : carried_)
        rider->carrier_ = nullptr;
    carried_.clear();
}

// The early return keeps a second link to the same carrier from adding a duplicate entry.
// Unlinking first keeps each unit in at most one carried_ list.
void Unit::LinkToCarrier(Unit& other)
{
    if (carrier_ == &other)
        return;
    UnlinkFromCarrier();
    carrier_ = &other;
    other.carried_.push_back(this);
}

void Unit::UnlinkFromCarrier()
{
    if (!carrier_)
        return;
    auto& list = carrier_->carried_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    carrier_ = nullptr;
}

void Unit::MoveCarried(Level& level, std::int32_t dx, std::int32_t dy)
{
    if (carried_.empty())
        return;
    // A rider's move may take it off this carrier: walk a copy.
    const std::vector<Unit*> riders = carried_;
    // Riders move with carried set, so their own ground check is skipped for this shift.
    for (Unit* rider : riders)
        rider->Move(level, dx, dy, true);
}

// Only when the box's bottom pixel is the last pixel of a tile row can the next step enter a new
// row. Then the row below is checked across every column from MapLeft() / kTile to (MapRight() -
// 1) / kTile.
bool Unit::StandsOnTiles(const Level& level) const
{
    const std::int32_t bottom = MapBottom() - 1;
    if (!OnLastPixelOfTile(bottom))
        return false;
    const std::int32_t row = (bottom + 1) / kTile;
    const std::int32_t last = (MapRight() - 1) / kTile;
    for (std::int32_t column = MapLeft() / kTile; column <= last; ++column)
        if (level.CellBlocks(*this, column, row, kDirDown))
            return true;
    return false;
}

// Each loop pass takes at most one horizontal and one vertical pixel, so a diagonal move
// interleaves them. Move(3, -2) goes right and up twice, then right once. The loop ends only when
// both remaining amounts reach zero: by stepping, or by a block zeroing its axis.
bool Unit::Move(Level& level, std::int32_t dx, std::int32_t dy, bool carried)
{
    bool result = false;
    bool leftGround = false;
    while (dx != 0 || dy != 0)
    {
        // Ground check: does something hold the unit up where it stands?
        if (!carried && !leftGround)
        {
            // The ground check is skipped for carried moves and after the unit has left the ground
            // within this call. Landing zeroes dy to stop the fall. Leaving the ground drops y by
            // one pixel without using any of dy, and a unit linked to a carrier is never dropped
            // here.
            const bool supported = StandsOnTiles(level) || level.StandOnCarrier(*this);
            if (supported && !jumping && !flying && !onGround)
            {
                onGround = true;
                Send(level, kEventLanded);
                dy = 0;
                result = true;
            }
            else if (!supported && onGround && !carrier_ && !jumping && !flying)
            {
                Send(level, kEventLeftGround);
                ++y;
                onGround = false;
                leftGround = true;
            }
        }

        if (dx != 0)
        {
            if (!fixedFacing)
                facingLeft = dx < 0;
            bool blocked = false;
            const bool right = dx > 0;
            const std::int32_t edge = right ? MapRight() - 1 : MapLeft();
            // The tile test runs only when the leading edge is on a tile's boundary pixel, that
            // is, when the next step would enter a new column. Every row the box spans is checked.
            if (right ? OnLastPixelOfTile(edge) : OnFirstPixelOfTile(edge))
            {
                // For a left edge at 2 * kTile, this gives (2 * kTile - 1) / kTile = 1, the column
                // just left of the box.
                const std::int32_t column = right ? (edge + 1) / kTile : (edge - 1) / kTile;
                const std::int32_t last = (MapBottom() - 1) / kTile;
                for (std::int32_t row = MapTop() / kTile; row <= last && !blocked; ++row)
                    blocked = level.CellBlocks(*this, column, row, right ? kDirRight : kDirLeft);
            }
            if (blocked)
            {
                Send(level, right ? kEventBlockedRight : kEventBlockedLeft);
                dx = 0;
                // With no vertical speed, a wall also cancels the rest of the vertical move, which
                // ends the whole call.
                if (speedY == 0)
                    dy = 0;
                result = true;
            }
            else
            {
                x += right ? 1 : -1;
                dx += right ? -1 : 1;
                Send(level, right ? kEventMovedRight : kEventMovedLeft);
            }
        }

        if (dy > 0)
        {
            bool blocked = false;
            const std::int32_t bottom = MapBottom() - 1;
            if (OnLastPixelOfTile(bottom))
            {
                const std::int32_t row = (bottom + 1) / kTile;
                const std::int32_t last = (MapRight() - 1) / kTile;
                for (std::int32_t column = MapLeft() / kTile; column <= last && !blocked; ++column)
                    blocked = level.CellBlocks(*this, column, row, kDirDown);
            }
            // The carrier check runs only when no tile blocks the step.
            if (!blocked)
                blocked = level.StandOnCarrier(*this);
            if (blocked)
            {
                Send(level, kEventBlockedDown);
                result = true;
                if (speedX == 0)
                    dx = 0;
                dy = 0;
                // Landed is sent only on the change from airborne, so a unit already standing gets
                // BlockedDown alone.
                if (!onGround)
                {
                    onGround = true;
                    Send(level, kEventLanded);
                }
            }
            else
            {
                ++y;
                --dy;
                Send(level, kEventMovedDown);
                if (onGround)
                {
                    Send(level, kEventLeftGround);
                    onGround = false;
                    leftGround = true;
                }
            }
        }
        else if (dy < 0)
        {
            // Upward steps ask the level through CanStep instead of testing cells here.
            if (level.CanStep(*this, kDirUp))
            {
                --y;
                ++dy;
                Send(level, kEventMovedUp);
            }
            else
            {
                Send(level, kEventBlockedUp);
                result = true;
                if (speedX == 0)
                    dx = 0;
                dy = 0;
            }
        }
    }
    // True when any step during the call was blocked or ended in a landing, even if the unit moved
    // before that.
    return result;
}

} // namespace Pippet2
