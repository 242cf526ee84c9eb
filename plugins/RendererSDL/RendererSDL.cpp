/*
 * Implements the SDL_Renderer renderer over CommonRenderer. The picture is a target texture of the
 * window's SDL renderer. Drawing collects SDL_Vertex triangles in vertices_ and indices_; Flush
 * hands them to SDL_RenderGeometry when the texture, blend or scale mode changes, when the batch
 * would pass 65536 vertices, or when a call needs the picture itself. ShadingFor turns the common
 * blend mode into a colour, a texture variant and an SDL blend mode. Present switches the target
 * to the window for one letterboxed copy and then back, so between frames the picture stays the
 * render target that drawing and ReadPicture use.
 */
#include "plugins/RendererSDL/RendererSDL.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/BlendColour.h"
#include "plugins/RendererCommon/BlitGeometry.h"
#include "plugins/RendererCommon/DisplayWindow.h"
#include "plugins/RendererCommon/GradientBands.h"
#include "plugins/RendererCommon/PictureViewport.h"
#include "plugins/RendererCommon/QuadPieces.h"

namespace Zubo::Gamebase::Render::SDL
{

namespace
{


// Rounds a 0..255 float channel to a byte: negative values and NaN give 0, 255 or more gives 255,
// and 254.6 becomes 255.
Uint8 Byte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<Uint8>(std::lround(value));
}

// SDL refuses texture coordinates outside 0..1, even by a rounding error.
SDL_FPoint TexCoord(float u, float v) { return SDL_FPoint{std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)}; }

// Splits 0xAARRGGBB into SDL's red, green, blue, alpha order; the casts keep only the low byte of
// each shift.
SDL_Color ColourOf(std::uint32_t argb)
{
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

} // namespace

RendererSDL::RendererSDL() : CommonRenderer("RendererSDL") {}

RendererSDL::~RendererSDL()
{
    // The module object is static: no SDL calls while the process ends.
    renderer_ = nullptr;
    picture_ = nullptr;
}

// ---------------------------------------------------------------- life cycle

bool RendererSDL::Initialize(int width, int height, int, void* window, bool fullscreen, IEnvironment* environment)
{
    // Initializing again releases the earlier renderer and picture first.
    if (renderer_)
        Release();
    if (environment)
        SetEnvironment(environment);
    if (!window)
    {
        LogMessage("RendererSDL: no window to draw in");
        return false;
    }
    UsablePictureSize(width, height);
    window_ = static_cast<SDL_Window*>(window);
    // The vsync request is part of the creation flags, so it must be decided before the renderer
    // exists.
    const Uint32 vsync = WantsVsync(environment) ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Accelerated first, then SDL's software renderer; both need target textures, because the
    // picture is one.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (!renderer_)
    {
        LogMessage("RendererSDL: SDL makes no renderer for the window: %s", SDL_GetError());
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // A limit of 0 counts as no limit: every size check here tests a limit only when it is above
    // 0.
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
    // SDL's software back end says it has vsync, but copying its picture to
    // the window never waits for the display: the application paces it.
    vsync_ = vsync != 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    // On any failure the renderer is destroyed and window_ cleared, leaving nothing behind.
    if ((maxTextureWidth_ > 0 && width > maxTextureWidth_) || (maxTextureHeight_ > 0 && height > maxTextureHeight_) ||
        !MakePicture(width, height))
    {
        LogMessage("RendererSDL: the %s renderer cannot draw a %dx%d picture: %s", info.name, width, height,
                   SDL_GetError());
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        window_ = nullptr;
        return false;
    }
    // Additive drawing: the source times its alpha added to the picture,
    // whose alpha stays. SDL knows this composition as its own additive
    // mode, which every back end takes.
    additive_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                           SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    StartPicture(width, height);
    if (fullscreen)
        fullscreen_ = SetWindowFullscreen(window_, true, Name());
    LogMessage("RendererSDL: the %s renderer, %dx%d picture, vsync %s", info.name, width, height,
               vsync_ ? "on" : "off");
    BuildAssets(environment);
    return true;
}

bool RendererSDL::MakePicture(int width, int height)
{
    // The new texture is made and made the target before the old one goes, so a failure here keeps
    // picture_ as it was.
    SDL_Texture* picture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!picture)
        return false;
    if (SDL_SetRenderTarget(renderer_, picture) != 0)
    {
        SDL_DestroyTexture(picture);
        return false;
    }
    if (picture_)
        SDL_DestroyTexture(picture_);
    picture_ = picture;
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    // A new picture starts opaque black.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return true;
}

