#pragma once
// The player's shot. It flies straight until its range is used up or a wall
// stops it, then rises slowly, carrying the player, until it pops against a
// solid tile or the top of the map. A travelling note traps enemies.
#include "game/Unit.h"

namespace Pippet2
{

class Note final : public Unit
{
public:
    Note();

    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;
    void OnEvent(Level& level, const UnitEvent& event) override;
    bool IsLanded() const override { return landed; }

    std::int32_t speed = 7;     // pixels per tick while travelling
    std::int32_t travelled = 0; // pixels so far
    std::int32_t range = 240;   // pixels before it stops
    bool landed = false;

private:
    void Stop();
};

} // namespace Pippet2
