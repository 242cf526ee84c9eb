/*
 * Carries the drawing logic that renderers share. It holds the per-stage render states, the colour
 * record, the blend mode, the projector and the clip box, and it owns textures keyed by the
 * XTexture pointer handed out. The XRenderer calls are turned into a few primitives: StartScene,
 * FillPicture, ClipChanged, NewTexture, Blit, Quad, Fill and ReadPicture. StartPicture must come
 * before textures can be made or anything drawn, BeginScene starts each frame, and StopPicture
 * drops every texture and setting. Text draws through AssetFont when the font is one, and
 * otherwise from a built-in cell atlas made on first use.
 */
#include "plugins/RendererCommon/CommonRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "base/Log.h"
#include "devices/SectionRecord.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/AssetFont.h"
#include "plugins/RendererCommon/BlendColour.h"
#include "plugins/RendererCommon/LineRuns.h"
#include "plugins/RendererCommon/TextLayout.h"

namespace Zubo::Gamebase::Render
{

namespace
{

using Graphic::ImageData;

// Projected corners beyond this never take the rectangle path.
constexpr float kRectLimit = 1 << 30;

// Rounds toward negative infinity: -7 / 2 gives -4 and 7 / 2 gives 3. b must be non-zero, and the
// callers pass section sizes above 0.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

// Settings are valid from construction, before any StartPicture.
CommonRenderer::CommonRenderer(const char* name) : name_(name) { ResetSettings(); }

CommonRenderer::~CommonRenderer()
{
    // Module objects are static: their destructors run while the process
    // ends, when no graphics library may be called any more. Release has
    // dropped the textures already when the application followed the rules.
    for (auto& entry : textures_)
        static_cast<void>(entry.second.release());
    static_cast<void>(atlas_.release());
}

// Zeroes every state of every stage, then sets the defaults. Textures are not touched; only
// current_ is forgotten.
void CommonRenderer::ResetSettings()
{
    for (auto& stages : states_)
        std::fill(std::begin(stages), std::end(stages), 0);
    for (int stage = 0; stage < kStages; ++stage)
    {
        states_[RenderState::CornerSnap][stage] = 1;
        states_[RenderState::DepthTest][stage] = 0;
        states_[RenderState::TextureAddressing][stage] = TextureAddressing::Clamp;
        states_[RenderState::ColourOperation][stage] = ColourOperation::Modulate;
        states_[RenderState::AlphaArgument1][stage] = AlphaArgument::TexelAlpha;
        states_[RenderState::AlphaArgument2][stage] = AlphaArgument::ColourAlpha;
        states_[RenderState::MagFilter][stage] = TextureFilter::Nearest;
        states_[RenderState::MinFilter][stage] = TextureFilter::Nearest;
        states_[RenderState::MipFilter][stage] = TextureFilter::Nearest;
    }
    std::fill(std::begin(colourRecord_), std::end(colourRecord_), 0u);
    colourRecord_[ColourRecord::Tint] = ColourRecord::kDefaultTint;
    blendMode_ = BlendMode::Alpha;
    projector_ = CornerProjector();
    current_ = nullptr;
}

// ---------------------------------------------------------------- picture

void CommonRenderer::UsablePictureSize(int& width, int& height) const
{
    // Unusable sizes are logged and replaced by the default picture size.
    if (width > 0 && height > 0 && ImageData::FitsLimit(width, height, Graphic::PF_A8R8G8B8))
        return;
    LogWarning("%s: no %dx%d picture, drawing %dx%d", name_, width, height, kDefaultWidth, kDefaultHeight);
    width = kDefaultWidth;
    height = kDefaultHeight;
}

// ready_ is set first, so textures can be made from here on.
void CommonRenderer::StartPicture(int width, int height)
{
    ready_ = true;
    ResetSettings();
    ResizePicture(width, height);
}

// Negative sizes become 0. The clip box returns to the whole picture and the derived renderer is
// told.
void CommonRenderer::ResizePicture(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    clip_ = Box{0, 0, width_, height_};
    ClipChanged();
}

void CommonRenderer::BuildAssets(IEnvironment* environment) { assets_.Build(*this, environment); }

// current_ and lastLive_ are cleared along with the textures, so neither points at a destroyed
// texture. Resetting unknownTextureLogged_ lets the next picture log one warning again.
void CommonRenderer::StopPicture()
{
    assets_.Release();
    current_ = nullptr;
    lastLive_ = nullptr;
    textures_.clear();
    atlas_.reset();
    ready_ = false;
    width_ = height_ = 0;
    clip_ = Box{};
    unknownTextureLogged_ = false;
    ResetSettings();
}

// False when no picture is started, the picture is empty or StartScene fails. Each frame then
// starts with the whole picture as clip, filled with the record's clear colour.
bool CommonRenderer::BeginScene()
{
    if (!ready_ || width_ <= 0 || height_ <= 0 || !StartScene())
        return false;
    clip_ = Box{0, 0, width_, height_};
    ClipChanged();
    FillPicture(colourRecord_[ColourRecord::ClearColour]);
    return true;
}

// ---------------------------------------------------------------- settings

void CommonRenderer::SetTransform(int kind, const float* matrix) { projector_.SetTransform(kind, matrix); }

// Out-of-range states or stages are ignored here, and GetState answers 0 for them.
void CommonRenderer::SetState(int state, int value, int stage)
{
    if (state < 0 || state >= kStates || stage < 0 || stage >= kStages)
        return;
    states_[state][stage] = value;
}

int CommonRenderer::GetState(int state, int stage) const
{
    if (state < 0 || state >= kStates || stage < 0 || stage >= kStages)
        return 0;
    return states_[state][stage];
}

// Edges are summed in long long so x + width cannot overflow, and a negative size counts as 0.
// With picture width 100, x = -10 and width 30 give 0..20, while x = 150 and width 10 give the
// empty box 100..100. An unchanged box does not call ClipChanged.
void CommonRenderer::SetClipRect(const XRect& rect)
{
    const long long x1 = static_cast<long long>(rect.x) + std::max(rect.width, 0);
    const long long y1 = static_cast<long long>(rect.y) + std::max(rect.height, 0);
    auto cut = [](long long v, long long low, int high) {
        return static_cast<int>(std::clamp<long long>(v, std::min<long long>(low, high), high));
    };
    Box box;
    box.x0 = cut(rect.x, 0, width_);
    box.y0 = cut(rect.y, 0, height_);
    box.x1 = cut(x1, box.x0, width_);
    box.y1 = cut(y1, box.y0, height_);
    if (box == clip_)
        return;
    clip_ = box;
    ClipChanged();
}

void CommonRenderer::GetClipRect(XRect& rect) const
{
    rect = XRect{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
}

// Nothing to prepare per frame here.
void CommonRenderer::BeginFrameState(int, int) {}

void CommonRenderer::SetColorRecord(const std::uint32_t (&words)[5])
{
    std::copy(std::begin(words), std::end(words), colourRecord_);
}

// Unknown modes are stored as Alpha.
void CommonRenderer::SetBlendMode(int mode) { blendMode_ = EffectiveBlendMode(mode); }

// Pixels are addressed with no half-pixel offset.
void CommonRenderer::GetPixelOffset(float& x, float& y) const { x = y = 0.0f; }

// ---------------------------------------------------------------- textures

XTexture* CommonRenderer::CreateTexture(int width, int height, int pixelFormat, int, int)
{
    // Textures belong to an initialised renderer: Release drops them all.
    if (!ready_)
        return nullptr;
    // The size limit is checked as 32-bit pixels whatever the format asked.
    if (!ImageData::IsKnownFormat(pixelFormat) || width <= 0 || height <= 0 ||
        !ImageData::FitsLimit(width, height, Graphic::PF_A8R8G8B8))
    {
        LogError("%s::CreateTexture no %dx%d texture of format %d", name_, width, height, pixelFormat);
        return nullptr;
    }
    // bad_alloc from NewTexture or from the map insertion lands here. If emplace throws, the
    // unique_ptr still frees the texture.
    try
    {
        std::unique_ptr<RenderTexture> texture = NewTexture(width, height, pixelFormat);
        if (!texture)
            return nullptr;
        // The handle given out is the texture's own address, which Live and ReleaseTexture look
        // up.
        XTexture* key = texture.get();
        textures_.emplace(key, std::move(texture));
        return key;
    }
    catch (const std::bad_alloc&)
    {
        LogError("%s::CreateTexture no memory for %dx%d", name_, width, height);
        return nullptr;
    }
}

// Checks that a handle is one of this renderer's textures. It keeps a one-entry cache for repeated
// draws from the same texture. An unknown handle is logged once per picture and gives null, so the
// draw is skipped.
RenderTexture* CommonRenderer::Live(XTexture* texture)
{
    if (!texture)
        return nullptr;
    if (lastLive_ && texture == lastLive_)
        return lastLive_;
    const auto found = textures_.find(texture);
    if (found == textures_.end())
    {
        if (!unknownTextureLogged_)
            LogWarning("%s: a texture it did not make, or released already, is not drawn", name_);
        unknownTextureLogged_ = true;
        return nullptr;
    }
    lastLive_ = found->second.get();
    return lastLive_;
}

// current_ and lastLive_ are cleared when they point at the texture, so neither dangles after the
// erase.
void CommonRenderer::ReleaseTexture(XTexture* texture)
{
    if (!texture)
        return;
    const auto found = textures_.find(texture);
    if (found == textures_.end())
    {
        LogWarning("%s::ReleaseTexture unknown texture %p", name_, static_cast<void*>(texture));
        return;
    }
    if (current_ == found->second.get())
        current_ = nullptr;
    if (lastLive_ == found->second.get())
        lastLive_ = nullptr;
    textures_.erase(found);
}

// Only stage 0 is kept, and an unknown handle leaves no texture selected.
void CommonRenderer::SetTexture(int stage, XTexture* texture)
{
    if (stage == 0)
        current_ = Live(texture);
}

void CommonRenderer::UpdateTexture(XTexture* texture, const ImageData& image, int, int)
{
    if (RenderTexture* live = Live(texture))
        live->Upload(image);
}

// Built on first use after StartPicture and kept apart from textures_, so Live and ReleaseTexture
// never see it. A failure returns null, and the next call tries again.
RenderTexture* CommonRenderer::Atlas()
{
    if (!atlas_ && ready_)
    {
        ImageData glyphs;
        if (!DefaultFont::BuildAtlas(glyphs))
            return nullptr;
        std::unique_ptr<RenderTexture> atlas = NewTexture(glyphs.Width(), glyphs.Height(), glyphs.Format());
        if (!atlas || !atlas->Upload(glyphs))
            return nullptr;
        atlas_ = std::move(atlas);
    }
    return atlas_.get();
}

// ---------------------------------------------------------------- drawing

void CommonRenderer::DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section, ArgbColour colour,
                                 int width, int height, int, int)
{
    // Width or height below 0 means the section's own size, and 0 draws nothing.
    RenderTexture* texture = Live(section.texture);
    if (!texture || section.width <= 0 || section.height <= 0)
        return;
    const long long w = width < 0 ? section.width : width;
    const long long h = height < 0 ? section.height : height;
    if (w == 0 || h == 0)
        return;
    // Only the part of the section inside its texture exists; it keeps its
    // place and scale in the destination.
    const long long sx0 = section.x;
    const long long sy0 = section.y;
    // The section is cut to the texture's bounds.
    const long long cx0 = std::max<long long>(sx0, 0);
    const long long cy0 = std::max<long long>(sy0, 0);
    const long long cx1 = std::min<long long>(sx0 + section.width, texture->GetWidth());
    const long long cy1 = std::min<long long>(sy0 + section.height, texture->GetHeight());
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const bool mirrored = (section.flags & Torvex::Asset::SectionRecord::Mirrored) != 0;
    // The destination columns of the part kept are scaled by w / section.width and rounded down.
    // Section x = -4, width 16 and w = 32 keep texels 0..12, placed at columns 8..32.
    long long left = FloorDiv((cx0 - sx0) * w, section.width);
    long long right = FloorDiv((cx1 - sx0) * w, section.width);
    // Mirroring reflects the span within w, so 8..32 becomes 0..24.
    if (mirrored)
    {
        const long long l = w - right;
        right = w - left;
        left = l;
    }
    const long long top = FloorDiv((cy0 - sy0) * h, section.height);
    const long long bottom = FloorDiv((cy1 - sy0) * h, section.height);
    const Box source{static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1), static_cast<int>(cy1)};
    // Flip is only horizontal, and coverage is off for sections.
    Blit(*texture, source, x + left, y + top, right - left, bottom - top, mirrored, false, colour, false);
}

// Projects the four corners and gives up when any corner fails to project. An axis-aligned
// rectangle with whole-pixel corners goes through Blit; anything else goes through Quad with the
// given coordinates.
void CommonRenderer::DrawProjected(const XVector3 (&corners)[4], RenderTexture& texture, const float (&uv)[8],
                                   const Box& source, bool mirrored, ArgbColour colour, bool coverage)
{
    ScreenCorner p[4];
    for (int i = 0; i < 4; ++i)
        if (!projector_.Project(corners[i], width_, height_, p[i]))
            return;
    bool whole = true;
    for (ScreenCorner& c : p)
    {
        // CornerSnap 1 rounds the projected corners to whole pixels.
        if (State(RenderState::CornerSnap) == 1)
        {
            c.x = std::nearbyint(c.x);
            c.y = std::nearbyint(c.y);
        }
        // Corners must be whole numbers within kRectLimit, so converting them to long long keeps
        // their values.
        whole = whole && std::fabs(c.x) < kRectLimit && std::fabs(c.y) < kRectLimit && c.x == std::floor(c.x) &&
                c.y == std::floor(c.y);
    }
    // A flat rectangle along the axes is drawn exactly as DrawSection draws
    // it, so 3-D tiles and 2-D sections of the same place match pixel for
    // pixel.
    const bool flat = p[0].q == p[1].q && p[0].q == p[2].q && p[0].q == p[3].q;
    // Corner 0-1 must be the top edge, 3-2 the bottom, 0-3 the left and 1-2 the right, with a
    // non-zero size. Corners given in reverse order become flips: x1 < x0 toggles the mirror and
    // y3 < y0 flips vertically.
    if (whole && flat && p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x &&
        p[0].x != p[1].x && p[0].y != p[3].y)
    {
        const auto x0 = static_cast<long long>(p[0].x);
        const auto x1 = static_cast<long long>(p[1].x);
        const auto y0 = static_cast<long long>(p[0].y);
        const auto y3 = static_cast<long long>(p[3].y);
        Blit(texture, source, std::min(x0, x1), std::min(y0, y3), std::llabs(x1 - x0), std::llabs(y3 - y0),
             (x1 < x0) != mirrored, y3 < y0, colour, coverage);
        return;
    }
    RasterVertex v[4];
    for (int i = 0; i < 4; ++i)
    {
        // A corner that projects to a non-finite value drops the whole quad.
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(p[i].q))
            return;
        v[i] = RasterVertex{p[i].x, p[i].y, p[i].q, uv[2 * i], uv[2 * i + 1], colour};
    }
    Quad(v, &texture, State(RenderState::TextureAddressing) == TextureAddressing::Wrap, coverage);
}

