#pragma once
// A bubble with a flash inside, appearing every 4 s at a FlashStart point.
// It floats to the bubble target; the player bursts it to release the flash.
// Unburst, it pops by itself after 20 s.
#include "game/Unit.h"

namespace Pippet2
{

class FlashBubble final : public Unit
{
public:
    FlashBubble();

    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;

    bool arrived = false;
    float age = 0.0f;

    static constexpr float kLifetime = 20.0f;
};

} // namespace Pippet2
