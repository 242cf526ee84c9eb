/*
 * Wraps the platform window that the message pump opens and routes every message the pump
 * dispatches through WindowProcedure. Messages go straight to the target procedure while the
 * handler chain is empty; otherwise they go through the chain, where the "MainApp" handler added
 * by Create calls the target. Create must come first. Destroy undoes it and is also run at the
 * start of Create, so a second Create starts from a closed window. The constructor registers both
 * services with pointers to this object and its chain.
 */
#include "app/Win32Window.h"

#include <unistd.h>

#include <vector>

#include "base/Log.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/Paths.h"
#include "services/Environment.h"

namespace Torvex
{

using Platform::IWindow;
using Platform::LParam;
using Platform::LResult;
using Platform::Msg;
using Platform::WParam;

namespace
{
constexpr const char* kWindowService = "Window";
constexpr const char* kSubclassService = "SubclassManager";
constexpr const char* kMainHandler = "MainApp";
} // namespace

Win32Window::Win32Window()
    : windowService_(kWindowService, this), subclassService_(kSubclassService, &subclasses_)
{
}

Win32Window::~Win32Window() = default;

bool Win32Window::Create(Platform::IMessagePump& pump, const AppWindowConfig& config, Procedure target)
{
    // Closes any earlier window and drops its "MainApp" handler before the new target is stored.
    Destroy();
    target_ = std::move(target);
    pump_ = &pump;
    // Installed before the window opens, so every message the pump dispatches from then on reaches
    // WindowProcedure.
    pump.SetWindowProcedure([this](IWindow* window, Msg msg, WParam wParam, LParam lParam)
                            { return WindowProcedure(window, msg, wParam, lParam); });

    Platform::WindowConfig windowConfig;
    windowConfig.width = config.width;
    windowConfig.height = config.height;
    windowConfig.title = config.title;
    windowConfig.fixedSize = config.fixedSize;
    window_ = pump.OpenWindow(windowConfig);
    // On failure, target_ and the pump's procedure stay set and no handler is added.
    if (!window_)
    {
        Zubo::LogError("Win32Window: the main window could not be created");
        return false;
    }
    subclasses_.AddHandler(kMainHandler, 0,
                           [this](std::intptr_t, IWindow* window, Msg msg, WParam wParam, LParam lParam) -> LResult
                           {
                               // Read at call time: a forgotten target means default processing.
                               if (!target_)
                                   return window ? window->DefaultProcessing(msg, wParam, lParam) : 0;
                               // Copied so the target being called stays alive if ForgetTarget or
                               // a new Create replaces target_ during the call.
                               const Procedure target = target_;
                               return target(window, msg, wParam, lParam);
                           });
    if (config.iconResourceId != 0)
        LoadIcon(config.iconResourceId);
    return true;
}

void Win32Window::Destroy()
{
    if (window_)
    {
        window_->Destroy();
        window_.reset();
    }
    // Runs even when there was no window. Inside a running handler, the removal waits until the
    // outermost Dispatch returns.
    subclasses_.RemoveHandler(kMainHandler);
    if (pump_)
        pump_->SetWindowProcedure(nullptr);
    pump_ = nullptr;
}

LResult Win32Window::WindowProcedure(IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    // Without a target, even installed handlers are bypassed: the message goes to default
    // processing, or gives 0 with no window.
    if (!target_)
        return window ? window->DefaultProcessing(msg, wParam, lParam) : 0;
    if (subclasses_.IsEmpty())
    {
        const Procedure target = target_;
        return target(window, msg, wParam, lParam);
    }
    return subclasses_.Dispatch(window, msg, wParam, lParam);
}

void Win32Window::Invalidate()
{
    if (window_)
        window_->Invalidate();
}

void* Win32Window::GetWindowHandle() const { return window_ ? window_->NativeHandle() : nullptr; }

void Win32Window::LoadIcon(int resourceId)
{
    // The icon is a picture beside the program, in any format the codecs read.
    static constexpr const char* kExtensions[] = {"png", "tga", "bmp", "ico"};
    // Extensions are tried in this order and the first readable file wins. A file that exists but
    // cannot be decoded or converted ends the search without trying the rest.
    for (const char* extension : kExtensions)
    {
        const std::string path = Zubo::IO::ModulePath("icon%d.%s", resourceId, extension);
        if (::access(path.c_str(), R_OK) != 0)
            continue;
        std::unique_ptr<Zubo::Graphic::ImageData> image =
            Zubo::Graphic::GetImageFormatManager().LoadImage(path.c_str());
        if (!image || !image->ConvertSelfTo(Zubo::Graphic::PF_A8R8G8B8))
        {
            Zubo::LogMessage("Win32Window: icon %s could not be read", path.c_str());
            return;
        }
        // Stored blue, green, red, alpha; the window takes red, green, blue, alpha.
        const int width = image->Width();
        const int height = image->Height();
        // Packed output of width * 4 bytes per row, whatever the source stride, since each source
        // row is reached through RowAddress.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (int y = 0; y < height; ++y)
        {
            const std::uint8_t* row = image->RowAddress(y);
            std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
            for (int x = 0; x < width; ++x)
            {
                // Swaps bytes 0 and 2 of every pixel: stored bytes 10, 20, 30, 255 come out as 30,
                // 20, 10, 255.
                out[4 * x + 0] = row[4 * x + 2];
                out[4 * x + 1] = row[4 * x + 1];
                out[4 * x + 2] = row[4 * x + 0];
                out[4 * x + 3] = row[4 * x + 3];
            }
        }
        // Passes width * 4, the packed row length, for example 128 for an icon 32 pixels wide.
        window_->SetIcon(rgba.data(), width, height, width * 4);
        return;
    }
}

} // namespace Torvex