void CommonRenderer::DrawSection3D(const XVector3 (&corners)[4], const Torvex::Asset::SectionRecord& section,
                                   ArgbColour colour, int, int, int, int)
{
    RenderTexture* texture = Live(section.texture);
    if (!texture || section.width <= 0 || section.height <= 0)
        return;
    // The section is cut to its texture, and the coordinates are recomputed from the part kept, so
    // the box and the coordinates describe the same texels.
    Torvex::Asset::SectionRecord inside = section;
    const long long x0 = std::max<long long>(section.x, 0);
    const long long y0 = std::max<long long>(section.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(section.x) + section.width, texture->GetWidth());
    const long long y1 =
        std::min<long long>(static_cast<long long>(section.y) + section.height, texture->GetHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    inside.x = static_cast<int>(x0);
    inside.y = static_cast<int>(y0);
    inside.width = static_cast<int>(x1 - x0);
    inside.height = static_cast<int>(y1 - y0);
    float uv[8];
    SectionTexCoords(inside, texture->GetWidth(), texture->GetHeight(), uv);
    DrawProjected(corners, *texture, uv, Box{inside.x, inside.y, inside.x + inside.width, inside.y + inside.height},
                  (section.flags & Torvex::Asset::SectionRecord::Mirrored) != 0, colour, false);
}

// Corners are taken as screen pixels with q fixed at 1. Wrap addressing applies only when a
// texture is selected.
void CommonRenderer::DrawQuad(const float (&corners)[8], const float (&texCoords)[8], const ArgbColour (&colours)[4],
                              int)
{
    if (!ready_)
        return;
    RasterVertex v[4];
    for (int i = 0; i < 4; ++i)
    {
        v[i] = RasterVertex{corners[2 * i], corners[2 * i + 1], 1.0f, texCoords[2 * i], texCoords[2 * i + 1],
                            colours[i]};
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].u) || !std::isfinite(v[i].v))
            return;
    }
    Quad(v, current_, current_ && State(RenderState::TextureAddressing) == TextureAddressing::Wrap, false);
}

