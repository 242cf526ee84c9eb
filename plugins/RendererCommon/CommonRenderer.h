#pragma once
// What every renderer module does alike: an XRenderer that keeps the render
// states, blend mode, colour record, clip rectangle, transforms and
// textures, and turns every drawing call into a few picture-pixel drawing
// primitives. The modules (software, SDL, OpenGL) derive from it and add
// their window handling and the primitives, so the same calls put the same
// pixels in the same places on each. The meaning of states, blend modes and
// the colour record: devices/RenderStates.h.
//
// Primitives a module draws (all in picture pixels, cut to ClipBox(), with
// BlendMode() and Tint()):
//   FillPicture  the whole picture in one opaque colour, clip ignored
//   Fill         a rectangle whose colour runs bilinearly between its four
//                corner colours, the corner pixels exactly their colour
//                (GradientBands.h); lines and frames arrive as solid fills
//   Blit         a texture rectangle copied onto a destination rectangle,
//                each destination pixel taking the texel nearest its centre,
//                flipped as asked; coverage draws use the texels as a mask
//   Quad         four corners in order around a convex quad, drawn as the
//                triangles 0-1-2 and 0-2-3 with perspective-correct texture
//                coordinates and colours; no texture draws the colours alone
//
// Drawing rules shared by every module:
//   - 2-D calls (DrawSection, DrawQuad, FillRect, DrawLine, DrawFrame,
//     DrawText, DrawTextScaled) draw in picture pixels whatever SetTransform
//     holds; DrawSection3D and DrawText3D go through the transforms
//     (CornerProjector).
//   - A projected quad that comes out as a rectangle along the axes with
//     whole-pixel corners (state 0 snaps them) is drawn as DrawSection draws
//     it, so 3-D tiles and 2-D sections of the same place match exactly.
//   - Quads (DrawQuad, DrawSection3D and the glyphs of DrawText3D) give
//     their corners as top-left, top-right, bottom-right, bottom-left;
//     DrawQuad's texture coordinates run 0..1 across the texture of
//     SetTexture(0, ...). A 3-D quad with a corner on or behind the eye
//     plane is not drawn, nor is a quad with a corner that is not a number.
//   - Lines include both end points (LineRuns.h). Frames are four bands
//     that never overlap, so a translucent frame has even corners.
//   - Font assets (AssetFont) draw their own glyphs as sections of their
//     atlas; any other font object draws the default font's glyphs (null
//     draws nothing); '\n' starts a new line; scales above 4096 or not
//     above 0 draw nothing.
//   - BeginScene fills the picture with the colour record's clear colour and
//     resets the clip rectangle to the whole picture.
//   - GetPixelOffset is (0, 0): picture pixel (x, y) covers x..x+1 and is
//     sampled at its centre. BeginFrameState, DrawText's flags and the
//     reserved arguments change nothing.
//   - Textures exist only while the renderer is initialised; a texture the
//     renderer did not make, or released already, is not drawn (logged
//     once).
//   - Once a module is initialised it makes the asset project's textures,
//     sections and fonts (BuildAssets, RendererAssets) and gives them back
//     when its picture goes (StopPicture).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "plugins/RendererCommon/CornerProjector.h"
#include "plugins/RendererCommon/DefaultFont.h"
#include "plugins/RendererCommon/RasterTypes.h"
#include "plugins/RendererCommon/RendererAssets.h"
#include "plugins/RendererCommon/RenderTexture.h"
#include "services/Service.h"

namespace Zubo::Gamebase::Render
{

class CommonRenderer : public Zubo::Service::ServiceImpl<XRenderer>
{
public:
    // SetState keeps values for states 0..kStates-1 of stages 0..kStages-1.
    static constexpr int kStates = 32;
    static constexpr int kStages = 4;
    // The picture drawn when Initialize asks for an unusable size.
    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 600;

    // name: the module's name in its log lines ("RendererGL").
    explicit CommonRenderer(const char* name);
    ~CommonRenderer() override;
    CommonRenderer(const CommonRenderer&) = delete;
    CommonRenderer& operator=(const CommonRenderer&) = delete;

    void ReleaseTexture(XTexture* texture) override;
    void SetTransform(int kind, const float* matrix) override;
    bool BeginScene() override;
    void SetState(int state, int value, int stage) override;
    void SetClipRect(const XRect& rect) override;
    void GetClipRect(XRect& rect) const override;
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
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
    bool ReadPixels(Zubo::Graphic::ImageData& picture) override;
    void GetPixelOffset(float& x, float& y) const override;

