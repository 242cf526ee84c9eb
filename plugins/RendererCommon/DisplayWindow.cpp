/*
 * Wraps the SDL window calls that every renderer module shares: fullscreen switching through
 * desktop fullscreen, the window size query, and the vsync choice read from the settings registry
 * service.
 */
#include "plugins/RendererCommon/DisplayWindow.h"

#include <SDL.h>

#include "base/Log.h"
#include "services/IService.h"
#include "services/LocalRegistry.h"

namespace Zubo::Gamebase::Render
{

bool SetWindowFullscreen(void* window, bool on, const char* moduleName)
{
    if (!window)
    {
        LogMessage("%s: no window to show fullscreen", moduleName);
        return false;
    }
    // SDL_WINDOW_FULLSCREEN_DESKTOP keeps the desktop mode, and 0 goes back to windowed; a
    // non-zero result means SDL refused.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        LogError("%s: cannot switch %s fullscreen: %s", moduleName, on ? "to" : "from", SDL_GetError());
        return false;
    }
    return true;
}

void WindowSize(void* window, int& width, int& height)
{
    // Both outputs are zeroed first, so they are defined when there is no window.
    width = height = 0;
    if (window)
        SDL_GetWindowSize(static_cast<SDL_Window*>(window), &width, &height);
}

bool WantsVsync(IEnvironment* environment)
{
    if (!environment)
        return true;
    const auto* registry = dynamic_cast<const LocalRegistry*>(environment->GetService("GlobalRegistry"));
    // Only an explicit 0 turns vsync off. A missing registry, a service that is not a
    // LocalRegistry (the dynamic_cast gives null) or an absent value all leave it on.
    return !registry || !registry->HasValue(kVsyncSetting) || registry->GetValueInt(kVsyncSetting) != 0;
}

} // namespace Zubo::Gamebase::Render