void CommonRenderer::FillRect(int x, int y, int width, int height, ArgbColour topLeft, ArgbColour topRight,
                              ArgbColour bottomLeft, ArgbColour bottomRight, int)
{
    if (!ready_ || width <= 0 || height <= 0)
        return;
    // A corner colour of 0 after the first takes the top-left colour, so one colour gives a flat
    // fill.
    auto orFirst = [topLeft](ArgbColour c) { return c == 0 ? topLeft : c; };
    const std::uint32_t corners[4] = {topLeft, orFirst(topRight), orFirst(bottomLeft), orFirst(bottomRight)};
    Fill(x, y, width, height, corners);
}

void CommonRenderer::SolidFill(long long x, long long y, long long width, long long height, ArgbColour colour)
{
    const std::uint32_t corners[4] = {colour, colour, colour, colour};
    Fill(x, y, width, height, corners);
}

// ForEachLineRun splits the line into rectangles inside the clip box, and each is filled solid.
void CommonRenderer::DrawLine(const XPoint& from, const XPoint& to, ArgbColour colour, int, int)
{
    if (!ready_)
        return;
    ForEachLineRun(from.x, from.y, to.x, to.y, clip_,
                   [&](int x, int y, int width, int height) { SolidFill(x, y, width, height, colour); });
}

