#pragma once
// An extra item waiting at an ExtraStart point for the player: the gun, the
// uzi or one of the three power-up lamps.
#include "game/Unit.h"

namespace Pippet2
{

class Collectible final : public Unit
{
public:
    enum Kind : std::int32_t
    {
        kGun = 0,
        kUzi = 1,
        kLamp1 = 2,
        kLamp2 = 3,
        kLamp3 = 4,
        kKindCount = 5
    };

    Collectible();

    // Sets the kind and shows its image.
    void SetKind(std::int32_t value);

    std::int32_t kind = kGun;
};

} // namespace Pippet2
