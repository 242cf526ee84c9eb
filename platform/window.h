#pragma once
// The main window and its message pump.
//
// Messages carry the window-message numbers the frame's handlers switch on
// and two pointer-sized parameters. The pump collects them from the system
// (SDL events, the remote-settings socket, synthesised activation and paint
// requests) and the host takes them with Peek/Get and hands each to Dispatch,
// which calls the window procedure the host installed.
//
// Two implementations: the SDL window and pump (CreateSdlMessagePump, needs a
// live VideoSystem), and a headless window with a scripted pump for tests
// (platform/headless.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform
{

class IRemoteEndpoint;

enum class Msg : std::uint32_t
{
    None = 0x0000,
    Destroy = 0x0002,
    Size = 0x0005,
    Activate = 0x0006,
    Paint = 0x000F,
    Close = 0x0010,
    Quit = 0x0012,
    EraseBkgnd = 0x0014,
    SetCursor = 0x0020,
    CopyData = 0x004A,
    GetIcon = 0x007F,
    KeyDown = 0x0100,
    Char = 0x0102, // wParam: a typed Unicode code point (13 Return, 8 Backspace)
    SysChar = 0x0106,
    ExitSizeMove = 0x0232,
};

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Parameter values.
inline constexpr WParam kActivateInactive = 0; // Activate: low word of wParam
inline constexpr WParam kActivateActive = 1;
inline constexpr WParam kSizeRestored = 0;     // Size: wParam; lParam = MakeLParam(width, height)
inline constexpr WParam kCloseByUser = 1;      // Close: from the window's close button (0: the
                                               // process was asked to end, which nothing may hold up)
inline constexpr int kHitClient = 1;           // SetCursor: low word of lParam
inline constexpr int kMouseMoveMessage = 0x0200; // SetCursor: high word of lParam
inline constexpr WParam kVirtualKeyF11 = 0x7A; // KeyDown: wParam is the virtual-key number

constexpr LParam MakeLParam(int low, int high)
{
    return static_cast<LParam>(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(high & 0xFFFF) << 16) | static_cast<std::uint32_t>(low & 0xFFFF)));
}
constexpr int LowWord(std::uintptr_t value) { return static_cast<int>(value & 0xFFFF); }
constexpr int HighWord(std::uintptr_t value) { return static_cast<int>((value >> 16) & 0xFFFF); }

// What lParam points to while a CopyData message is dispatched. The payload is
// the message's text followed by one zero byte, and size counts that byte, so
// a handler takes size - 1 bytes of text.
struct CopyDataInfo
{
    std::uintptr_t id = 0;
    std::uint32_t size = 0;
    const void* data = nullptr;
};

class IWindow;

// One message as the pump hands it out.
struct Message
{
    IWindow* window = nullptr; // null for Quit
    Msg msg = Msg::None;
    WParam wParam = 0;
    LParam lParam = 0;
    std::string text;      // CopyData: the payload, owned by the record
    CopyDataInfo copyData; // CopyData: filled by Dispatch; lParam then points here
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The largest rectangle of the proportions logicalWidth : logicalHeight that
// fits a client area, centred (bars left/right or top/bottom). Empty when any
// size is not positive.
Rect LetterboxViewport(int clientWidth, int clientHeight, int logicalWidth, int logicalHeight);

// Headless video drivers never report input focus, so a window made under them
// is announced active at once, as is one that already has the focus.
bool ShouldSynthesiseActivate(bool hasInputFocus, std::string_view videoDriver);

struct WindowConfig
{
    int width = 800;  // client size
    int height = 600;
    std::string title;
    bool fixedSize = false; // no resizing by the user
};

class IWindow
{
public:
    virtual ~IWindow() = default;

    // False once the window is destroyed.
    virtual bool IsOpen() const = 0;
    // Sends Destroy through the window procedure, then closes the window and
    // drops its queued messages. Destroying twice does nothing. (Deleting the
    // object closes it quietly, without the Destroy message.)
    virtual void Destroy() = 0;

    virtual void GetClientSize(int& width, int& height) const = 0;
    virtual void GetPosition(int& x, int& y) const = 0;
    virtual void SetClientSize(int width, int height) = 0;
    // Centres the window on the primary screen.
    virtual void Centre() = 0;
    virtual bool HasInputFocus() const = 0;

