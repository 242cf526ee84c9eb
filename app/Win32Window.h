#pragma once
// The application's main window (service "Window") and its handler chain
// (service "SubclassManager"). Despite the name it is the SDL window, or the
// headless one in tests: the window itself is a Platform::IWindow made by the
// message pump; every message the pump dispatches to it goes to the
// application's window procedure, through the handler chain when it has any.
#include <functional>
#include <memory>
#include <string>

#include "app/SubclassManager.h"
#include "platform/window.h"
#include "services/ScopedService.h"
#include "services/Service.h"

namespace Torvex
{

class IAppWindow : public Zubo::IService
{
public:
    // Asks for a repaint of the whole client area (no erase).
    virtual void Invalidate() = 0;
    // The system window the renderer modules draw into (null when headless).
    virtual void* GetWindowHandle() const = 0;
};

// What window creation is given.
struct AppWindowConfig
{
    int width = 800; // client size
    int height = 600;
    std::string title;
    bool fixedSize = false;
    int iconResourceId = 0; // 0: no icon; else the picture "icon<id>" beside the program
};

class Win32Window final : public Zubo::Service::ServiceImpl<IAppWindow>
{
public:
    using Procedure = std::function<Platform::LResult(Platform::IWindow* window, Platform::Msg msg,
                                                      Platform::WParam wParam, Platform::LParam lParam)>;

    // Registers "Window" and "SubclassManager".
    Win32Window();
    // Removes both services. The window must have been destroyed while its
    // pump was alive (Destroy).
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Opens the window through pump, makes this object the pump's window
    // procedure and, on success, adds the handler "MainApp" that calls
    // target. False when the window cannot be made.
    bool Create(Platform::IMessagePump& pump, const AppWindowConfig& config, Procedure target);
    // Sends Destroy through the procedure, closes the window and detaches
    // from the pump. Nothing when there is no window.
    void Destroy();
    // Start-up failed: messages go to default processing from now on.
    void ForgetTarget() { target_ = nullptr; }

    // Where the pump's messages go: to the target directly while the chain is
    // empty, else through the chain; default processing without a target.
    Platform::LResult WindowProcedure(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                                      Platform::LParam lParam);

    void Invalidate() override;
    void* GetWindowHandle() const override;

    Platform::IWindow* GetWindow() const { return window_.get(); }
    SubclassManager& Subclasses() { return subclasses_; }

private:
    void LoadIcon(int resourceId);

    std::unique_ptr<Platform::IWindow> window_;
    Platform::IMessagePump* pump_ = nullptr;
    Procedure target_;
    SubclassManager subclasses_;
    // Last: the names go before the objects they stand for.
    Zubo::ScopedService windowService_;
    Zubo::ScopedService subclassService_;
};

} // namespace Torvex
