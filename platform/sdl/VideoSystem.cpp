#include <SDL.h>

#include <csignal>

#include "base/Log.h"
#include "platform/window.h"

namespace Platform
{

namespace
{

// Closing the terminal (SIGHUP) ends the program the way SIGTERM does: the
// main window closes and the frame shuts down in order, saving its settings.
extern "C" void HangUpAsTerminate(int)
{
    std::raise(SIGTERM);
}

// Once SDL is up its SIGTERM handler is in place; SIGHUP is passed on to it.
// A program that ignores SIGHUP, or left SDL without signal handlers, keeps
// its own choice.
void PassHangUpToTerminate()
{
    struct sigaction terminate = {};
    struct sigaction hangUp = {};
    if (sigaction(SIGTERM, nullptr, &terminate) != 0 || sigaction(SIGHUP, nullptr, &hangUp) != 0)
        return;
    const bool sdlHandlesTerminate = terminate.sa_handler != SIG_DFL && terminate.sa_handler != SIG_IGN;
    if (!sdlHandlesTerminate || hangUp.sa_handler != SIG_DFL)
        return;
    struct sigaction pass = {};
    pass.sa_handler = HangUpAsTerminate;
    sigemptyset(&pass.sa_mask);
    sigaction(SIGHUP, &pass, nullptr);
}

} // namespace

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
            PassHangUpToTerminate();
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
