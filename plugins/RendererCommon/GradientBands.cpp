/*
 * Computes the corner colours of gradient FillRect bands. CutToClip cuts the rectangle to the clip
 * box in 64-bit arithmetic. IsLinearGradient decides whether one band is enough; LinearBand or
 * RowBand then evaluates the bilinear mix at the band's outer edges. Fraction turns positions into
 * the 0..1 scale that runs between the first and last pixel centres.
 */
#include "plugins/RendererCommon/GradientBands.h"

#include <algorithm>

namespace Zubo::Gamebase::Render::Detail
{

namespace
{

// Index k selects alpha, red, green or blue of an 0xAARRGGBB word, in the same order as
// GradientBand's channels.
constexpr int kShifts[4] = {24, 16, 8, 0};

double Channel(std::uint32_t colour, int k) { return static_cast<double>((colour >> kShifts[k]) & 0xFF); }

// Where a position (in pixels from the rectangle's left or top edge) falls
// between the centres of the first (0) and last (1) pixel of a run of size
// pixels.
double Fraction(double position, long long size)
{
    // An edge half a pixel outside the pixel centres falls slightly outside 0..1: for size 5,
    // position 0 gives -0.125 and position 5 gives 1.125. A run of one pixel gives 0, which avoids
    // dividing by zero.
    return size > 1 ? (position - 0.5) / static_cast<double>(size - 1) : 0.0;
}

} // namespace

bool CutToClip(long long x, long long y, long long width, long long height, const Box& clip, Box& out)
{
    if (width <= 0 || height <= 0 || clip.Empty())
        return false;
    const long long x0 = std::max<long long>(x, clip.x0);
    const long long y0 = std::max<long long>(y, clip.y0);
    // x + width is summed in long long, so no int inputs can overflow it.
    const long long x1 = std::min<long long>(x + width, clip.x1);
    const long long y1 = std::min<long long>(y + height, clip.y1);
    if (x0 >= x1 || y0 >= y1)
        return false;
    // After the check above, each coordinate lies within the clip box's int bounds, so the casts
    // keep their values.
    out = Box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return true;
}

bool IsLinearGradient(const std::uint32_t (&corners)[4])
{
    // Bilinear is linear when the corners' differences agree:
    // top-left + bottom-right == top-right + bottom-left, channel by channel.
    for (int k = 0; k < 4; ++k)
        if (Channel(corners[0], k) + Channel(corners[3], k) != Channel(corners[1], k) + Channel(corners[2], k))
            return false;
    return true;
}

void LinearBand(long long x, long long y, long long width, long long height, const std::uint32_t (&corners)[4],
                const Box& area, GradientBand& out)
{
    // Band edges are measured from the rectangle's own origin, not from the clip box.
    const double left = Fraction(static_cast<double>(area.x0 - x), width);
    const double right = Fraction(static_cast<double>(area.x1 - x), width);
    const double top = Fraction(static_cast<double>(area.y0 - y), height);
    const double bottom = Fraction(static_cast<double>(area.y1 - y), height);
    // s and t are listed per corner in GradientBand's order: top-left, top-right, bottom-right,
    // bottom-left.
    const double s[4] = {left, right, right, left};
    const double t[4] = {top, top, bottom, bottom};
    out.area = area;
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k < 4; ++k)
        {
            const double tl = Channel(corners[0], k);
            // This plane uses only three corners, which is exact when the gradient is linear. With
            // height 1, Fraction gives t = 0, so the bottom corners' colours do not matter.
            const double value =
                tl + (Channel(corners[1], k) - tl) * s[corner] + (Channel(corners[2], k) - tl) * t[corner];
            out.colour[corner][k] = static_cast<float>(value);
        }
}

void RowBand(long long x, long long y, long long width, long long height, const std::uint32_t (&corners)[4], int row,
             const Box& area, GradientBand& out)
{
    // t is taken at the row's pixel centre: row - y + 0.5 in Fraction gives (row - y) / (height -
    // 1), so the top row is 0 and the bottom row is 1.
    const double t = Fraction(static_cast<double>(row - y) + 0.5, height);
    const double left = Fraction(static_cast<double>(area.x0 - x), width);
    const double right = Fraction(static_cast<double>(area.x1 - x), width);
    out.area = area;
    for (int k = 0; k < 4; ++k)
    {
        const double l = Channel(corners[0], k) + (Channel(corners[2], k) - Channel(corners[0], k)) * t;
        const double r = Channel(corners[1], k) + (Channel(corners[3], k) - Channel(corners[1], k)) * t;
        const auto at = [&](double s) { return static_cast<float>(l + (r - l) * s); };
        // Inside one row the mix is linear in x, so both left corners share the left edge's value
        // and both right corners share the right edge's value.
        out.colour[0][k] = out.colour[3][k] = at(left);
        out.colour[1][k] = out.colour[2][k] = at(right);
    }
}

} // namespace Zubo::Gamebase::Render::Detail
