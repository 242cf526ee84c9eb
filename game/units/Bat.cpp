/*
 * Moves the bat vertically. Update sets speedY from movingUp before Unit::Update applies it, and
 * OnEvent reverses movingUp when the base reports a ceiling or floor block.
 */
#include "game/units/Bat.h"

#include "game/Level.h"

namespace Pippet2
{

Bat::Bat() : Unit(kTypeBat)
{
    mapBox = Box{0, 0, 64, 40};
    hitBox = Box{10, 10, 54, 30};
    enemy = true;
    flying = true;
    InitAnimation("Bat.Fly");
}

void Bat::Update(Level& level, float seconds)
{
    speedY = movingUp ? -speed : speed;
    Unit::Update(level, seconds);
}

void Bat::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    if (event.code == kEventBlockedUp)
        movingUp = false;
    else if (event.code == kEventBlockedDown)
        movingUp = true;
}

} // namespace Pippet2