void CommonRenderer::DrawFrame(const XPoint& position, const XPoint& size, ArgbColour colour, int)
{
    // Four bands that never overlap, so a translucent frame has even corners.
    const long long x = position.x;
    const long long y = position.y;
    const long long w = size.x;
    const long long h = size.y;
    if (!ready_ || w <= 0 || h <= 0)
        return;
    // The top row takes the full width, the bottom row appears only when h > 1, and the sides
    // cover the h - 2 rows between. A 3x3 frame fills 3 + 3 + 1 + 1 = 8 pixels, each once.
    SolidFill(x, y, w, 1, colour);
    if (h > 1)
        SolidFill(x, y + h - 1, w, 1, colour);
    if (h > 2)
    {
        SolidFill(x, y + 1, 1, h - 2, colour);
        if (w > 1)
            SolidFill(x + w - 1, y + 1, 1, h - 2, colour);
    }
}

// Gives each non-blank code's atlas cell with its column and line. Blank codes get no call, and
// nothing happens when the atlas cannot be made.
template <class Glyph> void CommonRenderer::ForEachAtlasGlyph(const char* text, Glyph&& glyph)
{
    RenderTexture* atlas = Atlas();
    if (!atlas || !text)
        return;
    std::string storage;
    ForEachGlyph(GlyphCodes(text, storage), [&](unsigned char code, int column, int line) {
        if (DefaultFont::IsBlank(code))
            return;
        int ax = 0;
        int ay = 0;
        DefaultFont::AtlasCell(code, ax, ay);
        glyph(*atlas, Box{ax, ay, ax + DefaultFont::kCellWidth, ay + DefaultFont::kCellHeight}, column, line);
    });
}

