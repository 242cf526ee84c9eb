/*
 * Puts a finished 0xAARRGGBB picture on the screen through an SDL renderer and a streaming
 * texture, both created lazily and destroyed with the object. Present checks its input and lets
 * Prepare create or resize what it needs. It then uploads the pixels and asks PresentArea for the
 * part shown and its place in the output, then clears to black, copies and presents. After a
 * creation failure, failed_ stops further attempts until SetFullscreen succeeds or Refresh is
 * called, and failureLogged_ keeps errors from being logged more than once.
 */
#include "plugins/RendererSoft/SoftPresenter.h"

#include <SDL.h>

#include "base/Log.h"
#include "plugins/RendererCommon/DisplayWindow.h"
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
    // After a creation failure every call returns false here, with no SDL call, until
    // SetFullscreen or Refresh clears failed_.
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
    // A picture of another size needs a new texture: 320x240 followed by 640x480 destroys the
    // first texture and creates the second below.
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
        // With no blending, the picture's alpha bytes never let the black clear show through.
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
    // The pitch is in bytes, and rows are width words of four bytes apart, so the picture must be
    // tightly packed.
    if (SDL_UpdateTexture(texture_, nullptr, pixels, width * 4) != 0)
    {
        if (!failureLogged_)
            LogError("RendererSoft: cannot update the streaming texture: %s", SDL_GetError());
        failureLogged_ = true;
        return false;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    // SDL reports the output size in pixels, which can differ from the window size on high-density
    // displays.
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    Platform::Rect shown;
    Platform::Rect place;
    if (!PresentArea(source, destination, width, height, outputWidth, outputHeight, shown, place))
        return false;
    const SDL_Rect from{shown.left, shown.top, shown.Width(), shown.Height()};
    const SDL_Rect to{place.left, place.top, place.Width(), place.Height()};
    // Clearing first paints the letterbox bars black; the copy then covers only place.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const bool copied = SDL_RenderCopy(renderer_, texture_, &from, &to) == 0;
    SDL_RenderPresent(renderer_);
    return copied;
}

bool SoftPresenter::SetFullscreen(bool on)
{
    if (!SetWindowFullscreen(window_, on, "RendererSoft"))
        return false;
    // The window changed, so a renderer or texture that failed before gets another try.
    failed_ = false;
    return true;
}

void SoftPresenter::WindowSize(int& width, int& height) const { Render::WindowSize(window_, width, height); }

} // namespace Zubo::Gamebase::Render::Soft
