/*
 * Implements the OpenGL renderer over CommonRenderer. Initialize makes an SDL OpenGL 3.3 core
 * context on the given window and builds the batch and the picture. Fill, Blit and Quad turn the
 * common layer's requests into four GlVertex corners handed to GlBatch. Present, ReadPicture,
 * SetDisplayMode, FillPicture and EndScene flush that batch before they touch the picture. The
 * life cycle, frame and texture entry points first make the context current through MakeCurrent,
 * which fails once the context is gone. ShadingFor maps the blend mode and colour to the shader's
 * kind and decides when nothing can show.
 */
#include "plugins/RendererGL/RendererGL.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "base/Log.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/BlendColour.h"
#include "plugins/RendererCommon/BlitGeometry.h"
#include "plugins/RendererCommon/DisplayWindow.h"
#include "plugins/RendererCommon/GradientBands.h"
#include "plugins/RendererGL/GlTexture.h"

namespace Zubo::Gamebase::Render::GL
{

namespace
{


// A draw call's colour and the kind of source it makes in the shader.
struct Shading
{
    std::uint8_t kind = KindOver;
    std::uint32_t colour = 0xFFFFFFFFu;
    bool skip = false; // nothing can show
};

// The kind depends only on mode and coverage, and skip only on mode and alpha, so all four corners
// of a quad get the same kind; Tinted applies the tint and then takes the default branch.
Shading ShadingFor(int mode, std::uint32_t colour, std::uint32_t tint, bool coverage)
{
    Shading s;
    if (mode == BlendMode::Tinted)
        colour = ApplyTint(colour, tint);
    s.colour = colour;
    const std::uint32_t alpha = colour >> 24;
    switch (mode)
    {
    case BlendMode::Opaque:
        // Text is a mask even here: glyph pixels solid, the cell around them
        // left alone.
        s.kind = coverage ? KindTested : KindReplace;
        // Alpha is forced to 0xFF, so 0x00123456 draws as 0xFF123456 and an opaque draw is never
        // skipped.
        s.colour = colour | 0xFF000000u;
        break;
    case BlendMode::OpaqueTested:
        s.kind = KindTested;
        // Alpha below 128 cannot pass the test: 0x7F alpha skips the draw, while 0x80 and above
        // draws.
        s.skip = alpha < 128;
        break;
    case BlendMode::ColourAlpha:
        // Glyph coverage under the colour-alpha mode blends as an ordinary over draw.
        s.kind = coverage ? KindOver : KindColourAlpha;
        s.skip = alpha == 0;
        break;
    case BlendMode::Additive:
        s.kind = KindAdd;
        s.skip = alpha == 0;
        break;
    default:
        s.kind = KindOver;
        s.skip = alpha == 0;
        break;
    }
    return s;
}

// Channels stay in 0..255 as floats, red first; for example, 0x80FF0000 gives 255, 0, 0, 128.
void SetColour(GlVertex& v, std::uint32_t argb)
{
    v.colour[0] = static_cast<float>((argb >> 16) & 0xFF);
    v.colour[1] = static_cast<float>((argb >> 8) & 0xFF);
    v.colour[2] = static_cast<float>(argb & 0xFF);
    v.colour[3] = static_cast<float>(argb >> 24);
}

} // namespace

RendererGL::RendererGL() : CommonRenderer("RendererGL") {}

RendererGL::~RendererGL() = default;

// ---------------------------------------------------------------- life cycle

bool RendererGL::Initialize(int width, int height, int, void* window, bool fullscreen, IEnvironment* environment)
{
    // Initializing again releases the earlier context and picture first.
    if (context_)
        Release();
    if (environment)
        SetEnvironment(environment);
    if (!window)
    {
        LogMessage("RendererGL: no window to draw in");
        return false;
    }
    // Any size correction happens here, before the limits below are checked.
    UsablePictureSize(width, height);
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    // Attributes left by an earlier module are cleared before this context's are set.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    // The next module (an SDL renderer on GL) starts from SDL's defaults.
    SDL_GL_ResetAttributes();
    // The check comes after the reset, so the attributes are reset even when creation fails.
    if (!context)
    {
        LogMessage("RendererGL: no OpenGL 3.3 context: %s", SDL_GetError());
        return false;
    }
    // The context is stored before the version check so that DestroyContext can delete it on
    // failure.
    window_ = window;
    context_ = context;
    // epoxy_gl_version gives major times ten plus minor, so 3.2 reads 32 and is logged as 3.2; a
    // GL ES context fails too.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33)
    {
        LogMessage("RendererGL: OpenGL %d.%d is below 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        DestroyContext();
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = maxSize;
    // Sides above GL_MAX_TEXTURE_SIZE are refused before any allocation, and every failure here
    // destroys the batch and the context.
    if (width > maxSize || height > maxSize || !batch_.Create() || !picture_.Create(width, height))
    {
        LogMessage("RendererGL: the GL cannot draw a %dx%d picture", width, height);
        batch_.Destroy();
        DestroyContext();
        return false;
    }
    batch_.SetPictureSize(width, height);
    // SDL_GL_SetSwapInterval returns 0 on success; when vsync is not wanted or is refused, the
    // interval is set to 0 so swaps never wait.
    vsync_ = WantsVsync(environment) && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_)
        SDL_GL_SetSwapInterval(0);
    StartPicture(width, height);
    if (fullscreen)
        fullscreen_ = SetWindowFullscreen(window_, true, Name());
    LogMessage("RendererGL: OpenGL %s on %s, %dx%d picture, vsync %s",
               reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)), width, height, vsync_ ? "on" : "off");
    BuildAssets(environment);
    return true;
}

