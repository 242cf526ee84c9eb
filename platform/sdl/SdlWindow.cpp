/*
 * Wraps one SDL_Window for the SDL pump. Create makes the window, retrying without OpenGL, and the
 * constructor records its SDL id, which the pump matches against incoming events to route them.
 * CloseNative destroys the window and nulls the handle. Every method except ShowCursor checks the
 * handle first, so calls on a closed window answer zero or false or do nothing; ShowCursor works
 * on SDL's process-wide cursor.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include "base/Log.h"

namespace Platform
{

std::unique_ptr<SdlWindow> SdlWindow::Create(MessagePumpBase& pump, const WindowConfig& config)
{
    // OpenGL is asked for first; the fallback below drops only that flag and keeps SHOWN and
    // RESIZABLE.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
    if (!config.fixedSize)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.width, config.height, flags);
    if (!window)
    {
        // Drivers without OpenGL (the dummy driver, for one) still give a
        // window the SDL and software renderers can use.
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
    }
    if (!window)
    {
        Zubo::LogError("SdlWindow: SDL_CreateWindow failed: %s", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it; Create uses new directly.
    return std::unique_ptr<SdlWindow>(new SdlWindow(pump, window));
}

SdlWindow::SdlWindow(MessagePumpBase& pump, SDL_Window* window)
    : WindowBase(pump), window_(window), id_(SDL_GetWindowID(window))
{
}

SdlWindow::~SdlWindow() { CloseQuietly(); }

void SdlWindow::CloseNative()
{
    SDL_DestroyWindow(window_);
    // Nulled so the handle checks in every later call see a closed window.
    window_ = nullptr;
}

void SdlWindow::GetClientSize(int& width, int& height) const
{
    // Zeroed first, so a closed window reports a 0 x 0 client area.
    width = height = 0;
    if (window_)
        SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::GetPosition(int& x, int& y) const
{
    x = y = 0;
    if (window_)
        SDL_GetWindowPosition(window_, &x, &y);
}

void SdlWindow::SetClientSize(int width, int height)
{
    // Sizes that are zero or negative are ignored and the window keeps its size.
    if (window_ && width > 0 && height > 0)
        SDL_SetWindowSize(window_, width, height);
}

void SdlWindow::Centre()
{
    if (window_)
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool SdlWindow::HasInputFocus() const
{
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::ShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlWindow::ClipCursor(const Rect* clientRect)
{
    if (!window_)
        return;
    if (!clientRect)
    {
        SDL_SetWindowMouseRect(window_, nullptr);
        return;
    }
    // Rect holds edges while SDL_Rect holds an origin and a size: left 10 and right 110 give a
    // width of 100.
    const SDL_Rect r{clientRect->left, clientRect->top, clientRect->Width(), clientRect->Height()};
    if (SDL_SetWindowMouseRect(window_, &r) != 0)
        Zubo::LogWarning("SdlWindow: cannot clip the cursor: %s", SDL_GetError());
}

bool SdlWindow::SetIcon(const std::uint8_t* rgba, int width, int height, int pitch)
{
    // Each row needs at least four bytes per pixel: a 32-pixel-wide icon needs a pitch of 128 or
    // more.
    if (!window_ || !rgba || width <= 0 || height <= 0 || pitch < width * 4)
        return false;
    // SDL only reads the pixels while the icon is set.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              pitch, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
    {
        Zubo::LogWarning("SdlWindow: cannot make the icon: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, surface);
    // The surface only wraps the caller's pixels, so freeing it leaves them untouched.
    SDL_FreeSurface(surface);
    return true;
}

bool SdlWindow::ShowPicture(const void* bgra, int width, int height, int pitch)
{
    if (!window_ || !bgra || width <= 0 || height <= 0 || pitch < width * 4)
        return false;
    // A renderer of our own for this one picture, gone again before a renderer
    // plug-in may want the window. Taking the window surface instead would
    // keep every later SDL renderer off this window.
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, 0);
    // True only when the copy onto the renderer succeeds; a failure anywhere before leaves it
    // false.
    bool shown = false;
    if (renderer)
    {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture)
        {
            // Pictures are opaque whatever their alpha bytes say.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            int outW = 0, outH = 0;
            // The renderer's output size is in pixels and can differ from the window size reported
            // by GetClientSize.
            if (SDL_UpdateTexture(texture, nullptr, bgra, pitch) == 0 &&
                SDL_GetRendererOutputSize(renderer, &outW, &outH) == 0)
            {
                // For an output of 1000 x 600 and a picture of 800 x 600, the height limits,
                // giving a destination at left 100 and top 0, sized 800 x 600, with black bars at
                // the sides.
                const Rect v = LetterboxViewport(outW, outH, width, height);
                const SDL_Rect dst{v.left, v.top, v.Width(), v.Height()};
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                shown = SDL_RenderCopy(renderer, texture, nullptr, &dst) == 0;
                SDL_RenderPresent(renderer);
            }
            SDL_DestroyTexture(texture);
        }
    }
    // Logged once per window, so a failure repeated every frame does not flood the log;
    // SDL_GetError holds whichever step failed last.
    if (!shown && !pictureFailureLogged_)
    {
        pictureFailureLogged_ = true;
        Zubo::LogWarning("SdlWindow: cannot show a picture: %s", SDL_GetError());
    }
    // Destroyed on every path, after its texture, so the window carries no renderer once this
    // returns.
    if (renderer)
        SDL_DestroyRenderer(renderer);
    return shown;
}

int SdlWindow::RefreshRate() const
{
    SDL_DisplayMode mode;
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0)
        return 0;
    // SDL reports 0 when the rate is unknown; negative values are answered as 0 too.
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

} // namespace Platform
