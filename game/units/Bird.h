#pragma once
// A bird: flies diagonally at 3 pixels per tick on both axes and bounces off
// walls, ceilings and floors.
#include "game/Unit.h"

namespace Pippet2
{

class Bird final : public Unit
{
public:
    Bird();

    void Update(Level& level, float seconds) override;
    void OnEvent(Level& level, const UnitEvent& event) override;

    bool movingUp = true;
    std::int32_t speed = 3;
};

} // namespace Pippet2
