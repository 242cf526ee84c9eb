/*
 * Setup and the counted frame and clip calls of the renderer that draws nothing.
 */
#include "devices/XNullRenderer.h"

namespace Zubo::Gamebase
{

bool XNullRenderer::Initialize(int width, int height, int, void*, bool, IEnvironment*)
{
    // A size of 0 or less keeps 800 x 600, and the clip covers the whole picture.
    width_ = width > 0 ? width : 800;
    height_ = height > 0 ? height : 600;
    clip_ = {0, 0, width_, height_};
    return true;
}

bool XNullRenderer::BeginScene()
{
    // Counts the frame and always lets its drawing go on.
    ++frames;
    return true;
}

void XNullRenderer::SetClipRect(const XRect& rect)
{
    // Counted as a state call and kept, so GetClipRect answers it.
    ++stateCalls;
    clip_ = rect;
}

} // namespace Zubo::Gamebase