    // Beyond the interface: a state's value, 0 for one outside the table.
    int GetState(int state, int stage = 0) const;

protected:
    // ------------------------------------------------ for the module

    // The size Initialize asked for, or the default size (with one log
    // line) when a side is not positive or the picture would be larger than
    // the engine lets an image be.
    void UsablePictureSize(int& width, int& height) const;
    // The module has a picture of width x height to draw into: drawing
    // starts with default settings and the whole picture as clip.
    void StartPicture(int width, int height);
    // The picture is gone (Release): the asset objects are given back, every
    // texture is dropped, settings go back to their defaults, and drawing
    // does nothing until StartPicture.
    void StopPicture();
    // Makes the asset project's objects once the module can make textures
    // (the last step of a successful Initialize).
    void BuildAssets(IEnvironment* environment);
    bool HasPicture() const { return ready_; }
    // The picture changes size (SetDisplayMode); the clip becomes all of it.
    void ResizePicture(int width, int height);

    const char* Name() const { return name_; }
    // The blend mode drawing uses (unknown SetBlendMode values act as 3).
    int BlendMode() const { return blendMode_; }
    // The colour record's tint for blend mode 6.
    std::uint32_t Tint() const { return colourRecord_[ColourRecord::Tint]; }
    const Box& ClipBox() const { return clip_; }
    int State(int state) const { return GetState(state, 0); }

    // ------------------------------------------------ the module's back end

    // A transparent texture; null (logged) when the back end cannot make
    // one of this size. The size is positive and within the engine's limit.
    virtual std::unique_ptr<RenderTexture> NewTexture(int width, int height, int pixelFormat) = 0;
    // Called by BeginScene before anything else; false skips the frame.
    virtual bool StartScene() { return true; }
    // The clip box changed.
    virtual void ClipChanged() {}
    virtual void FillPicture(std::uint32_t rgb) = 0;
    // corners: top-left, top-right, bottom-left, bottom-right.
    virtual void Fill(long long x, long long y, long long width, long long height,
                      const std::uint32_t (&corners)[4]) = 0;
    // source lies inside the texture and is not empty; the destination may
    // reach far outside the picture.
    virtual void Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width,
                      long long height, bool flipX, bool flipY, std::uint32_t colour, bool coverage) = 0;
    // Finite corners with q > 0. wrap: texture coordinates outside 0..1
    // repeat the texture (state 2), else they stop at its edge.
    virtual void Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage) = 0;
    // The picture as drawn: width x height words 0x00RRGGBB, rows top down.
    virtual bool ReadPicture(std::uint32_t* rgb) = 0;

private:
    void ResetSettings();
    RenderTexture* Live(XTexture* texture);
    RenderTexture* Atlas();
    void DrawProjected(const XVector3 (&corners)[4], RenderTexture& texture, const float (&uv)[8], const Box& source,
                       bool mirrored, ArgbColour colour, bool coverage);
    // Calls glyph(atlas, cell, column, line) for each default-font glyph of
    // text that sets pixels.
    template <class Glyph> void ForEachAtlasGlyph(const char* text, Glyph&& glyph);
    void DrawGlyphs(int x, int y, const char* text, float scaleX, float scaleY, ArgbColour colour);
    void SolidFill(long long x, long long y, long long width, long long height, ArgbColour colour);

    const char* name_;
    bool ready_ = false;
    int width_ = 0;
    int height_ = 0;
    Box clip_;
    int states_[kStates][kStages] = {};
    std::uint32_t colourRecord_[5] = {};
    int blendMode_ = BlendMode::Alpha;
    CornerProjector projector_;
    DefaultFont font_;
    std::unordered_map<const XTexture*, std::unique_ptr<RenderTexture>> textures_;
    RenderTexture* lastLive_ = nullptr; // the texture Live found last: most draws repeat it
    RenderTexture* current_ = nullptr;  // SetTexture(0, ...)
    std::unique_ptr<RenderTexture> atlas_;
    bool unknownTextureLogged_ = false;
    RendererAssets assets_; // the asset textures, sections and fonts it made
};

} // namespace Zubo::Gamebase::Render