void RendererGL::DestroyContext()
{
    if (context_)
    {
        // The context is released from the window before it is deleted.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    context_ = nullptr;
    window_ = nullptr;
}

bool RendererGL::MakeCurrent()
{
    if (!context_)
        return false;
    // The SDL call is skipped when this context is already current; a failed switch returns false,
    // so callers issue no GL calls.
    if (SDL_GL_GetCurrentContext() != context_ &&
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) != 0)
        return false;
    return true;
}

void RendererGL::Release()
{
    // GL objects are deleted only while this context is current; the batch's collected quads are
    // dropped, not drawn, before the textures go.
    if (context_ && MakeCurrent())
    {
        batch_.Discard();
        StopPicture(); // the textures go while their context is current
        batch_.Destroy();
        picture_.Destroy();
    }
    else
        StopPicture();
    DestroyContext();
    vsync_ = false;
    fullscreen_ = false;
    lastFrameDrawCalls_ = 0;
}

void RendererGL::Shutdown()
{
    // glFinish waits until the GL has done all queued work.
    if (MakeCurrent())
        glFinish();
}

void RendererGL::Resize()
{
    // The picture keeps its size; Present fits it to the window every frame.
}

bool RendererGL::SetDisplayMode(const XDisplayMode& mode)
{
    if (!HasPicture() || !MakeCurrent())
        return false;
    // A zero or negative side, or the current size, leaves the picture alone, and only fullscreen
    // is considered.
    if (mode.width > 0 && mode.height > 0 && (mode.width != GetWidth() || mode.height != GetHeight()))
    {
        // Quads queued for the old picture are drawn before Create destroys it.
        batch_.Flush();
        if (mode.width > maxTextureSize_ || mode.height > maxTextureSize_ ||
            !Graphic::ImageData::FitsLimit(mode.width, mode.height, Graphic::PF_A8R8G8B8) ||
            !picture_.Create(mode.width, mode.height))
        {
            LogError("RendererGL: cannot draw a %dx%d picture", mode.width, mode.height);
            // Create gives back the old picture before trying the new size, so on failure a
            // picture of the old size is made again; its content is lost and it starts black.
            picture_.Create(GetWidth(), GetHeight());
            return false;
        }
        // The common layer and the batch learn the new size only after the picture exists at that
        // size.
        ResizePicture(mode.width, mode.height);
        batch_.SetPictureSize(mode.width, mode.height);
    }
    if (mode.fullscreen != fullscreen_)
    {
        // A failed fullscreen switch returns false and keeps fullscreen_, though a size change
        // made above stays.
        if (!SetWindowFullscreen(window_, mode.fullscreen, Name()))
            return false;
        fullscreen_ = mode.fullscreen;
    }
    return true;
}

