/*
 * Drives the player's note through two phases. While travelling, Update sets the sideways speed
 * and Tick counts distance against range. Stop ends the travel when the range is spent or a side
 * wall blocks the note, after which it rises at 2 pixels per tick. A ceiling block removes the
 * note once, with a pop and a sound, and its movement events carry whatever rides it through
 * MoveCarried.
 */
#include "game/units/Note.h"

#include "game/Level.h"

namespace Pippet2
{

namespace
{
constexpr std::int32_t kRiseSpeed = -2;
}

Note::Note() : Unit(kTypeNote)
{
    mapBox = Box{8, 9, 34, 35};
    hitBox = mapBox;
    flying = true;
    carrier = true;
    InitAnimation("Note");
}

void Note::Stop()
{
    landed = true;
    speedY = kRiseSpeed;
    speedX = 0;
}

void Note::Update(Level& level, float seconds)
{
    if (!landed)
        speedX = facingLeft ? -speed : speed;
    Unit::Update(level, seconds);
}

void Note::Tick(Level& level)
{
    if (!landed)
    {
        // Distance counts speed per tick, not the actual movement. With the defaults of 7 and 240,
        // the note stops on the 35th tick (245 >= 240).
        travelled += speed;
        if (travelled >= range)
            Stop();
    }
    Unit::Tick(level);
}

void Note::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    switch (event.code)
    {
    case kEventBlockedLeft:
    case kEventBlockedRight:
        Stop();
        break;
    case kEventBlockedUp:
        // The removed check keeps a second ceiling event from spawning another pop or sound.
        if (!removed)
        {
            removed = true;
            level.SpawnPop(x, y);
            level.PlaySound("Pop");
        }
        break;
    // Whoever stands on the note moves with it.
    case kEventMovedLeft:
        MoveCarried(level, -1, 0);
        break;
    case kEventMovedRight:
        MoveCarried(level, 1, 0);
        break;
    case kEventMovedUp:
        MoveCarried(level, 0, -1);
        break;
    case kEventMovedDown:
        MoveCarried(level, 0, 1);
        break;
    default:
        break;
    }
}

} // namespace Pippet2
