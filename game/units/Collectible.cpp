/*
 * Gives an item its kind and picture. SetKind stores any value but picks an image from kImages
 * only for 0 to 4, so an out-of-range kind keeps whatever section the unit already had.
 */
#include "game/units/Collectible.h"

namespace Pippet2
{

namespace
{
constexpr const char* kImages[Collectible::kKindCount] = {"Item.Gun", "Item.Uzi", "Item.Lamp.1", "Item.Lamp.2",
                                                          "Item.Lamp.3"};
}

Collectible::Collectible() : Unit(kTypeCollectible)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = Box{5, 5, 35, 35};
    flying = true;
}

void Collectible::SetKind(std::int32_t value)
{
    kind = value;
    if (value >= 0 && value < kKindCount)
        SetSection(kImages[value]);
}

} // namespace Pippet2