int RendererGL::GetPixelFormat() const { return Graphic::PF_X8R8G8B8; }

// ---------------------------------------------------------------- frames

bool RendererGL::StartScene()
{
    if (!MakeCurrent())
        return false;
    // Each frame starts with the picture as target and a draw call count of zero.
    picture_.Bind();
    batch_.ResetCount();
    return true;
}

void RendererGL::EndScene()
{
    if (!MakeCurrent())
        return;
    batch_.Flush();
    // The final flush is counted before the frame's total is recorded.
    lastFrameDrawCalls_ = batch_.DrawCalls();
}

void RendererGL::Present(const XRect* source, const XRect* destination)
{
    if (!HasPicture() || !MakeCurrent())
        return;
    batch_.Flush();
    int outputWidth = 0;
    int outputHeight = 0;
    // This is the drawable's size in pixels, which can differ from the window's size on
    // high-density displays.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &outputWidth, &outputHeight);
    picture_.Show(source, destination, outputWidth, outputHeight);
    // Show has already bound the picture again, so only the swap is left.
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

bool RendererGL::ReadPicture(std::uint32_t* rgb)
{
    if (!MakeCurrent())
        return false;
    // The flush makes the read see every queued quad.
    batch_.Flush();
    return picture_.Read(rgb);
}

// ---------------------------------------------------------------- drawing

std::unique_ptr<RenderTexture> RendererGL::NewTexture(int width, int height, int pixelFormat)
{
    if (!MakeCurrent())
        return nullptr;
    // Make needs a current context; the limit is the one queried at Initialize.
    return GlTexture::Make(width, height, pixelFormat, maxTextureSize_, batch_);
}

// Only an exact Linear state turns on linear filtering; any other value keeps nearest.
bool RendererGL::LinearMag() const { return State(RenderState::MagFilter) == TextureFilter::Linear; }

bool RendererGL::LinearMin() const { return State(RenderState::MinFilter) == TextureFilter::Linear; }

void RendererGL::FillPicture(std::uint32_t rgb)
{
    // Queued quads were drawn before the fill was asked for, so they are flushed first; otherwise
    // they would land on top of the cleared picture.
    batch_.Flush();
    // With the scissor off the clear covers the whole picture, at alpha 1.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RendererGL::Fill(long long x, long long y, long long width, long long height, const std::uint32_t (&corners)[4])
{
    std::uint32_t colours[4];
    bool visible = false;
    std::uint8_t kind = KindOver;
    // The kind comes from the last corner and is the same for all of them; the fill is dropped
    // only when every corner would be skipped.
    for (int i = 0; i < 4; ++i)
    {
        const Shading s = ShadingFor(BlendMode(), corners[i], Tint(), false);
        colours[i] = s.colour;
        kind = s.kind;
        visible = visible || !s.skip;
    }
    if (!visible)
        return;
    // Bands are cut to the clip box, and each becomes one untextured quad.
    ForEachGradientBand(x, y, width, height, colours, ClipBox(), [&](const GradientBand& band) {
        const float xs[4] = {static_cast<float>(band.area.x0), static_cast<float>(band.area.x1),
                             static_cast<float>(band.area.x1), static_cast<float>(band.area.x0)};
        const float ys[4] = {static_cast<float>(band.area.y0), static_cast<float>(band.area.y0),
                             static_cast<float>(band.area.y1), static_cast<float>(band.area.y1)};
        GlVertex quad[4];
        for (int i = 0; i < 4; ++i)
        {
            quad[i].x = xs[i];
            quad[i].y = ys[i];
            // Band colours are alpha, red, green, blue; vertices take red first.
            quad[i].colour[0] = band.colour[i][1];
            quad[i].colour[1] = band.colour[i][2];
            quad[i].colour[2] = band.colour[i][3];
            quad[i].colour[3] = band.colour[i][0];
            quad[i].kind = kind;
        }
        // Texture name 0 with both filters off marks an untextured fill.
        batch_.Add(quad, 0, false, false, ClipBox(), false);
    });
}

void RendererGL::Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width,
                      long long height, bool flipX, bool flipY, std::uint32_t colour, bool coverage)
{
    // Skipping is decided before any geometry is made, and MakeBlitQuad also drops a blit that the
    // clip box fully removes.
    const Shading shading = ShadingFor(BlendMode(), colour, Tint(), coverage);
    BlitQuad q;
    if (shading.skip || !MakeBlitQuad(texture.GetWidth(), texture.GetHeight(), source, x, y, width, height, flipX,
                                      flipY, ClipBox(), q))
        return;
    GlVertex quad[4];
    // Corners run top-left, top-right, bottom-right, bottom-left, with u and v in the same order,
    // so flips are already inside q.
    const float xs[4] = {q.x0, q.x1, q.x1, q.x0};
    const float ys[4] = {q.y0, q.y0, q.y1, q.y1};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0};
    const float vs[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k = 0; k < 4; ++k)
    {
        quad[k].x = xs[k];
        quad[k].y = ys[k];
        quad[k].u = us[k];
        quad[k].v = vs[k];
        SetColour(quad[k], shading.colour);
        quad[k].kind = shading.kind;
        quad[k].flags = FlagTextured;
    }
    // The cast holds for textures made by NewTexture, which makes only GlTextures.
    batch_.Add(quad, static_cast<GlTexture&>(texture).Name(), LinearMag(), LinearMin(), ClipBox(), false);
}

