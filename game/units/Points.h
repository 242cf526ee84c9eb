#pragma once
// A score number that floats up from where points were won, swaying, for 4 s.
#include <string>

#include "game/Unit.h"

namespace Pippet2
{

class Points final : public Unit
{
public:
    Points();

    void Draw(Level& level, std::int32_t cameraX, std::int32_t cameraY, Zubo::Gamebase::XRenderer& renderer) override;
    void Update(Level& level, float seconds) override;

    std::string text;
    float phase = 0.0f;
};

} // namespace Pippet2
