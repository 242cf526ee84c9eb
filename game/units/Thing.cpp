/*
 * Runs the spring creature's cycle. On the ground, Tick counts springTicks through three animation
 * sections and, at kCycleTicks, jumps and plays a sound. Update gives sideways speed only in the
 * air, and landing zeroes it again.
 */
#include "game/units/Thing.h"

#include "game/Level.h"

namespace Pippet2
{

Thing::Thing() : Unit(kTypeThing)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = Box{5, 5, 35, 35};
    enemy = true;
    SetSection("Thing.1");
}

void Thing::Tick(Level& level)
{
    if (onGround)
    {
        // The count runs only while grounded: 8 and 24 show the second section, 16 the third, and
        // 32 jumps and restarts the count at zero.
        switch (++springTicks)
        {
        case 8:
        case 24:
            SetSection("Thing.2");
            break;
        case 16:
            SetSection("Thing.3");
            break;
        case kCycleTicks:
            SetSection("Thing.1");
            Jump(kJumpStrength);
            springTicks = 0;
            level.PlaySound("Spring.Jump");
            break;
        default:
            break;
        }
    }
    Unit::Tick(level);
}

void Thing::Update(Level& level, float seconds)
{
    speedX = onGround ? 0 : (facingLeft ? -speed : speed);
    Unit::Update(level, seconds);
}

void Thing::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    FaceAwayFromWall(event.code);
    if (event.code == kEventLanded)
        speedX = 0;
}

} // namespace Pippet2
