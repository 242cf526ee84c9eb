#include "app/ConsoleView.h"

#include <string>

#include "app/Console.h"
#include "app/SoftwarePicture.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"

namespace Zubo::Gamebase
{

namespace
{

// The one layout: drawLine(x, y, text) for every visible history line, newest
// first from bottom up to the top edge, then the input line with its cursor.
template <class DrawLine>
void LayOut(const Console& console, int bottom, DrawLine drawLine)
{
    int y = bottom - ConsoleView::kBottomGap;
    const auto& history = console.History();
    for (auto line = history.rbegin(); line != history.rend() && y >= -Console::kLineHeight;
         ++line, y -= Console::kLineHeight)
        drawLine(ConsoleView::kTextX, y, *line);
    drawLine(ConsoleView::kTextX, bottom - Console::kInputLineGap, console.InputLine() + "_");
}

} // namespace

void ConsoleView::Draw(XRenderer& renderer, const Console& console, int displayHeight)
{
    if (!font_)
    {
        font_ = renderer.GetDefaultFont();
        return;
    }
    renderer.SetBlendMode(BlendMode::Alpha);
    LayOut(console, displayHeight, [&](int x, int y, const std::string& text)
           { renderer.DrawText(font_, x, y, text.c_str(), kOpaqueWhite, 0); });
}

void ConsoleView::Draw(SoftwarePicture& picture, const Console& console)
{
    picture.Clear(SoftwarePicture::kBlack);
    LayOut(console, SoftwarePicture::kHeight, [&](int x, int y, const std::string& text)
           { picture.DrawText(x, y, text, SoftwarePicture::kWhite); });
}

} // namespace Zubo::Gamebase
