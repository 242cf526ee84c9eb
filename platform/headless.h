#pragma once
// A window without a display and a pump that hands out only what the test
// queued, for running the frame in tests. The window keeps what it was asked
// to do (size, cursor, clip, icon, the last software picture) so tests can
// look; the pump calls an idle handler whenever it finds nothing waiting,
// where a test feeds its next messages, and Get answers -1 once the handler
// leaves the queue empty.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messagepump.h"

namespace Platform
{

class HeadlessMessagePump;

class HeadlessWindow final : public WindowBase
{
public:
    HeadlessWindow(HeadlessMessagePump& pump, const WindowConfig& config);
    ~HeadlessWindow() override;

    void GetClientSize(int& width, int& height) const override;
    void GetPosition(int& x, int& y) const override;
    // Changes the size and queues Size, as a system window reports it.
    void SetClientSize(int width, int height) override;
    void Centre() override;
    bool HasInputFocus() const override { return focus_; }
    void ShowCursor(bool visible) override { cursorVisible_ = visible; }
    void ClipCursor(const Rect* clientRect) override;
    bool SetIcon(const std::uint8_t* rgba, int width, int height, int pitch) override;
    void* NativeHandle() const override { return nullptr; }
    bool ShowPicture(const void* bgra, int width, int height, int pitch) override;

    const std::string& Title() const { return title_; }
    bool FixedSize() const { return fixedSize_; }
    bool CursorVisible() const { return cursorVisible_; }
    const std::optional<Rect>& CursorClip() const { return clip_; }
    int IconWidth() const { return iconWidth_; }
    int IconHeight() const { return iconHeight_; }
    void SetInputFocus(bool focus) { focus_ = focus; }

    // The last picture shown, one 0xAARRGGBB word per pixel, row by row.
    const std::vector<std::uint32_t>& Picture() const { return picture_; }
    int PictureWidth() const { return pictureWidth_; }
    int PictureHeight() const { return pictureHeight_; }
    int PicturesShown() const { return picturesShown_; }

private:
    void CloseNative() override {}

    std::string title_;
    bool fixedSize_;
    int width_;
    int height_;
    int x_ = 0;
    int y_ = 0;
    bool focus_ = false;
    bool cursorVisible_ = true;
    std::optional<Rect> clip_;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    std::vector<std::uint32_t> picture_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int picturesShown_ = 0;
    int screenWidth_;
    int screenHeight_;
    friend class HeadlessMessagePump;
};

class HeadlessMessagePump final : public MessagePumpBase
{
public:
    // The screen the windows are centred on.
    static constexpr int kScreenWidth = 1920;
    static constexpr int kScreenHeight = 1080;

    // New windows get the input focus and a queued Activate(1), like windows
    // under the headless video drivers. Clear to open windows inactive.
    bool activateOnOpen = true;

    std::unique_ptr<IWindow> OpenWindow(const WindowConfig& config) override;
    // The same, with the concrete type for tests.
    std::unique_ptr<HeadlessWindow> OpenHeadlessWindow(const WindowConfig& config);

    // Called whenever the pump finds nothing waiting; it may Post, PostQuit
    // or Invalidate. Counting its calls counts idle passes of a main loop.
    void SetIdleHandler(std::function<void(HeadlessMessagePump&)> handler) { idle_ = std::move(handler); }

    // Queues one message (a shorthand for Post).
    void Queue(IWindow* window, Msg msg, WParam wParam = 0, LParam lParam = 0);

private:
    void Gather() override {}
    bool WaitForSystem(int) override { return false; }
    void Idle() override;

    std::function<void(HeadlessMessagePump&)> idle_;
};

} // namespace Platform
