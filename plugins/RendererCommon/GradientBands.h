#pragma once
// FillRect's colours for renderers that draw with interpolated corner
// colours. A FillRect's colour runs bilinearly between its four corner
// colours, and the corner pixels get exactly their corner's colour: pixel
// (i, j) of a w x h rectangle has the mix at s = i / (w - 1),
// t = j / (h - 1). Interpolation across a quad reproduces a colour that
// changes linearly with the position, so the rectangle is handed out in
// bands whose colour is linear inside: the whole rectangle when the four
// corners make a linear gradient (two or fewer distinct directions, the
// common case), else one band per pixel row. Each band's corner colours are
// those at its outer edges, half a pixel beyond the centres of its edge
// pixels, so the pixel centres get the exact mix; near a rectangle's edge
// they may lie a little outside 0..255, which the back end clamps after
// interpolating. Bands are cut to the clip box, so their positions always
// lie inside the picture.
#include <cstdint>

#include "plugins/RendererCommon/RasterTypes.h"

namespace Zubo::Gamebase::Render
{

struct GradientBand
{
    Box area;
    // Channels alpha, red, green, blue (0..255 units) at the corners
    // top-left, top-right, bottom-right, bottom-left.
    float colour[4][4] = {};
};

// corners: top-left, top-right, bottom-left, bottom-right (0xAARRGGBB).
// Calls band(const GradientBand&) for each band inside clip.
template <class Band>
void ForEachGradientBand(long long x, long long y, long long width, long long height,
                         const std::uint32_t (&corners)[4], const Box& clip, Band&& band);

namespace Detail
{
// The rectangle cut to clip; false when nothing is left.
bool CutToClip(long long x, long long y, long long width, long long height, const Box& clip, Box& out);
bool IsLinearGradient(const std::uint32_t (&corners)[4]);
// The band's corner colours from the mix at its outer edges.
void LinearBand(long long x, long long y, long long width, long long height, const std::uint32_t (&corners)[4],
                const Box& area, GradientBand& out);
void RowBand(long long x, long long y, long long width, long long height, const std::uint32_t (&corners)[4],
             int row, const Box& area, GradientBand& out);
} // namespace Detail

template <class Band>
void ForEachGradientBand(long long x, long long y, long long width, long long height,
                         const std::uint32_t (&corners)[4], const Box& clip, Band&& band)
{
    Box area;
    if (!Detail::CutToClip(x, y, width, height, clip, area))
        return;
    GradientBand out;
    if (Detail::IsLinearGradient(corners) || height == 1)
    {
        Detail::LinearBand(x, y, width, height, corners, area, out);
        band(static_cast<const GradientBand&>(out));
        return;
    }
    for (int row = area.y0; row < area.y1; ++row)
    {
        Detail::RowBand(x, y, width, height, corners, row, Box{area.x0, row, area.x1, row + 1}, out);
        band(static_cast<const GradientBand&>(out));
    }
}

} // namespace Zubo::Gamebase::Render
