/*
 * Draws into a 32-bit picture held in memory and shows it through an optional SoftPresenter. Each
 * draw is passed to a SoftRaster. Raster() first copies CommonRenderer's current blend mode and
 * tint into it, and ClipChanged copies the clip box. The raster draws into picture_, whose buffer
 * is handed to it by AllocatePicture and taken back by Release. Present, Resize, SetDisplayMode
 * and WindowToPicture use the presenter only when Initialize was given a window.
 */
#include "plugins/RendererSoft/RendererSoft.h"

#include <algorithm>
#include <new>

#include "base/Log.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/PictureViewport.h"
#include "plugins/RendererSoft/SoftPresenter.h"
#include "plugins/RendererSoft/SoftTexture.h"

namespace Zubo::Gamebase::Render::Soft
{

using Graphic::ImageData;

RendererSoft::RendererSoft() : CommonRenderer("RendererSoft") {}

RendererSoft::~RendererSoft()
{
    // The module object is static: its destructor runs while the process
    // ends, when SDL must no longer be called. Release has dropped the SDL
    // objects already when the application followed the rules.
    static_cast<void>(presenter_.release());
}

bool RendererSoft::AllocatePicture(int width, int height)
{
    try
    {
        // The new buffer is built apart from picture_ and swapped in only on success. If it fails,
        // the old picture and the raster's surface stay as they were. Pixels start opaque black,
        // and the stride equals the width.
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                           0xFF000000u);
        picture_.swap(picture);
    }
    catch (const std::bad_alloc&)
    {
        LogError("RendererSoft: no memory for a %dx%d picture", width, height);
        return false;
    }
    raster_.SetSurface(Surface{picture_.data(), width, height, width});
    return true;
}

SoftRaster& RendererSoft::Raster()
{
    // Set on every draw so Fill, Blit and Quad use the states current at the call; FillPicture
    // uses raster_ directly without them.
    raster_.SetBlendMode(BlendMode());
    raster_.SetTint(Tint());
    return raster_;
}

// ---------------------------------------------------------------- life cycle

bool RendererSoft::Initialize(int width, int height, int /*bitsPerPixel*/, void* window, bool fullscreen,
                              IEnvironment* environment)
{
    // A second Initialize first drops the earlier picture and presenter.
    if (HasPicture())
        Release();
    if (environment)
        SetEnvironment(environment);
    UsablePictureSize(width, height);
    if (!AllocatePicture(width, height))
    {
        // No memory for that size: the default one may still fit.
        width = kDefaultWidth;
        height = kDefaultHeight;
        if (!AllocatePicture(width, height))
            return true; // nothing to draw into: every call does nothing, but the chain ends here
    }
    StartPicture(width, height);
    if (window)
    {
        presenter_ = std::make_unique<SoftPresenter>(window);
        if (fullscreen)
            fullscreen_ = presenter_->SetFullscreen(true);
    }
    LogMessage("RendererSoft: %dx%d picture, %s", width, height,
               window ? "shown in the window" : "drawn in memory only");
    BuildAssets(environment);
    return true;
}

void RendererSoft::Shutdown()
{
    // The window goes soon; textures stay until the assets release them.
    presenter_.reset();
}

void RendererSoft::Release()
{
    presenter_.reset();
    StopPicture();
    // Swapping with an empty vector frees the memory, which clear would keep. The raster's surface
    // is reset next so it no longer points into the freed buffer.
    std::vector<std::uint32_t>().swap(picture_);
    raster_.SetSurface(Surface{});
    fullscreen_ = false;
}

void RendererSoft::Resize()
{
    // The picture keeps its size; the window shows it scaled.
    if (presenter_)
        presenter_->Refresh();
}

// Nothing to finish: every draw has already written into the picture.
void RendererSoft::EndScene() {}

void RendererSoft::Present(const XRect* source, const XRect* destination)
{
    if (presenter_ && !picture_.empty())
        presenter_->Present(picture_.data(), GetWidth(), GetHeight(), source, destination);
}

