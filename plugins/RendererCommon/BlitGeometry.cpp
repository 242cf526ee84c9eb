/*
 * Builds the screen rectangle and texture coordinates of a blit, cut to the clip box. Offsets i
 * and j count destination pixels from (x, y), and u and v map such an offset to a texel position
 * along the source, counted from the far edge when flipped. Each position is then nudged by ex or
 * ey.
 */
#include "plugins/RendererCommon/BlitGeometry.h"

#include <algorithm>

namespace Zubo::Gamebase::Render
{

bool MakeBlitQuad(int textureWidth, int textureHeight, const Box& source, long long x, long long y,
                  long long width, long long height, bool flipX, bool flipY, const Box& clip, BlitQuad& out)
{
    if (width <= 0 || height <= 0 || source.Empty() || textureWidth <= 0 || textureHeight <= 0)
        return false;
    // With x = -5, width 20 and clip 0..10, i0 = 5 and i1 = min(20, 15) = 15, so the quad spans
    // 0..10 on screen.
    const long long i0 = std::max<long long>(0, clip.x0 - x);
    const long long i1 = std::min<long long>(width, clip.x1 - x);
    const long long j0 = std::max<long long>(0, clip.y0 - y);
    const long long j1 = std::min<long long>(height, clip.y1 - y);
    if (i0 >= i1 || j0 >= j1)
        return false;
    // Pixel centre i + 1/2 maps to texel position (i + 1/2) * sw / width,
    // whose distance to a texel edge is a multiple of 1 / (2 width).
    const double sw = source.x1 - source.x0;
    const double sh = source.y1 - source.y0;
    const double ex = 0.25 / static_cast<double>(width);
    const double ey = 0.25 / static_cast<double>(height);
    // u(i) and v(j) give the texture coordinate of destination edge i or j, with the source scaled
    // to the destination size.
    const auto u = [&](long long i) {
        const double along = static_cast<double>(i) * sw / static_cast<double>(width);
        return static_cast<float>((flipX ? source.x1 - along - ex : source.x0 + along + ex) / textureWidth);
    };
    const auto v = [&](long long j) {
        const double along = static_cast<double>(j) * sh / static_cast<double>(height);
        return static_cast<float>((flipY ? source.y1 - along - ey : source.y0 + along + ey) / textureHeight);
    };
    out.x0 = static_cast<float>(x + i0);
    out.x1 = static_cast<float>(x + i1);
    out.y0 = static_cast<float>(y + j0);
    out.y1 = static_cast<float>(y + j1);
    out.u0 = u(i0);
    out.u1 = u(i1);
    out.v0 = v(j0);
    out.v1 = v(j1);
    return true;
}

} // namespace Zubo::Gamebase::Render
