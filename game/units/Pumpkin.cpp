/*
 * Moves the boss on a circle around homeX and homeY and fires volleys of shots. Update turns the
 * angle 90 degrees a second, so a lap takes 4 s, and grows the radius toward the full kRadius at a
 * quarter per second. Tick fires four shots every 50 ticks, alternating between the diagonal and
 * straight direction sets.
 */
#include "game/units/Pumpkin.h"

#include <algorithm>
#include <cmath>

#include "game/Level.h"

namespace Pippet2
{

namespace
{

constexpr double kRadiansPerDegree = 0.017453292519444445;
constexpr std::int32_t kVolleyTicks = 50;
constexpr std::int32_t kShotSpeed = 5;

struct Speed
{
    std::int32_t x;
    std::int32_t y;
};
constexpr Speed kDiagonal[4] = {{-kShotSpeed, -kShotSpeed}, {kShotSpeed, -kShotSpeed}, {-kShotSpeed, kShotSpeed},
                                {kShotSpeed, kShotSpeed}};
constexpr Speed kStraight[4] = {{-kShotSpeed, 0}, {kShotSpeed, 0}, {0, kShotSpeed}, {0, -kShotSpeed}};

} // namespace

Pumpkin::Pumpkin() : Unit(kTypePumpkin)
{
    mapBox = Box{0, 0, 80, 80};
    hitBox = Box{10, 10, 70, 70};
    enemy = true;
    flying = true;
    facingLeft = true;
    hitPoints = kHitPoints;
    InitAnimation("Pumpkin");
}

void Pumpkin::Update(Level& level, float seconds)
{
    angle += 90.0f * seconds;
    // radiusFactor is capped at 1; starting from 0, the circle reaches full size after 4 s.
    radiusFactor = std::min(1.0f, radiusFactor + 0.25f * seconds);
    const double radians = angle * kRadiansPerDegree;
    const double radius = static_cast<double>(kRadius) * radiusFactor;
    x = homeX + static_cast<std::int32_t>(std::trunc(radius * std::cos(radians)));
    y = homeY + static_cast<std::int32_t>(std::trunc(radius * std::sin(radians)));
    Unit::Update(level, seconds);
}

void Pumpkin::Tick(Level& level)
{
    // Subtracting 50 instead of zeroing keeps the count exact; starting from 0, the first volley
    // comes on the 50th tick.
    if (++volleyTicks > kVolleyTicks - 1)
    {
        volleyTicks -= kVolleyTicks;
        // diagonalNext flips before the volley, so each volley uses the flipped value.
        diagonalNext = !diagonalNext;
        // Each shot moves 5 pixels per tick on each axis it uses; a spawn that fails is skipped.
        for (const Speed& speed : diagonalNext ? kDiagonal : kStraight)
            if (Unit* shot = level.Spawn(x, y, kTypeBossShot))
            {
                shot->speedX = speed.x;
                shot->speedY = speed.y;
            }
    }
    Unit::Tick(level);
}

} // namespace Pippet2
