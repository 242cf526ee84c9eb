#pragma once
// Plain records the renderers pass between their shared front end
// (CommonRenderer) and their own drawing back ends.
#include <cstdint>

namespace Zubo::Gamebase::Render
{

// The half-open box x0 <= x < x1, y0 <= y < y1 of picture pixels.
struct Box
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const Box&) const = default;
};

// A quad corner: picture position, q = 1 / w for perspective-correct
// interpolation (1 for flat quads), texture coordinates (0..1 across the
// texture) and a straight 0xAARRGGBB colour.
struct RasterVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float q = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
};

} // namespace Zubo::Gamebase::Render
