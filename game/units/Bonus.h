#pragma once
// The prize a defeated enemy leaves behind. It flies across the screen,
// bouncing off the edges, and after its bounces lands as fruit, a pudding, a
// cake or a diamond that the player collects.
#include <string>

#include "game/Unit.h"

namespace Platform
{
class IRandom;
}

namespace Pippet2
{

class Bonus final : public Unit
{
public:
    Bonus();

    void Update(Level& level, float seconds) override;
    void OnEvent(Level& level, const UnitEvent& event) override;
    bool IsLanded() const override { return landed; }

    // The number of bounces, 4 to 6, from the random source.
    void DrawBounces(Platform::IRandom& random);

    std::int32_t value = 1;
    std::int32_t bounces = 4;
    bool landed = false;
    std::string prize;
    bool diamond = false;

    // The diamond number for a landing x: seven columns of 114 pixels.
    static std::int32_t DiamondNumber(std::int32_t x) { return x / 114 + 1; }

private:
    void BounceStep(Level& level);
    void Land();
};

} // namespace Pippet2
