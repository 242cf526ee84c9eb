#pragma once
// A shot of the pumpkin boss: flies straight through everything and is gone
// 40 pixels past the screen's edge. Touching it kills the player.
#include "game/Unit.h"

namespace Pippet2
{

class BossShot : public Unit
{
public:
    BossShot();

    void Tick(Level& level) override;

protected:
    explicit BossShot(std::int32_t unitType);
};

} // namespace Pippet2
