#pragma once
// The OpenGL renderer module ("RendererGL.so"), the application's first
// choice: an XRenderer on an OpenGL 3.3 core context made through SDL on
// the application's window, with the GL's entry points loaded through
// libepoxy.
//
// Initialize fails, with one log line and nothing left behind, when there is
// no window, the window cannot take a GL context (no display, no GL in the
// video driver) or the context is below 3.3: the application then moves on
// to the next renderer of its chain.
//
// Frames are drawn into a picture of the size Initialize asks for (800 x
// 600 when that size is unusable), a framebuffer object (GlPicture), and
// Present copies it into the window letterboxed, like the other renderers.
// Drawing is batched (GlBatch): the play-like frame of the renderer
// benchmark takes three draw calls. States, blend modes and drawing rules
// are those of every renderer module (CommonRenderer.h,
// devices/RenderStates.h); the GL filters textures linearly where states
// 22/23 ask for it.
//
// Presenting waits for the display's vertical blank unless the setting
// "Video.VSync" is 0 (DisplayWindow.h); PresentsWithVsync says whether the
// driver agreed. The module also exports
//     extern "C" int RendererGLDrawCalls();
// the draw calls of the last frame drawn (benchmarks print it).
#include <cstdint>
#include <memory>

#include "plugins/RendererCommon/CommonRenderer.h"
#include "plugins/RendererGL/GlBatch.h"
#include "plugins/RendererGL/GlPicture.h"

namespace Zubo::Gamebase::Render::GL
{

class RendererGL final : public CommonRenderer
{
public:
    RendererGL();
    ~RendererGL() override;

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

    // Beyond the interface: the draw calls of the last frame drawn.
    int LastFrameDrawCalls() const { return lastFrameDrawCalls_; }

private:
    std::unique_ptr<RenderTexture> NewTexture(int width, int height, int pixelFormat) override;
    bool StartScene() override;
    void FillPicture(std::uint32_t rgb) override;
    void Fill(long long x, long long y, long long width, long long height,
              const std::uint32_t (&corners)[4]) override;
    void Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width, long long height,
              bool flipX, bool flipY, std::uint32_t colour, bool coverage) override;
    void Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage) override;
    bool ReadPicture(std::uint32_t* rgb) override;

    bool MakeCurrent();
    void DestroyContext();
    bool LinearMag() const;
    bool LinearMin() const;

    void* window_ = nullptr;  // SDL_Window*
    void* context_ = nullptr; // SDL_GLContext
    GlBatch batch_;
    GlPicture picture_;
    int maxTextureSize_ = 0;
    bool vsync_ = false;
    bool fullscreen_ = false;
    int lastFrameDrawCalls_ = 0;
};

} // namespace Zubo::Gamebase::Render::GL
