#pragma once
// The pixels of a one-pixel line, as every renderer draws them: both end
// points included; along the major axis (the longer of the two) one pixel
// per step, the minor coordinate being the exact line rounded to the
// nearest pixel (halves round up). Consecutive pixels on one row (or
// column, for steep lines) are handed out as one run, so a renderer draws a
// line as a few rectangles that never overlap: a translucent line has no
// doubled pixels, and every renderer puts down the same pixels.
#include "plugins/RendererCommon/RasterTypes.h"

namespace Zubo::Gamebase::Render
{

// Calls run(x, y, width, height) for each run inside clip (one of width and
// height is 1). Nothing for an empty clip.
template <class Run> void ForEachLineRun(int x0, int y0, int x1, int y1, const Box& clip, Run&& run);

namespace Detail
{
// floor((2 * step * dy + dx) / (2 * dx)) for dx > 0 in 128 bits: end points
// far outside the picture make the product larger than 64 bits hold.
long long MinorOffset(long long step, long long dx, long long dy);
} // namespace Detail

template <class Run> void ForEachLineRun(int x0, int y0, int x1, int y1, const Box& clip, Run&& run)
{
    if (clip.Empty())
        return;
    long long ax = x0, ay = y0, bx = x1, by = y1;
    const auto absolute = [](long long v) { return v < 0 ? -v : v; };
    const bool steep = absolute(by - ay) > absolute(bx - ax);
    if (steep)
    {
        long long t = ax;
        ax = ay;
        ay = t;
        t = bx;
        bx = by;
        by = t;
    }
    if (bx < ax)
    {
        long long t = ax;
        ax = bx;
        bx = t;
        t = ay;
        ay = by;
        by = t;
    }
    const long long dx = bx - ax;
    const long long dy = by - ay;
    const long long majorLow = steep ? clip.y0 : clip.x0;
    const long long majorHigh = (steep ? clip.y1 : clip.x1) - 1;
    const long long minorLow = steep ? clip.x0 : clip.y0;
    const long long minorHigh = (steep ? clip.x1 : clip.y1) - 1;
    const long long first = ax > majorLow ? ax : majorLow;
    const long long last = bx < majorHigh ? bx : majorHigh;
    long long runStart = 0;
    long long runMinor = 0;
    bool open = false;
    const auto flush = [&](long long end) {
        if (!open)
            return;
        const int a = static_cast<int>(runStart);
        const int length = static_cast<int>(end - runStart);
        const int m = static_cast<int>(runMinor);
        if (steep)
            run(m, a, 1, length);
        else
            run(a, m, length, 1);
        open = false;
    };
    for (long long m = first; m <= last; ++m)
    {
        const long long minor = dx == 0 ? ay : ay + Detail::MinorOffset(m - ax, dx, dy);
        const bool inside = minor >= minorLow && minor <= minorHigh;
        if (open && (!inside || minor != runMinor))
            flush(m);
        if (inside && !open)
        {
            runStart = m;
            runMinor = minor;
            open = true;
        }
    }
    flush(last + 1);
}

} // namespace Zubo::Gamebase::Render
