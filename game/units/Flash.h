#pragma once
// The flash a burst flash bubble releases: it sweeps across the screen at
// 10 pixels per tick, through walls, and defeats every enemy it touches.
#include "game/Unit.h"

namespace Pippet2
{

class Flash final : public Unit
{
public:
    Flash();

    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;
};

} // namespace Pippet2
