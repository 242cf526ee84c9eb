#pragma once
// The pumpkin boss: circles its placed position on a circle that opens to
// 160 pixels, fires a volley of four shots every second (straight and
// diagonal by turns), and breaks apart after 30 note hits.
#include "game/Unit.h"

namespace Pippet2
{

class Pumpkin final : public Unit
{
public:
    Pumpkin();

    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;

    float angle = 0.0f;        // degrees on the circle
    float radiusFactor = 0.0f; // grows to 1
    std::int32_t volleyTicks = 0;
    bool diagonalNext = true;

    static constexpr std::int32_t kHitPoints = 30;
    static constexpr std::int32_t kRadius = 160;
};

} // namespace Pippet2