// The negated form also refuses NaN scales. Cell edges are scaled separately, so neighbouring
// glyphs keep a shared edge.
void CommonRenderer::DrawGlyphs(int x, int y, const char* text, float scaleX, float scaleY, ArgbColour colour)
{
    if (!(scaleX > 0.0f && scaleX <= kMaxTextScale) || !(scaleY > 0.0f && scaleY <= kMaxTextScale))
        return;
    ForEachAtlasGlyph(text, [&](RenderTexture& atlas, const Box& cell, int column, int line) {
        const long long x0 = ScaledEdge(static_cast<long long>(column) * DefaultFont::kCellWidth, scaleX);
        const long long x1 = ScaledEdge(static_cast<long long>(column + 1) * DefaultFont::kCellWidth, scaleX);
        const long long y0 = ScaledEdge(static_cast<long long>(line) * DefaultFont::kCellHeight, scaleY);
        const long long y1 = ScaledEdge(static_cast<long long>(line + 1) * DefaultFont::kCellHeight, scaleY);
        Blit(atlas, cell, x + x0, y + y0, x1 - x0, y1 - y0, false, false, colour, true);
    });
}

// A null font draws nothing. Fonts that are not asset fonts fall back to the built-in glyphs at
// scale 1.
void CommonRenderer::DrawText(XFont* font, int x, int y, const char* text, ArgbColour colour, int)
{
    if (font && !DrawAssetText(*this, font, x, y, text, colour))
        DrawGlyphs(x, y, text, 1.0f, 1.0f, colour);
}

