#pragma once
// A bat: flies straight up and down at 3 pixels per tick, turning only when
// blocked.
#include "game/Unit.h"

namespace Pippet2
{

class Bat final : public Unit
{
public:
    Bat();

    void Update(Level& level, float seconds) override;
    void OnEvent(Level& level, const UnitEvent& event) override;

    bool movingUp = true;
    std::int32_t speed = 3;
};

} // namespace Pippet2
