#pragma once
// A texture of the SDL renderer. SDL blends straight (not premultiplied)
// colours, and not every SDL back end takes custom blend modes, so the
// blend modes that work on premultiplied texels get textures made for them
// from the uploaded texels, when they are first asked for:
//   Plain   the texels as uploaded (source over, additive)
//   Solid   colours multiplied by their alpha, alpha 255: the opaque
//           mode's copy, and the colour-alpha mode's (where only the
//           colour's alpha counts)
//   Tested  colours multiplied by their alpha, alpha 255 where it was at
//           least 128 and 0 elsewhere: the opaque, tested mode's copy
// An upload renews every copy made so far.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugins/RendererCommon/RenderTexture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Zubo::Gamebase::Render::SDL
{

class SdlTexture final : public RenderTexture
{
public:
    enum Variant
    {
        Plain = 0,
        Solid = 1,
        Tested = 2,
        kVariants = 3
    };

    // A transparent texture, or null (one log line) when SDL refuses it.
    // beforeChange runs before the texels change or the texture goes, so
    // drawing collected with it is done first.
    static std::unique_ptr<SdlTexture> Make(SDL_Renderer* renderer, int width, int height, int pixelFormat,
                                            std::function<void()> beforeChange);
    ~SdlTexture() override;

    bool Upload(const Graphic::ImageData& image) override;
    // The SDL texture for variant, made now if needed; null when it cannot be.
    SDL_Texture* Get(Variant variant);

private:
    SdlTexture(SDL_Renderer* renderer, int width, int height, int pixelFormat, std::function<void()> beforeChange);
    bool Fill(Variant variant);

    SDL_Renderer* renderer_;
    std::function<void()> beforeChange_;
    std::vector<std::uint32_t> texels_; // straight 0xAARRGGBB
    SDL_Texture* copies_[kVariants] = {};
};

} // namespace Zubo::Gamebase::Render::SDL
