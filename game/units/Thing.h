#pragma once
// The spring creature: winds itself up for 32 ticks on the ground, then hops
// (153 pixels up) and flies sideways at 3 pixels per tick until it lands.
#include "game/Unit.h"

namespace Pippet2
{

class Thing final : public Unit
{
public:
    Thing();

    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;
    void OnEvent(Level& level, const UnitEvent& event) override;

    std::int32_t springTicks = 0;
    std::int32_t speed = 3;

    static constexpr std::int32_t kCycleTicks = 32;
    static constexpr std::int32_t kJumpStrength = 18;
};

} // namespace Pippet2
