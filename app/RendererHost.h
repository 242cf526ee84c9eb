#pragma once
// Keeps a renderer running for the application: starts one at start-up,
// walking the fallback chain of renderer modules; switches to another while
// the game runs (never in the middle of a drawn frame, and back to the old
// one when the new one does not start); sizes the window or the display mode
// for it; toggles fullscreen. The module itself is loaded and unloaded by the
// framework (Framework::LoadRenderer), whose settings keep the name of the
// module that finally runs.
#include <functional>
#include <optional>
#include <string>

namespace Zubo::Gamebase
{

class Console;
class Framework;

class RendererHost
{
public:
    // rendererGone runs whenever the renderer is unloaded or replaced here,
    // so whatever was taken from it (fonts) can be forgotten. A failed
    // switch is told on the console.
    RendererHost(Framework& frame, Console& console, std::function<void()> rendererGone);

    // No settings were read: the window's client size (640 x 480 when it
    // has none) in 16-bit pixels, windowed.
    void EnsureDisplayMode();

    // Start-up, after the other devices: the configured renderer, else the
    // others in the order of preference. False when none runs (a message box
    // when no module could be loaded at all, or input or sound is missing).
    bool Start();

    // Loads and initialises module in place of the running renderer; a name
    // that is not a bare file name tries the default renderers instead. When
    // nothing works the previous renderer comes back. True when the new
    // renderer runs. Asked while a frame is drawn, it happens right after.
    bool Switch(const std::string& module);

    void ToggleFullscreen();
    // Fullscreen renderer: its display mode; windowed: the client size,
    // centred. The display size is stored either way.
    void ApplyWindowSize(int width, int height, int bitsPerPixel);

    // Around drawing a frame; the end carries out a switch asked meanwhile.
    void BeginDrawing() { ++drawing_; }
    void EndDrawing();

private:
    bool InitializeRenderer();
    bool TryRenderer(const std::string& module);
    void Drop();

    Framework& frame_;
    Console& console_;
    std::function<void()> rendererGone_;
    int drawing_ = 0;
    std::optional<std::string> pendingSwitch_;
};

} // namespace Zubo::Gamebase
