/*
 * Runs a bonus from flight to landing. While airborne, Update keeps it moving sideways at 5
 * pixels, and each block event spends one bounce through BounceStep while reversing or rebounding
 * it. When the count reaches zero, Land stops it, replaces the 7.5 s flight life with a 10 s
 * landed life and shows the prize image. DrawBounces sets the count to 4, 5 or 6 from Next() % 3 +
 * 4.
 */
#include "game/units/Bonus.h"

#include "game/Level.h"
#include "platform/random.h"
#include "base/TextFormat.h"

namespace Pippet2
{

namespace
{
constexpr std::int32_t kFlightSpeed = 5;
constexpr std::int32_t kBounceStrength = 30;
constexpr float kLifeFlying = 7.5f;
constexpr float kLifeLanded = 10.0f;
} // namespace

Bonus::Bonus() : Unit(kTypeBonus)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = mapBox;
    lifeTimer = kLifeFlying;
}

void Bonus::DrawBounces(Platform::IRandom& random) { bounces = random.Next() % 3 + 4; }

void Bonus::Update(Level& level, float seconds)
{
    if (!landed)
        speedX = facingLeft ? -kFlightSpeed : kFlightSpeed;
    Unit::Update(level, seconds);
}

void Bonus::BounceStep(Level& level)
{
    // A count already at zero means the bonus has landed, so later blocks make no sound and cannot
    // land it twice.
    if (bounces == 0)
        return;
    --bounces;
    level.PlaySound("HitWall");
    if (bounces == 0)
        Land();
}

void Bonus::Land()
{
    landed = true;
    flying = false;
    lifeTimer = kLifeLanded;
    speedX = 0;
    if (diamond)
        prize = Zubo::Strings::TextFormat("Diamond.%1%").Arg(DiamondNumber(x)).Str();
    SetSection(prize);
}

void Bonus::OnEvent(Level& level, const UnitEvent& event)
{
    switch (event.code)
    {
    case kEventBlockedLeft:
        facingLeft = false;
        BounceStep(level);
        break;
    case kEventBlockedRight:
        facingLeft = true;
        BounceStep(level);
        break;
    case kEventBlockedUp:
        jumping = false;
        onGround = false;
        jumpCounter = 0;
        speedY = 0;
        BounceStep(level);
        break;
    case kEventBlockedDown:
    case kEventLanded:
        BounceStep(level);
        speedX = 0;
        // A floor contact while still in flight rebounds with a jump of 30, so the bonus hops
        // until its bounces run out.
        if (!landed)
            Jump(kBounceStrength);
        break;
    case kEventLeftGround:
        // Leaving the ground uses up a bounce too, silently.
        if (bounces != 0 && --bounces == 0)
            Land();
        break;
    default:
        break;
    }
    // The base handler runs after the switch, so it sees the facing, speed and landed state
    // already updated.
    Unit::OnEvent(level, event);
}

} // namespace Pippet2
