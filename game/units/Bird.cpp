/*
 * Moves the bird diagonally. Update sets both speeds from facingLeft and movingUp before
 * Unit::Update, and OnEvent turns at side walls through FaceAwayFromWall and reverses vertically
 * on a ceiling or floor block.
 */
#include "game/units/Bird.h"

#include "game/Level.h"

namespace Pippet2
{

Bird::Bird() : Unit(kTypeBird)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = Box{5, 5, 35, 35};
    enemy = true;
    flying = true;
    InitAnimation("Bird.Fly");
}

void Bird::Update(Level& level, float seconds)
{
    speedX = facingLeft ? -speed : speed;
    speedY = movingUp ? -speed : speed;
    Unit::Update(level, seconds);
}

void Bird::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    FaceAwayFromWall(event.code);
    if (event.code == kEventBlockedUp)
        movingUp = false;
    else if (event.code == kEventBlockedDown)
        movingUp = true;
}

} // namespace Pippet2
