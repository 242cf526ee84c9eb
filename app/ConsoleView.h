#pragma once
// Draws the console: the history, newest line at the bottom and each older
// one a line higher, and below it the input line with a cursor. One layout
// serves both ways of drawing: with the renderer over the game, and into the
// software picture while no renderer draws the window.
namespace Zubo::Gamebase
{

class Console;
class SoftwarePicture;
class XFont;
class XRenderer;

class ConsoleView
{
public:
    // Text starts this far from the left edge.
    static constexpr int kTextX = 4;
    // The newest history line starts this far above the bottom of the display.
    static constexpr int kBottomGap = 30;

    // With the renderer, over a display displayHeight pixels high. The first
    // call after ForgetFont only fetches the renderer's default font.
    void Draw(XRenderer& renderer, const Console& console, int displayHeight);
    // Into the software picture, cleared to black first.
    void Draw(SoftwarePicture& picture, const Console& console);

    // The font belongs to the renderer module: forget it whenever the
    // renderer goes or changes its size.
    void ForgetFont() { font_ = nullptr; }

private:
    XFont* font_ = nullptr;
};

} // namespace Zubo::Gamebase
