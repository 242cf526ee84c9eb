#pragma once
// The software renderer module ("RendererSoft.so"): an XRenderer that draws
// into a 32-bit picture in memory, the last choice of the application's
// renderer chain. It never fails Initialize. With a window it shows the
// picture through SDL (SoftPresenter); with no window it draws into memory
// only, which is how the tests take its screenshots as golden pictures.
//
// The picture has the size Initialize asks for (800 x 600 when that size is
// unusable) and keeps it when the window changes: a window of another size
// or a fullscreen desktop shows it scaled and letterboxed, and
// WindowToPicture maps mouse positions back (PictureViewport). Its pixel
// format is 6 (32 bits, X8R8G8B8) whatever depth was asked for.
//
// Drawing, states, blend modes and the colour record work as in every
// renderer module (CommonRenderer.h, devices/RenderStates.h), with the
// limits of a picture in memory: the depth test is kept but the picture has
// no depth buffer and draws in call order, and every filter takes the
// nearest texel (mip levels do not exist). The pixel work is SoftRaster's,
// whose integer arithmetic makes its pictures the reference the other
// renderers are compared with.
#include <cstdint>
#include <memory>
#include <vector>

#include "plugins/RendererCommon/CommonRenderer.h"
#include "plugins/RendererSoft/SoftRaster.h"

namespace Zubo::Gamebase::Render::Soft
{

class SoftPresenter;

class RendererSoft final : public CommonRenderer
{
public:
    RendererSoft();
    ~RendererSoft() override;

    bool Initialize(int width, int height, int bitsPerPixel, void* window, bool fullscreen,
                    IEnvironment* environment) override;
    void Release() override;
    void Shutdown() override;
    void Resize() override;
    void EndScene() override;
    void Present(const XRect* source, const XRect* destination) override;
    bool SetDisplayMode(const XDisplayMode& mode) override;
    bool IsFullscreen() const override;
    int GetPixelFormat() const override;
    // Presents without waiting for the display: the application paces it.
    bool PresentsWithVsync() const override { return false; }

    // Beyond the interface. The picture pixel under a window position (mouse
    // coordinates); false on the letterbox bars or without a window, where
    // the position is clamped to the picture.
    bool WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const;
    const std::uint32_t* Pixels() const { return picture_.data(); }

private:
    std::unique_ptr<RenderTexture> NewTexture(int width, int height, int pixelFormat) override;
    void ClipChanged() override;
    void FillPicture(std::uint32_t rgb) override;
    void Fill(long long x, long long y, long long width, long long height,
              const std::uint32_t (&corners)[4]) override;
    void Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width, long long height,
              bool flipX, bool flipY, std::uint32_t colour, bool coverage) override;
    void Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage) override;
    bool ReadPicture(std::uint32_t* rgb) override;

    bool AllocatePicture(int width, int height);
    // The raster with the current blend mode and tint.
    SoftRaster& Raster();

    std::vector<std::uint32_t> picture_;
    SoftRaster raster_;
    std::unique_ptr<SoftPresenter> presenter_;
    bool fullscreen_ = false;
};

} // namespace Zubo::Gamebase::Render::Soft
