#pragma once
// One of the eight pieces the boss breaks into; flies off like a boss shot
// but touches nothing.
#include "game/units/BossShot.h"

namespace Pippet2
{

class PumpkinPiece final : public BossShot
{
public:
    PumpkinPiece();
};

} // namespace Pippet2
