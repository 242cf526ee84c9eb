/*
 * Keeps a CPU copy of each texture's straight ARGB texels and makes SDL textures from it on
 * demand, one for each blend-mode variant. Make allocates the texels and the Plain SDL texture at
 * once. Get creates any other variant the first time it is asked for and fills it through Fill.
 * Upload converts an image into the texels, runs beforeChange so drawing that still uses the old
 * copies happens first, then refills every variant already made. The destructor also runs
 * beforeChange before it destroys the copies.
 */
#include "plugins/RendererSDL/SdlTexture.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "base/Log.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/PixelUpload.h"

namespace Zubo::Gamebase::Render::SDL
{

SdlTexture::SdlTexture(SDL_Renderer* renderer, int width, int height, int pixelFormat,
                       std::function<void()> beforeChange)
    : RenderTexture(width, height, pixelFormat), renderer_(renderer), beforeChange_(std::move(beforeChange))
{
}

std::unique_ptr<SdlTexture> SdlTexture::Make(SDL_Renderer* renderer, int width, int height, int pixelFormat,
                                             std::function<void()> beforeChange)
{
    std::unique_ptr<SdlTexture> texture(new SdlTexture(renderer, width, height, pixelFormat, std::move(beforeChange)));
    try
    {
        // The product is taken in size_t so large sizes do not overflow int before the allocation
        // is tried.
        texture->texels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    }
    catch (const std::bad_alloc&)
    {
        LogError("RendererSDL::CreateTexture no memory for %dx%d", width, height);
        return nullptr;
    }
    // The plain copy is made at once, so a size SDL refuses fails here.
    if (!texture->Get(Plain))
        return nullptr;
    return texture;
}

SdlTexture::~SdlTexture()
{
    if (beforeChange_)
        beforeChange_();
    for (SDL_Texture* copy : copies_)
        if (copy)
            SDL_DestroyTexture(copy);
}

// The image is converted into texels_ before beforeChange runs, so a failed conversion changes
// nothing and flushes nothing.
bool SdlTexture::Upload(const Graphic::ImageData& image)
{
    if (!ConvertForUpload(image, texels_.data(), GetWidth(), GetHeight(), GetWidth(), AlphaStorage::Straight))
        return false;
    if (beforeChange_)
        beforeChange_();
    bool filled = true;
    for (int v = 0; v < kVariants; ++v)
        if (copies_[v])
            filled = Fill(static_cast<Variant>(v)) && filled;
    return filled;
}

SDL_Texture* SdlTexture::Get(Variant variant)
{
    if (!copies_[variant])
    {
        // The format is ARGB8888 to match texels_' 0xAARRGGBB layout, and the access is static
        // because the copies change only through SDL_UpdateTexture.
        SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              GetWidth(), GetHeight());
        if (!copy)
        {
            LogError("RendererSDL::CreateTexture SDL refuses %dx%d: %s", GetWidth(), GetHeight(), SDL_GetError());
            return nullptr;
        }
        copies_[variant] = copy;
        if (!Fill(variant))
            return nullptr;
    }
    return copies_[variant];
}

bool SdlTexture::Fill(Variant variant)
{
    SDL_Texture* copy = copies_[variant];
    if (variant == Plain)
        return SDL_UpdateTexture(copy, nullptr, texels_.data(), GetWidth() * 4) == 0;
    std::vector<std::uint32_t> made(texels_.size());
    std::transform(texels_.begin(), texels_.end(), made.begin(), [variant](std::uint32_t t) {
        const std::uint32_t a = t >> 24;
        // Tested cuts alpha at half, so alpha 127 becomes 0 and alpha 128 becomes 255; Solid
        // always gets 255. The colour bits come from Premultiply(t) in both cases.
        const std::uint32_t alpha = variant == Solid ? 0xFFu : (a >= 128 ? 0xFFu : 0u);
        return (alpha << 24) | (Premultiply(t) & 0x00FFFFFFu);
    });
    return SDL_UpdateTexture(copy, nullptr, made.data(), GetWidth() * 4) == 0;
}

} // namespace Zubo::Gamebase::Render::SDL