void RendererGL::Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage)
{
    GlVertex quad[4];
    // Wrapping is flagged only for a textured quad.
    std::uint8_t flags = texture ? FlagTextured : 0;
    if (texture && wrap)
        flags |= FlagWrap;
    bool visible = false;
    for (int k = 0; k < 4; ++k)
    {
        const Shading s = ShadingFor(BlendMode(), corners[k].colour, Tint(), coverage);
        visible = visible || !s.skip;
        quad[k].x = corners[k].x;
        quad[k].y = corners[k].y;
        quad[k].w = 1.0f / corners[k].q;
        quad[k].u = corners[k].u;
        quad[k].v = corners[k].v;
        SetColour(quad[k], s.colour);
        quad[k].kind = s.kind;
        quad[k].flags = flags;
    }
    if (!visible)
        return;
    // An untextured quad passes texture name 0.
    batch_.Add(quad, texture ? static_cast<GlTexture*>(texture)->Name() : 0, LinearMag(), LinearMin(), ClipBox(),
               true);
}

} // namespace Zubo::Gamebase::Render::GL

namespace
{

Zubo::Gamebase::Render::GL::RendererGL& Module()
{
    // A function-local static, made on first call and shared by both exported functions.
    static Zubo::Gamebase::Render::GL::RendererGL renderer;
    return renderer;
}

} // namespace

// The module's entry point: one renderer object for the life of the module.
extern "C" void* GetInterface() { return static_cast<void*>(static_cast<Zubo::Gamebase::XRenderer*>(&Module())); }

// Gives the count recorded at the last EndScene.
extern "C" int RendererGLDrawCalls() { return Module().LastFrameDrawCalls(); }

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind() { return Zubo::Gamebase::XRenderer::kModuleKind; }