    // Asks for a repaint: the pump yields one Paint when nothing else waits.
    virtual void Invalidate() = 0;

    virtual void ShowCursor(bool visible) = 0;
    // Keeps the mouse inside clientRect (client coordinates); null releases it.
    virtual void ClipCursor(const Rect* clientRect) = 0;
    // rgba: width x height pixels, bytes R, G, B, A, rows pitch bytes apart.
    virtual bool SetIcon(const std::uint8_t* rgba, int width, int height, int pitch) = 0;

    // The system window (SDL_Window*) for the renderer plug-ins; null when
    // there is none (headless).
    virtual void* NativeHandle() const = 0;

    // What the system does with a message no handler took: Close destroys
    // the window; SetCursor in the client area shows the arrow and answers 1;
    // everything else answers 0.
    virtual LResult DefaultProcessing(Msg msg, WParam wParam, LParam lParam) = 0;

    // Shows a software picture (32-bit pixels, bytes B, G, R, A, alpha
    // ignored, rows pitch bytes apart) scaled into LetterboxViewport of the
    // client area on black. Used when no renderer draws the window.
    virtual bool ShowPicture(const void* bgra, int width, int height, int pitch) = 0;
    // Frames per second of the display the window is on; 0 when unknown.
    virtual int RefreshRate() const = 0;

    // Where a logicalWidth x logicalHeight picture lands in the client area.
    Rect LogicalViewport(int logicalWidth = 800, int logicalHeight = 600) const;
};

// The host's window procedure: the frame routes each message through its
// handler chain and answers with the handler's result.
using WindowProcedure = std::function<LResult(IWindow* window, Msg msg, WParam wParam, LParam lParam)>;

// Remote-settings datagrams taken per pump pass, at most.
inline constexpr int kRemoteMessagesPerPass = 16;

class IMessagePump
{
public:
    virtual ~IMessagePump() = default;

    // Makes a window of this pump's kind; null on failure (logged). The pump
    // must outlive its windows.
    virtual std::unique_ptr<IWindow> OpenWindow(const WindowConfig& config) = 0;

    // Installs the window procedure Dispatch calls. Without one, Dispatch
    // gives messages to the window's default processing.
    virtual void SetWindowProcedure(WindowProcedure procedure) = 0;

    // Takes messages from the system without blocking; true when one waits,
    // copied into out and removed from the queue when remove is set. Order:
    // queued messages, then Quit, then one Paint per invalidated window.
    virtual bool Peek(Message& out, bool remove) = 0;
    // Takes the next message, blocking until one comes. Answers 0 for Quit
    // (its exit code is in wParam), -1 when no message can come any more
    // (the scripted pump ran dry), otherwise 1.
    virtual int Get(Message& out) = 0;
    // Blocks until a message waits or timeoutMs passes (negative: no limit).
    virtual bool Wait(int timeoutMs) = 0;

    // Queues Quit with the exit code; it is handed out once the messages
    // queued before it are taken.
    virtual void PostQuit(int exitCode) = 0;
    virtual void Post(Message message) = 0;

    // Hands a taken message to the window procedure and answers its result;
    // Quit is not dispatched. CopyData gets lParam pointing at its copyData.
    virtual LResult Dispatch(Message& message) = 0;
    // Dispatches at once, without the queue.
    virtual LResult Send(IWindow* window, Msg msg, WParam wParam, LParam lParam) = 0;

    // Polls endpoint on every pass (at most kRemoteMessagesPerPass datagrams)
    // and queues each datagram as a CopyData message to the first open window.
    // Null stops polling. The endpoint must outlive the pump or be detached.
    virtual void SetRemoteEndpoint(IRemoteEndpoint* endpoint) = 0;
};

// SDL's video and event subsystems for as long as this object lives. Make it
// before any SDL window or pump and let it go after all of them (and after the
// plug-ins are unloaded).
class VideoSystem
{
public:
    VideoSystem();
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    bool IsReady() const { return ready_; }
    // The video driver in use ("x11", "dummy", "offscreen" ...), "" when not ready.
    std::string DriverName() const;

private:
    bool ready_ = false;
};

// The SDL pump. Its windows are SDL windows: centred, the client size given,
// resizable unless fixed-size, made with OpenGL support where the driver has it.
// Window close and SIGINT/SIGTERM arrive as Close.
std::unique_ptr<IMessagePump> CreateSdlMessagePump();

} // namespace Platform
