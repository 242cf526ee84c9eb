#pragma once
// The engine's one convention for rectangles, points and sizes: integer
// pixels, a rectangle is its top-left corner plus width and height, and it is
// half-open (it covers x .. x + width - 1). New code uses these. The other
// forms live only at the edges that need them: the window layer's
// left/top/right/bottom (Platform::Rect) and the drawing surfaces' inclusive
// clip rectangle (Graphic::ClipRect); convert where those are met.
#include <algorithm>
#include <cstdint>

namespace Zubo
{

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size
{
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;

    // One past the last column and row covered.
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }

    // The rectangle from edges where right and bottom lie just outside it.
    static Rect FromEdges(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }

    // The common part of both; width and height 0 when they do not meet. The
    // sums are taken in 64 bits, so rectangles near the int range never wrap.
    Rect Intersect(const Rect& other) const
    {
        const std::int64_t left = std::max(x, other.x);
        const std::int64_t top = std::max(y, other.y);
        const std::int64_t right = std::min(std::int64_t(x) + width, std::int64_t(other.x) + other.width);
        const std::int64_t bottom = std::min(std::int64_t(y) + height, std::int64_t(other.y) + other.height);
        if (right <= left || bottom <= top)
            return {static_cast<int>(left), static_cast<int>(top), 0, 0};
        return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top)};
    }
};

} // namespace Zubo
