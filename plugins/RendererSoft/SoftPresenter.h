#pragma once
// Shows the software renderer's picture in the window: through an SDL
// renderer and a streaming texture that live only as long as this object,
// which the module drops when it is shut down or released. The window's own
// surface is never taken (that would keep every later SDL or OpenGL
// renderer off the window for good), so the next renderer module can have
// the window.
#include <cstdint>

#include "devices/XRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Zubo::Gamebase::Render::Soft
{

class SoftPresenter
{
public:
    // window: the SDL_Window the application hands to Initialize.
    explicit SoftPresenter(void* window);
    ~SoftPresenter();
    SoftPresenter(const SoftPresenter&) = delete;
    SoftPresenter& operator=(const SoftPresenter&) = delete;

    // Copies the picture (width x height words, rows width words apart) to
    // the window: source null is the whole picture, destination null its
    // letterboxed place in the window, on black. False when it could not be
    // shown; the failure is logged once.
    bool Present(const std::uint32_t* pixels, int width, int height, const XRect* source, const XRect* destination);

    // Fullscreen on the desktop (the desktop keeps its resolution; the
    // picture is letterboxed into it), or back to a window.
    bool SetFullscreen(bool on);
    // The window's size in window coordinates (those of mouse events).
    void WindowSize(int& width, int& height) const;
    // After the window changed: a renderer that failed is tried again.
    void Refresh() { failed_ = false; }

private:
    bool Prepare(int width, int height);

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool failed_ = false;
    bool failureLogged_ = false;
};

} // namespace Zubo::Gamebase::Render::Soft
