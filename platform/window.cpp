#include "platform/window.h"

namespace Platform
{

Rect LetterboxViewport(int clientWidth, int clientHeight, int logicalWidth, int logicalHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0)
        return {};
    // Compare the proportions in 64 bits: client and logical sizes may both be large.
    const long long cw = clientWidth, ch = clientHeight, lw = logicalWidth, lh = logicalHeight;
    long long w, h;
    if (cw * lh <= ch * lw)
    {
        w = cw; // the width limits: bars above and below
        h = cw * lh / lw;
    }
    else
    {
        h = ch; // the height limits: bars left and right
        w = ch * lw / lh;
    }
    Rect r;
    r.left = static_cast<int>((cw - w) / 2);
    r.top = static_cast<int>((ch - h) / 2);
    r.right = r.left + static_cast<int>(w);
    r.bottom = r.top + static_cast<int>(h);
    return r;
}

bool ShouldSynthesiseActivate(bool hasInputFocus, std::string_view videoDriver)
{
    return hasInputFocus || videoDriver == "dummy" || videoDriver == "offscreen";
}

Rect IWindow::LogicalViewport(int logicalWidth, int logicalHeight) const
{
    int w = 0, h = 0;
    GetClientSize(w, h);
    return LetterboxViewport(w, h, logicalWidth, logicalHeight);
}

} // namespace Platform
