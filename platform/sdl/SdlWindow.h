#pragma once
// The main window as an SDL window.
#include <cstdint>
#include <memory>

#include "platform/messagepump.h"

struct SDL_Window;

namespace Platform
{

class SdlWindow final : public WindowBase
{
public:
    // Centred, with the client size given, resizable unless fixed-size; with
    // OpenGL support, or without it when the driver has none. Null on failure.
    static std::unique_ptr<SdlWindow> Create(MessagePumpBase& pump, const WindowConfig& config);
    ~SdlWindow() override;

    void GetClientSize(int& width, int& height) const override;
    void GetPosition(int& x, int& y) const override;
    void SetClientSize(int width, int height) override;
    void Centre() override;
    bool HasInputFocus() const override;
    void ShowCursor(bool visible) override;
    void ClipCursor(const Rect* clientRect) override;
    bool SetIcon(const std::uint8_t* rgba, int width, int height, int pitch) override;
    void* NativeHandle() const override { return window_; }
    bool ShowPicture(const void* bgra, int width, int height, int pitch) override;
    int RefreshRate() const override;

    std::uint32_t Id() const { return id_; }

private:
    SdlWindow(MessagePumpBase& pump, SDL_Window* window);
    void CloseNative() override;

    SDL_Window* window_;
    std::uint32_t id_;
    bool pictureFailureLogged_ = false;
};

} // namespace Platform
