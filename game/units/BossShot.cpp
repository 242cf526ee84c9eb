/*
 * Builds a boss shot that never wraps vertically and removes itself once it is outside -40..839
 * horizontally or -40..639 vertically.
 */
#include "game/units/BossShot.h"

#include "game/Level.h"

namespace Pippet2
{

// The protected constructor lets another unit type reuse the same box and removal rule.
BossShot::BossShot() : BossShot(kTypeBossShot) { SetSection("Boss.Shot"); }

BossShot::BossShot(std::int32_t unitType) : Unit(unitType)
{
    mapBox = Box{8, 9, 34, 35};
    hitBox = mapBox;
    flying = true;
    wrapVertically = false;
}

void BossShot::Tick(Level& level)
{
    if (x < -40 || y < -40 || x > 839 || y > 639)
        removed = true;
    Unit::Tick(level);
}

} // namespace Pippet2
