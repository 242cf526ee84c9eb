/*
 * Drives the wind-up walker on top of the shared Unit update. Update picks the horizontal speed:
 * none in the air, walking speed on the ground, and none during a pause. Tick turns the walker
 * back and forth while paused, and OnEvent turns it at walls. A pause starts from a random draw on
 * the ground and counts down in Update. It ends with a straight-up jump, unless one is already
 * under way, and restores the facing saved when it began.
 */
#include "game/units/Aufzieh.h"

#include "game/Level.h"
#include "platform/random.h"

namespace Pippet2
{

namespace
{
constexpr std::int32_t kJumpStrength = 16;
// One chance in 800 per update on the ground to stop and look around.
constexpr int kPauseOdds = 800;
} // namespace

Aufzieh::Aufzieh() : Unit(kTypeAufzieh)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = Box{5, 5, 35, 35};
    enemy = true;
    InitAnimation("Aufzieh.Walk");
}

void Aufzieh::Update(Level& level, float seconds)
{
    // The three branches are airborne, walking (pauseTimer not above 0) and paused, in that order
    // of priority.
    if (!onGround)
        speedX = 0; // jumps go straight up
    else if (!(pauseTimer > 0.0f))
        speedX = facingLeft ? -walkSpeed : walkSpeed;
    else
    {
        pauseTimer -= seconds;
        if (pauseTimer <= 0.0f)
        {
            pauseTimer = 0.0f;
            if (!jumping)
            {
                jumping = true;
                onGround = false;
                jumpCounter = kJumpStrength;
                speedY = -kJumpStrength;
            }
            facingLeft = savedFacing;
        }
    }
    // Standing still, the walker's animation stands still too.
    if (pauseTimer == 0.0f)
        Unit::Update(level, seconds);
    // Next() % 800 == 1 gives one chance in 800 per update. The draw also runs while a pause is
    // under way, and a hit then restarts the 2 s timer and saves the current facing again.
    if (onGround && level.Context().Random().Next() % kPauseOdds == 1)
    {
        pauseTimer = kPauseSeconds;
        speedX = 0;
        savedFacing = facingLeft;
    }
}

void Aufzieh::Tick(Level& level)
{
    // Flips facing on every fourth tick of a pause. pauseTicks keeps counting across pauses and is
    // cleared only on capture.
    if (pauseTimer > 0.0f && ++pauseTicks % 4 == 0)
        facingLeft = !facingLeft;
    Unit::Tick(level);
}

void Aufzieh::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    FaceAwayFromWall(event.code);
    if (event.code == kEventCaptured)
    {
        pauseTimer = 0.0f;
        pauseTicks = 0;
    }
}

} // namespace Pippet2
