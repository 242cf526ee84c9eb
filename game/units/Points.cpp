/*
 * Floats a score text upward at 2 pixels per tick with a 4 s life, removing it once above y -20.
 * Update sets x to homeX plus a sine sway of 40 pixels, and Draw shows only the text, centred,
 * with no sprite.
 */
#include "game/units/Points.h"

#include <cmath>

#include "game/Level.h"

namespace Pippet2
{

namespace
{
constexpr double kRadiansPerDegree = 0.017453292519444445;
}

Points::Points() : Unit(kTypePoints)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = mapBox;
    flying = true;
    lifeTimer = 4.0f;
    speedY = -2;
}

void Points::Update(Level& level, float seconds)
{
    if (y < -20)
        removed = true;
    phase += seconds;
    // 270 degrees a second: a sway of 40 pixels each way every 4/3 s.
    x = homeX + static_cast<std::int32_t>(std::trunc(40.0 * std::sin(270.0 * phase * kRadiansPerDegree)));
    Unit::Update(level, seconds);
}

void Points::Draw(Level& level, std::int32_t cameraX, std::int32_t cameraY, Zubo::Gamebase::XRenderer& renderer)
{
    level.Context().DrawTextCentered(renderer, x - cameraX, y - cameraY, text);
}

} // namespace Pippet2
