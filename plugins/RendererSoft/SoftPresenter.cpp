#include "plugins/RendererSoft/SoftPresenter.h"

#include <SDL.h>

#include <algorithm>

#include "base/Log.h"
#include "plugins/RendererCommon/PictureViewport.h"

namespace Zubo::Gamebase::Render::Soft
{

SoftPresenter::SoftPresenter(void* window) : window_(static_cast<SDL_Window*>(window)) {}

SoftPresenter::~SoftPresenter()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
}

bool SoftPresenter::Prepare(int width, int height)
{
    if (!window_ || failed_)
        return false;
    if (!renderer_)
    {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_)
        {
            failed_ = true;
            if (!failureLogged_)
                LogError("RendererSoft: no SDL renderer for the window: %s", SDL_GetError());
            failureLogged_ = true;
            return false;
        }
    }
    if (texture_ && (textureWidth_ != width || textureHeight_ != height))
    {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_)
    {
        // 0xAARRGGBB words: SDL's packed ARGB8888. The picture is opaque
        // whatever its alpha bytes hold.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_)
        {
            failed_ = true;
            if (!failureLogged_)
                LogError("RendererSoft: no streaming texture: %s", SDL_GetError());
            failureLogged_ = true;
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = width;
        textureHeight_ = height;
    }
    return true;
}

bool SoftPresenter::Present(const std::uint32_t* pixels, int width, int height, const XRect* source,
                            const XRect* destination)
{
    if (!pixels || width <= 0 || height <= 0 || !Prepare(width, height))
        return false;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, width * 4) != 0)
    {
        if (!failureLogged_)
            LogError("RendererSoft: cannot update the streaming texture: %s", SDL_GetError());
        failureLogged_ = true;
        return false;
    }
    SDL_Rect from{0, 0, width, height};
    if (source)
    {
        const int x0 = std::clamp(source->x, 0, width);
        const int y0 = std::clamp(source->y, 0, height);
        const int x1 = std::clamp(source->x + std::max(source->width, 0), x0, width);
        const int y1 = std::clamp(source->y + std::max(source->height, 0), y0, height);
        from = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        if (from.w == 0 || from.h == 0)
            return false;
    }
    SDL_Rect to;
    if (destination)
        to = SDL_Rect{destination->x, destination->y, destination->width, destination->height};
    else
    {
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        const Platform::Rect area = PictureViewport(outputWidth, outputHeight, from.w, from.h).Area();
        to = SDL_Rect{area.left, area.top, area.Width(), area.Height()};
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const bool shown = SDL_RenderCopy(renderer_, texture_, &from, &to) == 0;
    SDL_RenderPresent(renderer_);
    return shown;
}

bool SoftPresenter::SetFullscreen(bool on)
{
    if (!window_)
        return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        LogError("RendererSoft: cannot switch %s fullscreen: %s", on ? "to" : "from", SDL_GetError());
        return false;
    }
    failed_ = false;
    return true;
}

void SoftPresenter::WindowSize(int& width, int& height) const
{
    width = height = 0;
    if (window_)
        SDL_GetWindowSize(window_, &width, &height);
}

} // namespace Zubo::Gamebase::Render::Soft
