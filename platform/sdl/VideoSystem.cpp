#include <SDL.h>

#include "platform/window.h"
#include "base/Log.h"

namespace Platform
{

VideoSystem::VideoSystem()
{
    // Closing the window arrives once, as the window's own close event; the
    // process-wide quit event then only stands for SIGINT/SIGTERM.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // An X server may refuse a connection made right after another one closed
    // (SDL opens the display twice while starting), so a failure is retried
    // a few times before it counts.
    constexpr int kAttempts = 5;
    for (int attempt = 1; attempt <= kAttempts; ++attempt)
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
        {
            ready_ = true;
            return;
        }
        if (attempt < kAttempts)
        {
            Zubo::LogWarning("VideoSystem: SDL_Init failed, trying again: %s", SDL_GetError());
            SDL_Delay(static_cast<Uint32>(20 * attempt));
        }
    }
    Zubo::LogError("VideoSystem: SDL_Init failed: %s", SDL_GetError());
}

VideoSystem::~VideoSystem()
{
    if (ready_)
        SDL_Quit();
}

std::string VideoSystem::DriverName() const
{
    const char* name = ready_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

} // namespace Platform
