#pragma once
// The SDL renderer module ("RendererSDL.so"), the choice on machines
// without OpenGL 3.3: an XRenderer on SDL's 2-D renderer, accelerated where
// SDL has a back end for the window, else SDL's software one. Initialize
// fails (one log line) without a window or when SDL makes no renderer with
// render targets for it.
//
// Frames are drawn into a render-target texture of the size Initialize asks
// for (800 x 600 when that size is unusable), the picture, and Present
// copies it into the window letterboxed (PictureViewport), on black. The
// picture is a texture of its own rather than SDL's logical size because
// SDL would then also rescale the mouse positions it reports, which the
// input module already maps from the window to the picture itself; and
// screenshots read the picture whole whatever the window's size.
//
// Everything is drawn with SDL_RenderGeometry, collected into batches of
// one texture and blend mode: sections and text as quads cut to the clip
// box (BlitGeometry.h), fills and gradients as coloured quads
// (GradientBands.h), other quads cut into pieces SDL can draw
// (QuadPieces.h). The blend modes of devices/RenderStates.h map onto SDL's
// straight-alpha blending with textures made for the modes that need them
// (SdlTexture.h); additive drawing uses the blend mode composed for it
// (source times its alpha added, the picture's alpha kept). Known differences
// from the software renderer's pictures: a gradient drawn in the opaque,
// tested mode is tested as a whole, not pixel by pixel, and the tested
// mode's threshold is the texel's alpha alone (exact for opaque colours).
//
// Presenting waits for the vertical blank unless "Video.VSync" is 0.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "plugins/RendererCommon/CommonRenderer.h"
#include "plugins/RendererCommon/QuadPieces.h"
#include "plugins/RendererSDL/SdlTexture.h"

namespace Zubo::Gamebase::Render::SDL
{

class RendererSDL final : public CommonRenderer
{
public:
    RendererSDL();
    ~RendererSDL() override;

    bool Initialize(int width, int height, int bitsPerPixel, void* window, bool fullscreen,
                    IEnvironment* environment) override;
    void Release() override;
    void Shutdown() override;
    void Resize() override;
    void EndScene() override;
    void Present(const XRect* source, const XRect* destination) override;
    bool SetDisplayMode(const XDisplayMode& mode) override;
    bool IsFullscreen() const override { return fullscreen_; }
    int GetPixelFormat() const override;

    bool PresentsWithVsync() const override { return vsync_; }

private:
    // What a draw puts into the batch: which copy of the texture, how it
    // blends, the colour its vertices carry.
    struct Shading
    {
        SdlTexture::Variant variant = SdlTexture::Plain;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::uint32_t colour = 0xFFFFFFFFu;
        bool skip = false;
    };

    std::unique_ptr<RenderTexture> NewTexture(int width, int height, int pixelFormat) override;
    void FillPicture(std::uint32_t rgb) override;
    void Fill(long long x, long long y, long long width, long long height,
              const std::uint32_t (&corners)[4]) override;
    void Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width, long long height,
              bool flipX, bool flipY, std::uint32_t colour, bool coverage) override;
    void Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage) override;
    bool ReadPicture(std::uint32_t* rgb) override;

    Shading ShadingFor(std::uint32_t colour, bool textured, bool coverage) const;
    bool MakePicture(int width, int height);
    // Starts a batch for texture (null: colours only) and blend when the
    // collected one differs; returns the index of the next vertex.
    int Prepare(SDL_Texture* texture, SDL_BlendMode blend, int vertices);
    void Flush();
    SDL_ScaleMode ScaleMode() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_BlendMode additive_ = SDL_BLENDMODE_ADD;
    int maxTextureWidth_ = 0; // 0: no limit of the back end's own
    int maxTextureHeight_ = 0;
    bool vsync_ = false;
    bool fullscreen_ = false;
    // The batch.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode batchScale_ = SDL_ScaleModeNearest;
    std::vector<PieceVertex> pieces_; // scratch for Quad
};

} // namespace Zubo::Gamebase::Render::SDL
