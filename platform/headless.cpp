/*
 * Implements the display-less window and its test pump. The window stores each request in fields
 * that tests read back. The pump creates windows, attaches them, optionally marks them active, and
 * queues the messages a real system would send. Messages go through the base pump's Post, and Idle
 * runs the test's handler when nothing waits.
 */
#include "platform/headless.h"

#include <cstring>

namespace Platform
{

HeadlessWindow::HeadlessWindow(HeadlessMessagePump& pump, const WindowConfig& config)
    : WindowBase(pump), title_(config.title), fixedSize_(config.fixedSize), width_(config.width),
      height_(config.height), screenWidth_(HeadlessMessagePump::kScreenWidth),
      screenHeight_(HeadlessMessagePump::kScreenHeight)
{
    // Centred on the fixed 1920x1080 screen: an 800x600 window lands at (560, 240).
    Centre();
}

HeadlessWindow::~HeadlessWindow() { CloseQuietly(); }

void HeadlessWindow::GetClientSize(int& width, int& height) const
{
    width = width_;
    height = height_;
}

void HeadlessWindow::GetPosition(int& x, int& y) const
{
    x = x_;
    y = y_;
}

void HeadlessWindow::SetClientSize(int width, int height)
{
    // Closed windows, non-positive sizes and unchanged sizes post nothing, so a test sees one Size
    // message per real change.
    if (!IsOpen() || width <= 0 || height <= 0 || (width == width_ && height == height_))
        return;
    width_ = width;
    height_ = height;
    if (MessagePumpBase* pump = Pump())
    {
        Message m;
        m.window = this;
        m.msg = Msg::Size;
        m.wParam = kSizeRestored;
        m.lParam = MakeLParam(width, height);
        pump->Post(std::move(m));
    }
}

void HeadlessWindow::Centre()
{
    x_ = (screenWidth_ - width_) / 2;
    y_ = (screenHeight_ - height_) / 2;
}

void HeadlessWindow::ClipCursor(const Rect* clientRect)
{
    if (clientRect)
        clip_ = *clientRect;
    else
        clip_.reset();
}

bool HeadlessWindow::SetIcon(const std::uint8_t* rgba, int width, int height, int pitch)
{
    // Only the icon's size is kept; the pixels are checked for shape but not stored.
    if (!rgba || width <= 0 || height <= 0 || pitch < width * 4)
        return false;
    iconWidth_ = width;
    iconHeight_ = height;
    return true;
}

bool HeadlessWindow::ShowPicture(const void* bgra, int width, int height, int pitch)
{
    if (!IsOpen() || !bgra || width <= 0 || height <= 0 || pitch < width * 4)
        return false;
    // Rows may be padded (pitch above width*4). The padding is skipped and the picture is stored
    // tightly packed, with each pixel's bytes B, G, R, A landing in bits 0-7, 8-15, 16-23 and
    // 24-31.
    picture_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto* bytes = static_cast<const std::uint8_t*>(bgra);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* row = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        for (int x = 0; x < width; ++x)
        {
            const std::uint8_t* p = row + 4 * x;
            picture_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        }
    }
    pictureWidth_ = width;
    pictureHeight_ = height;
    ++picturesShown_;
    return true;
}

std::unique_ptr<IWindow> HeadlessMessagePump::OpenWindow(const WindowConfig& config)
{
    return OpenHeadlessWindow(config);
}

std::unique_ptr<HeadlessWindow> HeadlessMessagePump::OpenHeadlessWindow(const WindowConfig& config)
{
    auto window = std::make_unique<HeadlessWindow>(*this, config);
    Attach(*window);
    // Focus is set directly as well as queued, so HasInputFocus is already true before the
    // Activate message is taken.
    if (activateOnOpen)
    {
        window->focus_ = true;
        Queue(window.get(), Msg::Activate, kActivateActive);
    }
    return window;
}

void HeadlessMessagePump::Queue(IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    Message m;
    m.window = window;
    m.msg = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    Post(std::move(m));
}

void HeadlessMessagePump::Idle()
{
    if (idle_)
    {
        // The handler may replace itself; keep the running one alive.
        const auto handler = idle_;
        handler(*this);
    }
}

} // namespace Platform
