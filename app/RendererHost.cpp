/*
 * Drives renderer modules through the framework. Start tries the configured module and then the
 * rest of kRendererModules until one loads and initialises. Switch tries a requested module and
 * otherwise returns to the previous one. ApplyWindowSize and ToggleFullscreen keep the window or
 * display mode, and the stored RenderFrame size, in step with the renderer. BeginDrawing and
 * EndDrawing count nesting in drawing_: a Switch asked for while the count is above zero is parked
 * in pendingSwitch_ and runs when the outermost EndDrawing returns the count to zero. Every unload
 * here goes through Drop.
 */
#include "app/RendererHost.h"

#include <utility>
#include <vector>

#include "app/Console.h"
#include "app/Framework.h"
#include "base/Log.h"
#include "devices/XRenderer.h"
#include "image/PixelFormat.h"
#include "platform/module.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace Zubo::Gamebase
{

namespace
{
constexpr const char* kErrorCaption = "Initialisation Error!";
constexpr const char* kErrorText = "An error occurred. Please rerun the setup.";
} // namespace

RendererHost::RendererHost(Framework& frame, Console& console, std::function<void()> rendererGone)
    : frame_(frame), console_(console), rendererGone_(std::move(rendererGone))
{
}

void RendererHost::Drop()
{
    // Runs before UnloadRenderer, while the old renderer is still loaded.
    rendererGone_();
    frame_.UnloadRenderer();
}

void RendererHost::EnsureDisplayMode()
{
    RenderFrame& display = frame_.Frame();
    // A nonzero width marks a mode that was already chosen, and it is left untouched.
    if (display.displayWidth != 0)
        return;
    // The game draws for its window's client size; a smaller default mode
    // would cut its picture off on the first start.
    const WindowDescription& window = frame_.Description();
    // Each side falls back on its own: a 1024 x 0 client area gives a 1024 x 480 mode.
    display.displayWidth = window.width > 0 ? window.width : 640;
    display.displayHeight = window.height > 0 ? window.height : 480;
    display.pixelFormat = Graphic::PF_R5G6B5;
    display.fullscreen = false;
}

bool RendererHost::InitializeRenderer()
{
    EnsureDisplayMode();
    XRenderer* renderer = frame_.GetRenderer();
    RenderFrame& display = frame_.Frame();
    const int bits = Graphic::BitsPerPixelOf(display.pixelFormat);
    // The window is sized to the requested mode before Initialize is called.
    ApplyWindowSize(display.displayWidth, display.displayHeight, bits);
    if (!renderer->Initialize(display.displayWidth, display.displayHeight, bits,
                              frame_.MainWindow().GetWindowHandle(), display.fullscreen, GetEnvironment()))
        return false;
    // The stored size takes what the renderer actually chose after Initialize, which may differ
    // from what was requested.
    display.displayWidth = renderer->GetWidth();
    display.displayHeight = renderer->GetHeight();
    // The GUI takes this size from the "WindowFrame" size event the frame sends.
    return true;
}

bool RendererHost::Start()
{
    std::string& configured = frame_.rendererModule;
    // configured is a reference into the framework's settings, so each reassignment below changes
    // the saved module name.
    configured = Framework::UsableModuleName(configured, kRendererModules[0], "renderer");
    std::vector<std::string> fallbacks;
    // The fallbacks are the preferred modules minus the configured one, in list order: with list
    // A, B, C and configured B, they are A, C.
    for (const char* name : kRendererModules)
        if (configured != name)
            fallbacks.emplace_back(name);

    for (;;)
    {
        frame_.LoadRenderer(configured);
        if (frame_.GetRenderer())
        {
            // A renderer that loads without input or sound stops start-up at once: no fallback is
            // tried, the renderer is dropped and a message box is shown.
            if (!frame_.GetInput() || !frame_.GetSound())
            {
                Drop();
                frame_.MessageBox().ShowError(kErrorCaption, kErrorText, frame_.Window());
                return false;
            }
            if (InitializeRenderer())
                return true;
            LogMessage("RenderClass Initialize failed");
            if (fallbacks.empty())
            {
                LogMessage("-no fallback left");
                // Nothing may draw with a renderer that never started.
                Drop();
                return false;
            }
        }
        else if (fallbacks.empty())
        {
            // Unlike an initialise failure, a module that would not load at all ends with a
            // message box.
            LogMessage("-no fallback left");
            frame_.MessageBox().ShowError(kErrorCaption, kErrorText, frame_.Window());
            return false;
        }
        // The configured name follows the chain, so the module that works is saved.
        configured = fallbacks.front();
        // Taking the front each pass tries each fallback once, so the loop ends after at most one
        // walk through the list.
        fallbacks.erase(fallbacks.begin());
    }
}

// Unlike Start, a failed initialise drops the renderer immediately, so the next candidate is tried
// with no renderer loaded.
bool RendererHost::TryRenderer(const std::string& module)
{
    frame_.LoadRenderer(module);
    if (!frame_.GetRenderer())
        return false;
    if (InitializeRenderer())
        return true;
    LogMessage("RenderClass Initialize failed");
    Drop();
    return false;
}

bool RendererHost::Switch(const std::string& module)
{
    // Only the latest request survives, because each one overwrites pendingSwitch_; false is
    // returned here although the switch may still succeed after the frame.
    if (drawing_ > 0)
    {
        // Not while the renderer is drawing: right after the frame.
        pendingSwitch_ = module;
        return false;
    }
    std::vector<std::string> candidates;
    // Only a bare module name is loaded as asked; anything else tries every default renderer in
    // order.
    if (Platform::IsBareModuleName(module))
        candidates.push_back(module);
    else
    {
        LogMessage("SwitchRenderer: \"%s\" is not a file name in the program folder, trying the default renderers",
                   module.c_str());
        for (const char* name : kRendererModules)
            candidates.emplace_back(name);
    }

    // Captured before any attempt, because TryRenderer replaces the loaded renderer; it is empty
    // when none ran, and then there is nothing to return to.
    const std::string previous = frame_.GetRenderer() ? frame_.rendererModule : std::string();
    for (const std::string& candidate : candidates)
        if (TryRenderer(candidate))
        {
            // Only a module that started is written to the settings.
            frame_.rendererModule = candidate;
            return true;
        }

    console_.Print("SwitchRenderer %s failed", module.c_str());
    if (!previous.empty())
    {
        LogMessage("SwitchRenderer: %s did not start, going back to %s", module.c_str(), previous.c_str());
        // Returning to the old renderer still reports false, because the requested switch did not
        // happen.
        if (TryRenderer(previous))
            return false;
    }
    LogError("SwitchRenderer: no renderer runs now");
    // Requests a repaint of a window that no renderer draws now.
    frame_.MainWindow().Invalidate();
    return false;
}

void RendererHost::EndDrawing()
{
    // Decrement first: a parked switch waits for the outermost frame, so Begin, Begin, End leaves
    // the count at 1 and does nothing.
    if (--drawing_ > 0 || !pendingSwitch_)
        return;
    const std::string module = std::move(*pendingSwitch_);
    // pendingSwitch_ is emptied before Switch runs.
    pendingSwitch_.reset();
    Switch(module);
}

void RendererHost::ToggleFullscreen()
{
    // DisplayModeChanging fires even without a renderer; DisplayModeChanged fires only after
    // SetDisplayMode succeeds.
    frame_.Fire(tXFrameEvent{tXFrameEvent::DisplayModeChanging, 0, 0, {}});
    XRenderer* renderer = frame_.GetRenderer();
    if (!renderer)
        return;
    // Same size and pixel format, with only fullscreen flipped.
    XDisplayMode mode;
    mode.width = renderer->GetWidth();
    mode.height = renderer->GetHeight();
    mode.pixelFormat = renderer->GetPixelFormat();
    mode.fullscreen = !renderer->IsFullscreen();
    if (renderer->SetDisplayMode(mode))
    {
        // Back in a window, the window is sized and centred to the mode; in fullscreen the display
        // mode already carries the size.
        if (!renderer->IsFullscreen())
            ApplyWindowSize(mode.width, mode.height, Graphic::BitsPerPixelOf(mode.pixelFormat));
        frame_.Fire(tXFrameEvent{tXFrameEvent::DisplayModeChanged, 0, 0, {}});
    }
    // The renderer is fetched again and the stored flag is read from it, so the flag matches the
    // renderer even when SetDisplayMode failed.
    if (XRenderer* now = frame_.GetRenderer())
        frame_.Frame().fullscreen = now->IsFullscreen();
}

void RendererHost::ApplyWindowSize(int width, int height, int bitsPerPixel)
{
    XRenderer* renderer = frame_.GetRenderer();
    // Fullscreen: the size becomes a display mode in the format for bitsPerPixel; the stored size
    // below is written whatever SetDisplayMode returns.
    if (renderer && renderer->IsFullscreen())
    {
        XDisplayMode mode;
        mode.width = width;
        mode.height = height;
        mode.pixelFormat = Graphic::FormatForDepth(bitsPerPixel);
        mode.fullscreen = true;
        renderer->SetDisplayMode(mode);
    }
    else if (Platform::IWindow* window = frame_.Window())
    {
        int currentWidth = 0;
        int currentHeight = 0;
        window->GetClientSize(currentWidth, currentHeight);
        // SetClientSize runs only on a real change; Centre runs either way.
        if (currentWidth != width || currentHeight != height)
            window->SetClientSize(width, height);
        window->Centre();
    }
    frame_.Frame().displayWidth = width;
    frame_.Frame().displayHeight = height;
    // The GUI follows at the next frame it draws.
}

} // namespace Zubo::Gamebase
