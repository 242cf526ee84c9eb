#include "plugins/RendererSoft/RendererSoft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "devices/SectionRecord.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/AssetFont.h"
#include "plugins/RendererCommon/PictureViewport.h"
#include "plugins/RendererCommon/TextLayout.h"
#include "plugins/RendererSoft/SoftPresenter.h"
#include "plugins/RendererSoft/SoftTexture.h"
#include "base/Log.h"

namespace Zubo::Gamebase::Render::Soft
{

namespace
{

using Graphic::ImageData;

// Projected corners beyond this never take the rectangle path.
constexpr float kRectLimit = 1 << 30;

long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

RendererSoft::RendererSoft() { ResetSettings(); }

RendererSoft::~RendererSoft()
{
    // The module object is static: its destructor runs while the process
    // ends, when SDL must no longer be called. Release has dropped the SDL
    // objects already when the application followed the rules.
    static_cast<void>(presenter_.release());
}

void RendererSoft::ResetSettings()
{
    for (auto& stages : states_)
        std::fill(std::begin(stages), std::end(stages), 0);
    for (auto& stage : states_[RenderState::CornerSnap])
        stage = 1;
    for (int stage = 0; stage < kStages; ++stage)
    {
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
    raster_.SetTint(ColourRecord::kDefaultTint);
    raster_.SetBlendMode(BlendMode::Alpha);
    projector_ = CornerProjector();
    current_ = nullptr;
}

bool RendererSoft::AllocatePicture(int width, int height)
{
    try
    {
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                           0xFF000000u);
        picture_.swap(picture);
    }
    catch (const std::bad_alloc&)
    {
        LogError("RendererSoft: no memory for a %dx%d picture", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    raster_.SetSurface(Surface{picture_.data(), width_, height_, width_});
    clip_ = XRect{0, 0, width_, height_};
    return true;
}

// ---------------------------------------------------------------- life cycle

bool RendererSoft::Initialize(int width, int height, int /*bitsPerPixel*/, void* window, bool fullscreen,
                              IEnvironment* environment)
{
    if (initialised_)
        Release();
    if (environment)
        SetEnvironment(environment);
    if (width <= 0 || height <= 0 || !ImageData::FitsLimit(width, height, Graphic::PF_A8R8G8B8) ||
        !AllocatePicture(width, height))
    {
        LogWarning("RendererSoft: no %dx%d picture, drawing %dx%d", width, height, kDefaultWidth, kDefaultHeight);
        if (!AllocatePicture(kDefaultWidth, kDefaultHeight))
            return true; // nothing to draw into: every call does nothing, but the chain ends here
    }
    ResetSettings();
    if (window)
    {
        presenter_ = std::make_unique<SoftPresenter>(window);
        if (fullscreen)
            fullscreen_ = presenter_->SetFullscreen(true);
    }
    initialised_ = true;
    LogMessage("RendererSoft: %dx%d picture, %s", width_, height_,
               window ? "shown in the window" : "drawn in memory only");
    assets_.Build(*this, environment);
    return true;
}

void RendererSoft::Shutdown()
{
    // The window goes soon; textures stay until the assets release them.
    presenter_.reset();
}

void RendererSoft::Release()
{
    assets_.Release();
    presenter_.reset();
    textures_.clear();
    atlas_.reset();
    lastLive_ = nullptr;
    std::vector<std::uint32_t>().swap(picture_);
    width_ = height_ = 0;
    raster_.SetSurface(Surface{});
    clip_ = XRect{};
    fullscreen_ = false;
    initialised_ = false;
    unknownTextureLogged_ = false;
    ResetSettings();
}

void RendererSoft::Resize()
{
    // The picture keeps its size; the window shows it scaled.
    if (presenter_)
        presenter_->Refresh();
}

bool RendererSoft::BeginScene()
{
    if (!initialised_ || picture_.empty())
        return false;
    raster_.Clear(colourRecord_[ColourRecord::ClearColour]);
    raster_.SetClip(Box{0, 0, width_, height_});
    clip_ = XRect{0, 0, width_, height_};
    return true;
}

void RendererSoft::EndScene() {}

void RendererSoft::Present(const XRect* source, const XRect* destination)
{
    if (presenter_ && !picture_.empty())
        presenter_->Present(picture_.data(), width_, height_, source, destination);
}

bool RendererSoft::SetDisplayMode(const XDisplayMode& mode)
{
    if (!initialised_)
        return false;
    if (mode.width > 0 && mode.height > 0 && (mode.width != width_ || mode.height != height_))
    {
        if (!ImageData::FitsLimit(mode.width, mode.height, Graphic::PF_A8R8G8B8) ||
            !AllocatePicture(mode.width, mode.height))
        {
            LogError("RendererSoft: cannot draw a %dx%d picture", mode.width, mode.height);
            return false;
        }
    }
    if (mode.fullscreen != fullscreen_)
    {
        if (!presenter_)
        {
            if (mode.fullscreen)
            {
                LogMessage("RendererSoft: no window to show fullscreen");
                return false;
            }
        }
        else if (!presenter_->SetFullscreen(mode.fullscreen))
            return false;
        fullscreen_ = mode.fullscreen;
    }
    if (presenter_)
        presenter_->Refresh();
    return true;
}

bool RendererSoft::IsFullscreen() const { return fullscreen_; }

bool RendererSoft::WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const
{
    int windowWidth = width_;
    int windowHeight = height_;
    if (presenter_)
        presenter_->WindowSize(windowWidth, windowHeight);
    return PictureViewport(windowWidth, windowHeight, width_, height_).ToPicture(windowX, windowY, pictureX,
                                                                                  pictureY);
}

// ---------------------------------------------------------------- settings

void RendererSoft::SetTransform(int kind, const float* matrix) { projector_.SetTransform(kind, matrix); }

void RendererSoft::SetState(int state, int value, int stage)
{
    if (state < 0 || state >= kStates || stage < 0 || stage >= kStages)
        return;
    states_[state][stage] = value;
}

void RendererSoft::SetClipRect(const XRect& rect)
{
    const long long x1 = static_cast<long long>(rect.x) + std::max(rect.width, 0);
    const long long y1 = static_cast<long long>(rect.y) + std::max(rect.height, 0);
    auto cut = [](long long v, int limit) { return static_cast<int>(std::clamp<long long>(v, 0, limit)); };
    raster_.SetClip(Box{cut(rect.x, width_), cut(rect.y, height_), cut(x1, width_), cut(y1, height_)});
    const Box& box = raster_.Clip();
    clip_ = XRect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
}

void RendererSoft::GetClipRect(XRect& rect) const { rect = clip_; }

int RendererSoft::GetPixelFormat() const { return Graphic::PF_X8R8G8B8; }

void RendererSoft::BeginFrameState(int, int) {}

void RendererSoft::SetColorRecord(const std::uint32_t (&words)[5])
{
    std::copy(std::begin(words), std::end(words), colourRecord_);
    raster_.SetTint(colourRecord_[ColourRecord::Tint]);
}

void RendererSoft::SetBlendMode(int mode) { raster_.SetBlendMode(mode); }

void RendererSoft::GetPixelOffset(float& x, float& y) const { x = y = 0.0f; }

// ---------------------------------------------------------------- textures

XTexture* RendererSoft::CreateTexture(int width, int height, int pixelFormat, int, int)
{
    // Textures belong to an initialised renderer: Release drops them all.
    if (!initialised_)
        return nullptr;
    if (!ImageData::IsKnownFormat(pixelFormat) || width <= 0 || height <= 0 ||
        !ImageData::FitsLimit(width, height, Graphic::PF_A8R8G8B8))
    {
        LogError("RendererSoft::CreateTexture no %dx%d texture of format %d", width, height, pixelFormat);
        return nullptr;
    }
    try
    {
        auto texture = std::make_unique<SoftTexture>(width, height, pixelFormat);
        XTexture* key = texture.get();
        textures_.emplace(key, std::move(texture));
        return key;
    }
    catch (const std::bad_alloc&)
    {
        LogError("RendererSoft::CreateTexture no memory for %dx%d", width, height);
        return nullptr;
    }
}

SoftTexture* RendererSoft::Live(XTexture* texture)
{
    if (!texture)
        return nullptr;
    if (lastLive_ && texture == lastLive_)
        return lastLive_;
    const auto found = textures_.find(texture);
    if (found == textures_.end())
    {
        if (!unknownTextureLogged_)
            LogWarning("RendererSoft: a texture it did not make, or released already, is not drawn");
        unknownTextureLogged_ = true;
        return nullptr;
    }
    lastLive_ = found->second.get();
    return lastLive_;
}

void RendererSoft::ReleaseTexture(XTexture* texture)
{
    if (!texture)
        return;
    const auto found = textures_.find(texture);
    if (found == textures_.end())
    {
        LogWarning("RendererSoft::ReleaseTexture unknown texture %p", static_cast<void*>(texture));
        return;
    }
    if (current_ == found->second.get())
        current_ = nullptr;
    if (lastLive_ == found->second.get())
        lastLive_ = nullptr;
    textures_.erase(found);
}

void RendererSoft::SetTexture(int stage, XTexture* texture)
{
    if (stage == 0)
        current_ = Live(texture);
}

void RendererSoft::UpdateTexture(XTexture* texture, const ImageData& image, int, int)
{
    if (SoftTexture* live = Live(texture))
        live->Upload(image);
}

SoftTexture* RendererSoft::Atlas()
{
    if (!atlas_)
    {
        ImageData glyphs;
        if (!DefaultFont::BuildAtlas(glyphs))
            return nullptr;
        auto atlas = std::make_unique<SoftTexture>(glyphs.Width(), glyphs.Height(), glyphs.Format());
        if (!atlas->Upload(glyphs))
            return nullptr;
        atlas_ = std::move(atlas);
    }
    return atlas_.get();
}

// ---------------------------------------------------------------- drawing

void RendererSoft::DrawRect(SoftTexture& texture, int sx, int sy, int sw, int sh, long long x, long long y,
                            long long w, long long h, bool flipX, bool flipY, ArgbColour colour, bool coverage)
{
    raster_.Blit(texture.View(), Box{sx, sy, sx + sw, sy + sh}, x, y, w, h, flipX, flipY, colour, coverage);
}

void RendererSoft::DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section, ArgbColour colour,
                               int width, int height, int, int)
{
    SoftTexture* texture = Live(section.texture);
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
    const long long cx0 = std::max<long long>(sx0, 0);
    const long long cy0 = std::max<long long>(sy0, 0);
    const long long cx1 = std::min<long long>(sx0 + section.width, texture->GetWidth());
    const long long cy1 = std::min<long long>(sy0 + section.height, texture->GetHeight());
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const bool mirrored = (section.flags & Torvex::Asset::SectionRecord::Mirrored) != 0;
    long long left = FloorDiv((cx0 - sx0) * w, section.width);
    long long right = FloorDiv((cx1 - sx0) * w, section.width);
    if (mirrored)
    {
        const long long l = w - right;
        right = w - left;
        left = l;
    }
    const long long top = FloorDiv((cy0 - sy0) * h, section.height);
    const long long bottom = FloorDiv((cy1 - sy0) * h, section.height);
    DrawRect(*texture, static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1 - cx0),
             static_cast<int>(cy1 - cy0), x + left, y + top, right - left, bottom - top, mirrored, false, colour,
             false);
}

void RendererSoft::DrawProjected(const XVector3 (&corners)[4], SoftTexture* texture, const float (&uv)[8], int sx,
                                 int sy, int sw, int sh, bool mirrored, ArgbColour colour, bool coverage)
{
    ScreenCorner p[4];
    for (int i = 0; i < 4; ++i)
        if (!projector_.Project(corners[i], width_, height_, p[i]))
            return;
    bool whole = true;
    for (ScreenCorner& c : p)
    {
        if (states_[RenderState::CornerSnap][0] == 1)
        {
            c.x = std::nearbyint(c.x);
            c.y = std::nearbyint(c.y);
        }
        whole = whole && std::fabs(c.x) < kRectLimit && std::fabs(c.y) < kRectLimit && c.x == std::floor(c.x) &&
                c.y == std::floor(c.y);
    }
    // A flat rectangle along the axes is drawn exactly as DrawSection draws
    // it, so 3-D tiles and 2-D sections of the same place match pixel for
    // pixel.
    const bool flat = p[0].q == p[1].q && p[0].q == p[2].q && p[0].q == p[3].q;
    if (whole && flat && p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x &&
        p[0].x != p[1].x && p[0].y != p[3].y)
    {
        const auto x0 = static_cast<long long>(p[0].x);
        const auto x1 = static_cast<long long>(p[1].x);
        const auto y0 = static_cast<long long>(p[0].y);
        const auto y3 = static_cast<long long>(p[3].y);
        DrawRect(*texture, sx, sy, sw, sh, std::min(x0, x1), std::min(y0, y3), std::llabs(x1 - x0),
                 std::llabs(y3 - y0), (x1 < x0) != mirrored, y3 < y0, colour, coverage);
        return;
    }
    RasterVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = RasterVertex{p[i].x, p[i].y, p[i].q, uv[2 * i], uv[2 * i + 1], colour};
    const Texels view = texture->View();
    raster_.Quad(v, &view, states_[RenderState::TextureAddressing][0] == TextureAddressing::Wrap, coverage);
}

void RendererSoft::DrawSection3D(const XVector3 (&corners)[4], const Torvex::Asset::SectionRecord& section,
                                 ArgbColour colour, int, int, int, int)
{
    SoftTexture* texture = Live(section.texture);
    if (!texture || section.width <= 0 || section.height <= 0)
        return;
    Torvex::Asset::SectionRecord inside = section;
    const long long x0 = std::max<long long>(section.x, 0);
    const long long y0 = std::max<long long>(section.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(section.x) + section.width, texture->GetWidth());
    const long long y1 = std::min<long long>(static_cast<long long>(section.y) + section.height, texture->GetHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    inside.x = static_cast<int>(x0);
    inside.y = static_cast<int>(y0);
    inside.width = static_cast<int>(x1 - x0);
    inside.height = static_cast<int>(y1 - y0);
    float uv[8];
    SectionTexCoords(inside, texture->GetWidth(), texture->GetHeight(), uv);
    DrawProjected(corners, texture, uv, inside.x, inside.y, inside.width, inside.height,
                  (section.flags & Torvex::Asset::SectionRecord::Mirrored) != 0, colour, false);
}

void RendererSoft::DrawQuad(const float (&corners)[8], const float (&texCoords)[8], const ArgbColour (&colours)[4],
                            int)
{
    RasterVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = RasterVertex{corners[2 * i], corners[2 * i + 1], 1.0f, texCoords[2 * i], texCoords[2 * i + 1],
                            colours[i]};
    if (current_)
    {
        const Texels view = current_->View();
        raster_.Quad(v, &view, states_[RenderState::TextureAddressing][0] == TextureAddressing::Wrap, false);
    }
    else
        raster_.Quad(v, nullptr, false, false);
}

void RendererSoft::FillRect(int x, int y, int width, int height, ArgbColour topLeft, ArgbColour topRight,
                            ArgbColour bottomLeft, ArgbColour bottomRight, int)
{
    auto orFirst = [topLeft](ArgbColour c) { return c == 0 ? topLeft : c; };
    raster_.FillRect(x, y, width, height, topLeft, orFirst(topRight), orFirst(bottomLeft), orFirst(bottomRight));
}

void RendererSoft::DrawLine(const XPoint& from, const XPoint& to, ArgbColour colour, int, int)
{
    raster_.Line(from.x, from.y, to.x, to.y, colour);
}

void RendererSoft::DrawFrame(const XPoint& position, const XPoint& size, ArgbColour colour, int)
{
    // Four bands that never overlap, so a translucent frame has even corners.
    const long long x = position.x;
    const long long y = position.y;
    const long long w = size.x;
    const long long h = size.y;
    if (w <= 0 || h <= 0)
        return;
    raster_.FillRect(x, y, w, 1, colour, colour, colour, colour);
    if (h > 1)
        raster_.FillRect(x, y + h - 1, w, 1, colour, colour, colour, colour);
    if (h > 2)
    {
        raster_.FillRect(x, y + 1, 1, h - 2, colour, colour, colour, colour);
        if (w > 1)
            raster_.FillRect(x + w - 1, y + 1, 1, h - 2, colour, colour, colour, colour);
    }
}

void RendererSoft::DrawGlyphs(int x, int y, const char* text, float scaleX, float scaleY, ArgbColour colour)
{
    if (!text || !(scaleX > 0.0f && scaleX <= kMaxTextScale) || !(scaleY > 0.0f && scaleY <= kMaxTextScale))
        return;
    SoftTexture* atlas = Atlas();
    if (!atlas)
        return;
    std::string storage;
    ForEachGlyph(GlyphCodes(text, storage), [&](unsigned char code, int column, int line) {
        if (DefaultFont::IsBlank(code))
            return;
        int ax = 0;
        int ay = 0;
        DefaultFont::AtlasCell(code, ax, ay);
        const long long x0 = ScaledEdge(static_cast<long long>(column) * DefaultFont::kCellWidth, scaleX);
        const long long x1 = ScaledEdge(static_cast<long long>(column + 1) * DefaultFont::kCellWidth, scaleX);
        const long long y0 = ScaledEdge(static_cast<long long>(line) * DefaultFont::kCellHeight, scaleY);
        const long long y1 = ScaledEdge(static_cast<long long>(line + 1) * DefaultFont::kCellHeight, scaleY);
        DrawRect(*atlas, ax, ay, DefaultFont::kCellWidth, DefaultFont::kCellHeight, x + x0, y + y0, x1 - x0,
                 y1 - y0, false, false, colour, true);
    });
}

void RendererSoft::DrawText(XFont* font, int x, int y, const char* text, ArgbColour colour, int)
{
    if (font && !DrawAssetText(*this, font, x, y, text, colour))
        DrawGlyphs(x, y, text, 1.0f, 1.0f, colour);
}

void RendererSoft::DrawTextScaled(XFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                                  ArgbColour colour, int, int, int, int)
{
    if (font && !DrawAssetText(*this, font, x, y, text, colour, scaleX, scaleY))
        DrawGlyphs(x, y, text, scaleX, scaleY, colour);
}

void RendererSoft::DrawText3D(XFont* font, const XVector3& position, const char* text, const XVector3& scale,
                              ArgbColour colour)
{
    if (!font || !text || DrawAssetText3D(*this, font, position, text, scale, colour))
        return;
    SoftTexture* atlas = Atlas();
    if (!atlas)
        return;
    std::string storage;
    ForEachGlyph(GlyphCodes(text, storage), [&](unsigned char code, int column, int line) {
        if (DefaultFont::IsBlank(code))
            return;
        int ax = 0;
        int ay = 0;
        DefaultFont::AtlasCell(code, ax, ay);
        // Glyph pixels are world units scaled by scale; text runs along +x
        // and its lines down along +y, as on the screen.
        const float left = position.x + static_cast<float>(column * DefaultFont::kCellWidth) * scale.x;
        const float right = position.x + static_cast<float>((column + 1) * DefaultFont::kCellWidth) * scale.x;
        const float top = position.y + static_cast<float>(line * DefaultFont::kCellHeight) * scale.y;
        const float bottom = position.y + static_cast<float>((line + 1) * DefaultFont::kCellHeight) * scale.y;
        const XVector3 corners[4] = {
            {left, top, position.z}, {right, top, position.z}, {right, bottom, position.z}, {left, bottom, position.z}};
        const float u0 = static_cast<float>(ax) / DefaultFont::kAtlasWidth;
        const float u1 = static_cast<float>(ax + DefaultFont::kCellWidth) / DefaultFont::kAtlasWidth;
        const float v0 = static_cast<float>(ay) / DefaultFont::kAtlasHeight;
        const float v1 = static_cast<float>(ay + DefaultFont::kCellHeight) / DefaultFont::kAtlasHeight;
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        DrawProjected(corners, atlas, uv, ax, ay, DefaultFont::kCellWidth, DefaultFont::kCellHeight, false, colour,
                      true);
    });
}

// ---------------------------------------------------------------- screenshots

bool RendererSoft::ReadPixels(ImageData& picture)
{
    if (picture_.empty() || !picture.CreateData(width_, height_, Graphic::PF_X8R8G8B8))
    {
        LogError("RendererSoft::ReadPixels no picture");
        return false;
    }
    // 0x00RRGGBB words lie in memory as the bytes B, G, R, X of format 6.
    for (int y = 0; y < height_; ++y)
        std::memcpy(picture.RowAddress(y), picture_.data() + static_cast<std::size_t>(y) * width_,
                    static_cast<std::size_t>(width_) * 4);
    return true;
}

} // namespace Zubo::Gamebase::Render::Soft

// The module's entry point: one renderer object for the life of the module.
extern "C" void* GetInterface()
{
    static Zubo::Gamebase::Render::Soft::RendererSoft renderer;
    return static_cast<void*>(static_cast<Zubo::Gamebase::XRenderer*>(&renderer));
}

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind()
{
    return Zubo::Gamebase::XRenderer::kModuleKind;
}
