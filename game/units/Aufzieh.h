#pragma once
// The wind-up walker: walks at 2 pixels per tick, turns at walls, and now
// and then stops for 2 s to look around before jumping straight up.
#include "game/Unit.h"

namespace Pippet2
{

class Aufzieh final : public Unit
{
public:
    Aufzieh();

    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;
    void OnEvent(Level& level, const UnitEvent& event) override;

    std::int32_t walkSpeed = 2;
    float pauseTimer = 0.0f;
    std::int32_t pauseTicks = 0;
    bool savedFacing = false;

    static constexpr float kPauseSeconds = 2.0f;
};

} // namespace Pippet2
