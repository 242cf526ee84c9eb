/*
 * Maps between window and picture coordinates through the letterboxed rectangle from
 * Platform::LetterboxViewport, and works out Present's source and destination rectangles. Both
 * mapping directions scale with ScaleFloor, which floors in 64 bits and clamps to int. PresentArea
 * reuses PictureViewport to place a source rectangle when no destination is given.
 */
#include "plugins/RendererCommon/PictureViewport.h"

#include <algorithm>
#include <cstdint>

namespace Zubo::Gamebase::Render
{

namespace
{

// floor(a * b / c) for c > 0, in 64 bits so no position or size can
// overflow it; clamped to the int range.
int ScaleFloor(std::int64_t a, int b, int c)
{
    // a stays within a few times the int range and b is an int, so the product fits in 64 bits.
    const std::int64_t p = a * b;
    std::int64_t q = p / c;
    // Because c > 0, truncation differs from floor only for a negative product: p = -1, c = 4
    // gives 0, which is corrected to -1.
    if ((p % c) != 0 && (p < 0))
        --q;
    return static_cast<int>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

} // namespace

PictureViewport::PictureViewport(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
    : area_(Platform::LetterboxViewport(windowWidth, windowHeight, pictureWidth, pictureHeight)),
      pictureWidth_(pictureWidth), pictureHeight_(pictureHeight)
{
}

bool PictureViewport::ToPicture(int wx, int wy, int& px, int& py) const
{
    px = py = 0;
    // An empty viewport answers (0, 0) and false. This also keeps ScaleFloor from dividing by
    // zero.
    if (area_.Width() <= 0 || area_.Height() <= 0)
        return false;
    // Example: a 1600-pixel-wide area at left 0 over an 800-pixel picture maps wx 801 to floor(801
    // * 800 / 1600) = 400.
    const int x = ScaleFloor(std::int64_t(wx) - area_.left, pictureWidth_, area_.Width());
    const int y = ScaleFloor(std::int64_t(wy) - area_.top, pictureHeight_, area_.Height());
    px = std::clamp(x, 0, pictureWidth_ - 1);
    py = std::clamp(y, 0, pictureHeight_ - 1);
    // The answer is true only when clamping changed nothing, so positions on the bars report
    // false.
    return px == x && py == y;
}

void PictureViewport::ToWindow(int px, int py, int& wx, int& wy) const
{
    // The area's corner is preset, so a picture without a positive size maps every pixel there.
    wx = area_.left;
    wy = area_.top;
    if (pictureWidth_ <= 0 || pictureHeight_ <= 0)
        return;
    wx = static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t(area_.left) + ScaleFloor(px, area_.Width(), pictureWidth_), INT32_MIN, INT32_MAX));
    wy = static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t(area_.top) + ScaleFloor(py, area_.Height(), pictureHeight_), INT32_MIN, INT32_MAX));
}

bool PresentArea(const XRect* source, const XRect* destination, int pictureWidth, int pictureHeight,
                 int outputWidth, int outputHeight, Platform::Rect& from, Platform::Rect& to)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    from = Platform::Rect{0, 0, pictureWidth, pictureHeight};
    if (source)
    {
        // The source start is clamped into the picture. Each end is clamped between that start and
        // the picture edge, and a negative size counts as 0, so from is never inverted.
        const int x0 = std::clamp(source->x, 0, pictureWidth);
        const int y0 = std::clamp(source->y, 0, pictureHeight);
        const auto end = [](int start, int size, int low, int high) {
            return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(start) + std::max(size, 0), low, high));
        };
        from = Platform::Rect{x0, y0, end(source->x, source->width, x0, pictureWidth),
                              end(source->y, source->height, y0, pictureHeight)};
        // A source that is cut to nothing leaves nothing to show.
        if (from.Width() == 0 || from.Height() == 0)
            return false;
    }
    if (destination)
    {
        const auto end = [](int start, int size) {
            return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(start) + size, INT32_MIN, INT32_MAX));
        };
        // The destination is taken as given; only its end is clamped to the int range.
        to = Platform::Rect{destination->x, destination->y, end(destination->x, destination->width),
                            end(destination->y, destination->height)};
    }
    else
        to = PictureViewport(outputWidth, outputHeight, from.Width(), from.Height()).Area();
    // An empty or inverted destination shows nothing.
    return to.Width() > 0 && to.Height() > 0;
}

} // namespace Zubo::Gamebase::Render