bool RendererSoft::SetDisplayMode(const XDisplayMode& mode)
{
    if (!HasPicture())
        return false;
    // A size of zero or less, or the current size, keeps the picture, and only the fullscreen flag
    // is looked at. For example, asking for 1024x768 while at 800x600 allocates a new buffer and
    // then calls ResizePicture. If that fails, false is returned before fullscreen is touched.
    if (mode.width > 0 && mode.height > 0 && (mode.width != GetWidth() || mode.height != GetHeight()))
    {
        if (!ImageData::FitsLimit(mode.width, mode.height, Graphic::PF_A8R8G8B8) ||
            !AllocatePicture(mode.width, mode.height))
        {
            LogError("RendererSoft: cannot draw a %dx%d picture", mode.width, mode.height);
            return false;
        }
        ResizePicture(mode.width, mode.height);
    }
    if (mode.fullscreen != fullscreen_)
    {
        // Without a presenter, leaving fullscreen is just recorded, but entering it fails.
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
        // Only updated once the presenter has accepted the change.
        fullscreen_ = mode.fullscreen;
    }
    if (presenter_)
        presenter_->Refresh();
    return true;
}

bool RendererSoft::IsFullscreen() const { return fullscreen_; }

int RendererSoft::GetPixelFormat() const { return Graphic::PF_X8R8G8B8; }

bool RendererSoft::WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const
{
    int windowWidth = GetWidth();
    int windowHeight = GetHeight();
    // Without a presenter the window is taken to be the picture's own size.
    if (presenter_)
        presenter_->WindowSize(windowWidth, windowHeight);
    return PictureViewport(windowWidth, windowHeight, GetWidth(), GetHeight())
        .ToPicture(windowX, windowY, pictureX, pictureY);
}

// ---------------------------------------------------------------- drawing

std::unique_ptr<RenderTexture> RendererSoft::NewTexture(int width, int height, int pixelFormat)
{
    return std::make_unique<SoftTexture>(width, height, pixelFormat);
}

void RendererSoft::ClipChanged()
{
    const Box& clip = ClipBox();
    raster_.SetClip(clip);
}

void RendererSoft::FillPicture(std::uint32_t rgb) { raster_.Clear(rgb); }

void RendererSoft::Fill(long long x, long long y, long long width, long long height,
                        const std::uint32_t (&corners)[4])
{
    Raster().FillRect(x, y, width, height, corners[0], corners[1], corners[2], corners[3]);
}

void RendererSoft::Blit(RenderTexture& texture, const Box& source, long long x, long long y, long long width,
                        long long height, bool flipX, bool flipY, std::uint32_t colour, bool coverage)
{
    // The cast requires the texture to be a SoftTexture, the kind NewTexture makes.
    Raster().Blit(static_cast<SoftTexture&>(texture).View(), source, x, y, width, height, flipX, flipY, colour,
                  coverage);
}

void RendererSoft::Quad(const RasterVertex (&corners)[4], RenderTexture* texture, bool wrap, bool coverage)
{
    if (texture)
    {
        // The view is kept in a local so its address can be passed. An untextured quad passes no
        // texels and never wraps.
        const Texels view = static_cast<SoftTexture*>(texture)->View();
        Raster().Quad(corners, &view, wrap, coverage);
    }
    else
        Raster().Quad(corners, nullptr, false, coverage);
}

bool RendererSoft::ReadPicture(std::uint32_t* rgb)
{
    if (picture_.empty())
        return false;
    // Drops the alpha byte, for example 0xFF336699 becomes 0x00336699. rgb must hold width times
    // height values.
    std::transform(picture_.begin(), picture_.end(), rgb, [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    return true;
}

} // namespace Zubo::Gamebase::Render::Soft

// The module's entry point: one renderer object for the life of the module.
extern "C" void* GetInterface()
{
    // A function-local static, built on the first call; every later call returns the same object.
    static Zubo::Gamebase::Render::Soft::RendererSoft renderer;
    // Cast to XRenderer* first so the void* addresses the XRenderer base, the type the caller
    // converts it back to.
    return static_cast<void*>(static_cast<Zubo::Gamebase::XRenderer*>(&renderer));
}

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind() { return Zubo::Gamebase::XRenderer::kModuleKind; }
