/*
 * Sets up a pop with an empty hit box, so it is only shown, and a half-second life.
 */
#include "game/units/Pop.h"

namespace Pippet2
{

Pop::Pop() : Unit(kTypePop)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = Box{0, 0, 0, 0};
    flying = true;
    lifeTimer = 0.5f;
    InitAnimation("Pop");
}

} // namespace Pippet2
