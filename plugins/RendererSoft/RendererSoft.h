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
// States, blend modes and the colour record mean what devices/RenderStates.h
// says, with these limits of a picture in memory: values are kept for states
// 0..31 of stages 0..3 (others are ignored); the depth test is kept but the
// picture has no depth buffer and draws in call order; the alpha operands
// always multiply texel alpha by colour alpha (what both settings the
// program uses describe); every filter takes the nearest texel and mip
// levels do not exist. The start of every scene (BeginScene) fills the
// picture with the colour record's clear colour and resets the clip
// rectangle to the whole picture.
//
// Once initialised it makes the asset project's textures, sections and
// fonts (RendererAssets) and gives them back in Release.
//
// Quads (DrawQuad, DrawSection3D and the glyphs of DrawText3D) give their
// corners as top-left, top-right, bottom-right, bottom-left; DrawQuad's
// texture coordinates run 0..1 across the texture of SetTexture(0, ...).
// A 3-D quad with a corner on or behind the eye plane is not drawn. Lines
// include both end points. Texts are drawn with the default font's glyphs
// whatever font object is passed (null draws nothing); '\n' starts a new
// line; scales above 4096 or not above 0 draw nothing. Font assets
// (RendererAssets) draw their own glyphs as sections of their atlas. GetPixelOffset is
// (0, 0): picture pixel (x, y) covers x..x+1 and is sampled at its centre.
// BeginFrameState, DrawText's flags and the reserved arguments change
// nothing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "devices/XRenderer.h"
#include "plugins/RendererCommon/CornerProjector.h"
#include "plugins/RendererCommon/DefaultFont.h"
#include "plugins/RendererCommon/RendererAssets.h"
#include "plugins/RendererSoft/SoftRaster.h"
#include "services/Service.h"

namespace Zubo::Gamebase::Render::Soft
{

class SoftPresenter;
class SoftTexture;

class RendererSoft final : public Zubo::Service::ServiceImpl<XRenderer>
{
public:
    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 600;
    static constexpr int kStates = 32;
    static constexpr int kStages = 4;

    RendererSoft();
    ~RendererSoft() override;
    RendererSoft(const RendererSoft&) = delete;
    RendererSoft& operator=(const RendererSoft&) = delete;

    void ReleaseTexture(XTexture* texture) override;
    bool Initialize(int width, int height, int bitsPerPixel, void* window, bool fullscreen,
                    IEnvironment* environment) override;
    void Release() override;
    void Shutdown() override;
    void Resize() override;
    void SetTransform(int kind, const float* matrix) override;
    bool BeginScene() override;
    void EndScene() override;
    void Present(const XRect* source, const XRect* destination) override;
    bool SetDisplayMode(const XDisplayMode& mode) override;
    bool IsFullscreen() const override;
    void SetState(int state, int value, int stage) override;
    void SetClipRect(const XRect& rect) override;
    void GetClipRect(XRect& rect) const override;
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int GetPixelFormat() const override;
    void BeginFrameState(int first, int second) override;
    XTexture* CreateTexture(int width, int height, int pixelFormat, int reserved1 = 0, int reserved2 = 0) override;
    void SetTexture(int stage, XTexture* texture) override;
    void UpdateTexture(XTexture* texture, const Zubo::Graphic::ImageData& image, int reserved1 = 0,
                       int reserved2 = 0) override;
    void SetColorRecord(const std::uint32_t (&words)[5]) override;
    XFont* GetDefaultFont() override { return &font_; }
    void DrawTextScaled(XFont* font, int x, int y, const char* text, float scaleX, float scaleY, ArgbColour colour,
                        int reserved1 = 0, int reserved2 = 0, int reserved3 = 0, int reserved4 = 0) override;
    void DrawText(XFont* font, int x, int y, const char* text, ArgbColour colour, int flags = 0) override;
    void DrawText3D(XFont* font, const XVector3& position, const char* text, const XVector3& scale,
                    ArgbColour colour) override;
    void DrawLine(const XPoint& from, const XPoint& to, ArgbColour colour, int reserved1 = 0,
                  int reserved2 = 0) override;
    void DrawFrame(const XPoint& position, const XPoint& size, ArgbColour colour, int reserved = 0) override;
    void FillRect(int x, int y, int width, int height, ArgbColour topLeft, ArgbColour topRight = 0,
                  ArgbColour bottomLeft = 0, ArgbColour bottomRight = 0, int reserved = 0) override;
    void DrawQuad(const float (&corners)[8], const float (&texCoords)[8], const ArgbColour (&colours)[4],
                  int reserved = 0) override;
    void DrawSection3D(const XVector3 (&corners)[4], const Torvex::Asset::SectionRecord& section, ArgbColour colour,
                       int reserved1 = 0, int reserved2 = 0, int reserved3 = 0, int reserved4 = -1) override;
    void DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section, ArgbColour colour = kOpaqueWhite,
                     int width = -1, int height = -1, int reserved1 = -1, int reserved2 = 0) override;
    void SetBlendMode(int mode) override;
    bool ReadPixels(Graphic::ImageData& picture) override;
    void GetPixelOffset(float& x, float& y) const override;
    // Presents without waiting for the display: the application paces it.
    bool PresentsWithVsync() const override { return false; }

    // Beyond the interface. The picture pixel under a window position (mouse
    // coordinates); false on the letterbox bars or without a window, where
    // the position is clamped to the picture.
    bool WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const;
    const std::uint32_t* Pixels() const { return picture_.data(); }

private:
    void ResetSettings();
    bool AllocatePicture(int width, int height);
    SoftTexture* Live(XTexture* texture);
    SoftTexture* Atlas();
    // Draws texture rectangle source (cut to the texture) onto the
    // destination rectangle; corner points as DrawSection3D projects them.
    void DrawRect(SoftTexture& texture, int sx, int sy, int sw, int sh, long long x, long long y, long long w,
                  long long h, bool flipX, bool flipY, ArgbColour colour, bool coverage);
    // A projected quad: as a rectangle when it is one, else rasterised.
    void DrawProjected(const XVector3 (&corners)[4], SoftTexture* texture, const float (&uv)[8], int sx, int sy,
                       int sw, int sh, bool mirrored, ArgbColour colour, bool coverage);
    void DrawGlyphs(int x, int y, const char* text, float scaleX, float scaleY, ArgbColour colour);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> picture_;
    SoftRaster raster_;
    XRect clip_;
    int states_[kStates][kStages] = {};
    std::uint32_t colourRecord_[5] = {};
    CornerProjector projector_;
    DefaultFont font_;
    std::unordered_map<const XTexture*, std::unique_ptr<SoftTexture>> textures_;
    SoftTexture* lastLive_ = nullptr; // the texture Live found last: most draws repeat it
    SoftTexture* current_ = nullptr;  // SetTexture(0, ...)
    std::unique_ptr<SoftTexture> atlas_;
    std::unique_ptr<SoftPresenter> presenter_;
    RendererAssets assets_; // the asset textures, sections and fonts it made
    bool fullscreen_ = false;
    bool initialised_ = false;
    bool unknownTextureLogged_ = false;
};

} // namespace Zubo::Gamebase::Render::Soft
