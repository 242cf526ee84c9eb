#include "game/units/Flash.h"

#include "game/Level.h"

namespace Pippet2
{

Flash::Flash() : Unit(kTypeFlash)
{
    mapBox = Box{12, 12, 52, 52};
    hitBox = mapBox;
    flying = true;
    fixedFacing = true;
    SetSection("Flash");
}

void Flash::Tick(Level& level)
{
    // Straight on, not through Move: nothing stops it and it does not wrap.
    x += facingLeft ? -10 : 10;
    Send(level, facingLeft ? kEventMovedLeft : kEventMovedRight);
}

void Flash::Update(Level&, float)
{
    if (x < -40 || x > 799)
        removed = true;
}

} // namespace Pippet2