void CommonRenderer::DrawTextScaled(XFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                                    ArgbColour colour, int, int, int, int)
{
    if (font && !DrawAssetText(*this, font, x, y, text, colour, scaleX, scaleY))
        DrawGlyphs(x, y, text, scaleX, scaleY, colour);
}

void CommonRenderer::DrawText3D(XFont* font, const XVector3& position, const char* text, const XVector3& scale,
                                ArgbColour colour)
{
    // An asset font is drawn wholly by DrawAssetText3D. Only other fonts continue to the built-in
    // cells.
    if (!font || !text || DrawAssetText3D(*this, font, position, text, scale, colour))
        return;
    ForEachAtlasGlyph(text, [&](RenderTexture& atlas, const Box& cell, int column, int line) {
        // Glyph pixels are world units scaled by scale; text runs along +x
        // and its lines down along +y, as on the screen.
        const float left = position.x + static_cast<float>(column * DefaultFont::kCellWidth) * scale.x;
        const float right = position.x + static_cast<float>((column + 1) * DefaultFont::kCellWidth) * scale.x;
        const float top = position.y + static_cast<float>(line * DefaultFont::kCellHeight) * scale.y;
        const float bottom = position.y + static_cast<float>((line + 1) * DefaultFont::kCellHeight) * scale.y;
        const XVector3 corners[4] = {
            {left, top, position.z}, {right, top, position.z}, {right, bottom, position.z}, {left, bottom, position.z}};
        // Texture coordinates are the cell's edges over the built-in atlas size.
        const float u0 = static_cast<float>(cell.x0) / DefaultFont::kAtlasWidth;
        const float u1 = static_cast<float>(cell.x1) / DefaultFont::kAtlasWidth;
        const float v0 = static_cast<float>(cell.y0) / DefaultFont::kAtlasHeight;
        const float v1 = static_cast<float>(cell.y1) / DefaultFont::kAtlasHeight;
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        DrawProjected(corners, atlas, uv, cell, false, colour, true);
    });
}

// ---------------------------------------------------------------- reading back

bool CommonRenderer::ReadPixels(ImageData& picture)
{
    // The picture is made as X8R8G8B8 at the current size, and a failure to make it is logged like
    // an unstarted renderer.
    if (!ready_ || width_ <= 0 || height_ <= 0 || !picture.CreateData(width_, height_, Graphic::PF_X8R8G8B8))
    {
        LogError("%s::ReadPixels no picture", name_);
        return false;
    }
    // 0x00RRGGBB words lie in memory as the bytes B, G, R, X of format 6.
    std::vector<std::uint32_t> words;
    try
    {
        words.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    }
    catch (const std::bad_alloc&)
    {
        LogError("%s::ReadPixels no memory for %dx%d", name_, width_, height_);
        return false;
    }
    if (!ReadPicture(words.data()))
    {
        LogError("%s::ReadPixels cannot read the picture back", name_);
        return false;
    }
    // Rows are copied one by one through RowAddress, since the picture's rows are addressed
    // separately while the words are packed width_ per row.
    for (int y = 0; y < height_; ++y)
        std::memcpy(picture.RowAddress(y), words.data() + static_cast<std::size_t>(y) * width_,
                    static_cast<std::size_t>(width_) * 4);
    return true;
}

} // namespace Zubo::Gamebase::Render