void RendererSDL::Release()
{
    // Collected vertices are dropped without being drawn.
    vertices_.clear();
    indices_.clear();
    // The textures go before the renderer that owns them.
    StopPicture(); // the textures go while their renderer exists
    if (picture_)
        SDL_DestroyTexture(picture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    picture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    vsync_ = false;
    fullscreen_ = false;
}

// Anything still collected is drawn before shutdown.
void RendererSDL::Shutdown() { Flush(); }

void RendererSDL::Resize()
{
    // The picture keeps its size; Present fits it to the window every frame.
}

bool RendererSDL::SetDisplayMode(const XDisplayMode& mode)
{
    if (!HasPicture())
        return false;
    if (mode.width > 0 && mode.height > 0 && (mode.width != GetWidth() || mode.height != GetHeight()))
    {
        // Collected vertices are drawn into the old picture before it can be replaced.
        Flush();
        if ((maxTextureWidth_ > 0 && mode.width > maxTextureWidth_) ||
            (maxTextureHeight_ > 0 && mode.height > maxTextureHeight_) ||
            !Graphic::ImageData::FitsLimit(mode.width, mode.height, Graphic::PF_A8R8G8B8) ||
            !MakePicture(mode.width, mode.height))
        {
            LogError("RendererSDL: cannot draw a %dx%d picture", mode.width, mode.height);
            // Here the old picture, its size and its content all stay.
            return false;
        }
        ResizePicture(mode.width, mode.height);
    }
    if (mode.fullscreen != fullscreen_)
    {
        if (!SetWindowFullscreen(window_, mode.fullscreen, Name()))
            return false;
        fullscreen_ = mode.fullscreen;
    }
    return true;
}

int RendererSDL::GetPixelFormat() const { return Graphic::PF_X8R8G8B8; }

// ---------------------------------------------------------------- frames

void RendererSDL::EndScene() { Flush(); }

void RendererSDL::Present(const XRect* source, const XRect* destination)
{
    if (!renderer_ || !picture_)
        return;
    Flush();
    // A null target means the window.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int outputWidth = 0;
    int outputHeight = 0;
    // The output size is in pixels, which is the space the destination rectangle is fitted to.
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    Platform::Rect from;
    Platform::Rect to;
    if (PresentArea(source, destination, GetWidth(), GetHeight(), outputWidth, outputHeight, from, to))
    {
        const SDL_Rect f{from.left, from.top, from.Width(), from.Height()};
        const SDL_Rect t{to.left, to.top, to.Width(), to.Height()};
        // The picture's blend mode is none, so the copy replaces the window's pixels.
        SDL_RenderCopy(renderer_, picture_, &f, &t);
    }
    SDL_RenderPresent(renderer_);
    // The picture becomes the target again for the next frame's drawing and for ReadPicture.
    SDL_SetRenderTarget(renderer_, picture_);
}

bool RendererSDL::ReadPicture(std::uint32_t* rgb)
{
    if (!renderer_ || !picture_)
        return false;
    Flush();
    // Reads the current target, the picture, at a pitch of width times 4 bytes; rgb must hold
    // width x height words.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, rgb, GetWidth() * 4) != 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(GetWidth()) * static_cast<std::size_t>(GetHeight());
    // Alpha is masked in place, leaving 0x00RRGGBB words.
    std::transform(rgb, rgb + count, rgb, [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    return true;
}

// ---------------------------------------------------------------- batches

int RendererSDL::Prepare(SDL_Texture* texture, SDL_BlendMode blend, int vertices)
{
    // For example, a batch of 65534 vertices asked for 4 more would reach 65538, so it is flushed
    // and the call returns 0.
    constexpr std::size_t kMaxVertices = 65536;
    const SDL_ScaleMode scale = ScaleMode();
    if (!vertices_.empty() && (texture != batchTexture_ || blend != batchBlend_ || scale != batchScale_ ||
                               vertices_.size() + static_cast<std::size_t>(vertices) > kMaxVertices))
        Flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchScale_ = scale;
    // The return value is the index the caller's first new vertex will have.
    return static_cast<int>(vertices_.size());
}

void RendererSDL::Flush()
{
    // Without a renderer the collected vertices are dropped.
    if (vertices_.empty() || !renderer_)
    {
        vertices_.clear();
        indices_.clear();
        return;
    }
    // SDL keeps blend and scale mode on each texture, so they are set on the batch's texture at
    // flush time; an untextured batch uses the renderer's draw blend mode instead.
    if (batchTexture_)
    {
        SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
        SDL_SetTextureScaleMode(batchTexture_, batchScale_);
    }
    else
        SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

SDL_ScaleMode RendererSDL::ScaleMode() const
{
    // An SDL texture has one scale mode for both directions, so linear filtering in either state
    // makes the whole batch linear.
    return State(RenderState::MagFilter) == TextureFilter::Linear || State(RenderState::MinFilter) == TextureFilter::Linear
               ? SDL_ScaleModeLinear
               : SDL_ScaleModeNearest;
}

// ---------------------------------------------------------------- drawing

RendererSDL::Shading RendererSDL::ShadingFor(std::uint32_t colour, bool textured, bool coverage) const
{
    // The variant and blend depend only on mode, textured and coverage, never on the colour, so
    // all corners of a quad share them; only skip and colour vary per corner.
    const int mode = BlendMode();
    if (mode == BlendMode::Tinted)
        colour = ApplyTint(colour, Tint());
    const std::uint32_t alpha = colour >> 24;
    Shading s;
    s.colour = colour;
    switch (mode)
    {
    case BlendMode::Opaque:
        // Alpha is forced to 0xFF, so an opaque draw is never skipped.
        s.colour = colour | 0xFF000000u;
        if (coverage)
        {
            s.variant = SdlTexture::Tested;
            s.blend = SDL_BLENDMODE_BLEND;
        }
        else
        {
            s.variant = SdlTexture::Solid;
            s.blend = SDL_BLENDMODE_NONE;
        }
        break;
    case BlendMode::OpaqueTested:
        s.skip = alpha < 128;
        s.colour = colour | 0xFF000000u;
        s.variant = SdlTexture::Tested;
        // An untextured tested draw has alpha 0xFF after the line above, so it needs no blending.
        s.blend = textured ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        break;
    case BlendMode::ColourAlpha:
        s.skip = alpha == 0;
        s.variant = coverage ? SdlTexture::Plain : SdlTexture::Solid;
        break;
    case BlendMode::Additive:
        s.skip = alpha == 0;
        // The additive blend mode composed at Initialize.
        s.blend = additive_;
        break;
    default:
        // Other modes keep the Shading defaults for variant and blend.
        s.skip = alpha == 0;
        break;
    }
    return s;
}

std::unique_ptr<RenderTexture> RendererSDL::NewTexture(int width, int height, int pixelFormat)
{
    if (!renderer_)
        return nullptr;
    // The same limit rule as at Initialize: a limit of 0 is not checked.
    if ((maxTextureWidth_ > 0 && width > maxTextureWidth_) || (maxTextureHeight_ > 0 && height > maxTextureHeight_))
    {
        LogError("RendererSDL::CreateTexture %dx%d is beyond the renderer's limit of %dx%d", width, height,
                 maxTextureWidth_, maxTextureHeight_);
        return nullptr;
    }
    // The callback gives the texture a way to draw the collected batch.
    return SdlTexture::Make(renderer_, width, height, pixelFormat, [this] { Flush(); });
}

void RendererSDL::FillPicture(std::uint32_t rgb)
{
    // Queued vertices are drawn before the clear, so they do not land on top of it.
    Flush();
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 255);
    SDL_RenderClear(renderer_);
}

void RendererSDL::Fill(long long x, long long y, long long width, long long height, const std::uint32_t (&corners)[4])
{
    std::uint32_t colours[4];
    bool visible = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    for (int i = 0; i < 4; ++i)
    {
        const Shading s = ShadingFor(corners[i], false, false);
        colours[i] = s.colour;
        // The blend comes from the last corner and is the same for every corner.
        blend = s.blend;
        visible = visible || !s.skip;
    }
    if (!visible)
        return;
    // The comparison is made on the shaded colours, so corners that differ only before tinting can
    // still take this path.
    if (colours[0] == colours[1] && colours[0] == colours[2] && colours[0] == colours[3])
    {
        // One colour: SDL's own rectangle fill, which every back end blends
        // in every mode (SDL's software back end fills coloured triangles
        // as if every mode were the alpha mode).
        Box area;
        // Nothing is drawn when the rectangle lies wholly outside the clip box.
        if (!Detail::CutToClip(x, y, width, height, ClipBox(), area))
            return;
        // The fill is drawn at once, so the collected vertices go first to keep the drawing order.
        Flush();
        const SDL_Color c = ColourOf(colours[0]);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        const SDL_Rect rect{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
        SDL_RenderFillRect(renderer_, &rect);
        return;
    }
    ForEachGradientBand(x, y, width, height, colours, ClipBox(), [&](const GradientBand& band) {
        // Each band reserves four vertices in the current untextured batch.
        const int first = Prepare(nullptr, blend, 4);
        const float xs[4] = {static_cast<float>(band.area.x0), static_cast<float>(band.area.x1),
                             static_cast<float>(band.area.x1), static_cast<float>(band.area.x0)};
        const float ys[4] = {static_cast<float>(band.area.y0), static_cast<float>(band.area.y0),
                             static_cast<float>(band.area.y1), static_cast<float>(band.area.y1)};
        for (int i = 0; i < 4; ++i)
        {
            const float* c = band.colour[i];
            // Band colours are alpha first, so the indices are reordered to red, green, blue,
            // alpha.
            vertices_.push_back(SDL_Vertex{{xs[i], ys[i]}, {Byte(c[1]), Byte(c[2]), Byte(c[3]), Byte(c[0])}, {0, 0}});
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2 cover the band.
        for (const int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(first + k);
    });
}

void RendererSDL::Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width,
                       long long height, bool flipX, bool flipY, std::uint32_t colour, bool coverage)
{
    const Shading s = ShadingFor(colour, true, coverage);
    BlitQuad q;
    if (s.skip || !MakeBlitQuad(texture.GetWidth(), texture.GetHeight(), source, x, y, width, height, flipX, flipY,
                                ClipBox(), q))
        return;
    // The variant chosen by ShadingFor; a texture without that variant draws nothing.
    SDL_Texture* copy = static_cast<SdlTexture&>(texture).Get(s.variant);
    if (!copy)
        return;
    const int first = Prepare(copy, s.blend, 4);
    const SDL_Color c = ColourOf(s.colour);
    // Corners run top-left, top-right, bottom-right, bottom-left, matching the index pattern
    // below.
    vertices_.push_back(SDL_Vertex{{q.x0, q.y0}, c, TexCoord(q.u0, q.v0)});
    vertices_.push_back(SDL_Vertex{{q.x1, q.y0}, c, TexCoord(q.u1, q.v0)});
    vertices_.push_back(SDL_Vertex{{q.x1, q.y1}, c, TexCoord(q.u1, q.v1)});
    vertices_.push_back(SDL_Vertex{{q.x0, q.y1}, c, TexCoord(q.u0, q.v1)});
    for (const int k : {0, 1, 2, 0, 2, 3})
        indices_.push_back(first + k);
}

void RendererSDL::Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage)
{
    RasterVertex shaded[4];
    bool visible = false;
    Shading s;
    for (int i = 0; i < 4; ++i)
    {
        // After the loop, s holds the last corner's shading, whose variant and blend every corner
        // shares.
        s = ShadingFor(corners[i].colour, texture != nullptr, coverage);
        visible = visible || !s.skip;
        shaded[i] = corners[i];
        shaded[i].colour = s.colour;
    }
    if (!visible)
        return;
    SDL_Texture* copy = nullptr;
    // A textured quad whose variant cannot be had draws nothing.
    if (texture && !(copy = static_cast<SdlTexture*>(texture)->Get(s.variant)))
        return;
    pieces_.clear();
    // An untextured quad passes a 0 x 0 size; pieces_ is reused between calls to keep its storage.
    CutQuad(shaded, texture ? texture->GetWidth() : 0, texture ? texture->GetHeight() : 0, wrap, ClipBox(), pieces_);
    if (pieces_.empty())
        return;
    // Each piece vertex gets its own sequential index, and the batch is prepared for that many
    // vertices.
    int first = Prepare(copy, s.blend, static_cast<int>(pieces_.size()));
    for (const PieceVertex& p : pieces_)
    {
        vertices_.push_back(SDL_Vertex{
            {p.x, p.y}, {Byte(p.colour[0]), Byte(p.colour[1]), Byte(p.colour[2]), Byte(p.colour[3])}, TexCoord(p.u, p.v)});
        indices_.push_back(first++);
    }
}

} // namespace Zubo::Gamebase::Render::SDL

// The module's entry point: one renderer object for the life of the module.
extern "C" void* GetInterface()
{
    // A function-local static, made on the first call and kept for the life of the module.
    static Zubo::Gamebase::Render::SDL::RendererSDL renderer;
    return static_cast<void*>(static_cast<Zubo::Gamebase::XRenderer*>(&renderer));
}

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind() { return Zubo::Gamebase::XRenderer::kModuleKind; }
