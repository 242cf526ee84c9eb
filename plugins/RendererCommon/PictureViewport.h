#pragma once
// Where a renderer's picture lands in the window, and back. The picture
// keeps its own size (800 x 600 for the game) and is scaled into the
// largest rectangle of its proportions that fits the window, centred, with
// black bars beside or above and below it: in a window of its own size it
// lands 1:1, on a fullscreen desktop it is letterboxed. Mouse positions in
// the window map back to picture pixels through the same rectangle, so the
// game sees the picture's coordinates whatever the window's size.
#include "devices/XRenderer.h"
#include "platform/window.h"

namespace Zubo::Gamebase::Render
{

class PictureViewport
{
public:
    PictureViewport() = default;
    PictureViewport(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

    // The picture's rectangle in window pixels; empty when a size is not positive.
    const Platform::Rect& Area() const { return area_; }

    // The picture pixel under window position (wx, wy). Positions on the
    // bars are clamped to the nearest picture edge and answer false.
    bool ToPicture(int wx, int wy, int& px, int& py) const;
    // The window position of picture pixel (px, py)'s top-left corner.
    void ToWindow(int px, int py, int& wx, int& wy) const;

private:
    Platform::Rect area_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

// What Present shows and where, for an output (window) of outputWidth x
// outputHeight pixels: from is the source rectangle cut to the picture (all
// of it for null), to is the destination as given, or from's letterboxed
// place in the output for null. False when nothing is left to show.
bool PresentArea(const XRect* source, const XRect* destination, int pictureWidth, int pictureHeight,
                 int outputWidth, int outputHeight, Platform::Rect& from, Platform::Rect& to);

} // namespace Zubo::Gamebase::Render
