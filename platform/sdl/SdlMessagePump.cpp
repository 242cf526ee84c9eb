#include "platform/sdl/SdlMessagePump.h"

#include <algorithm>

#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlWindow.h"

namespace Platform
{

namespace
{
// Events taken from SDL per pass, at most, so a flood cannot hold the frame.
constexpr int kEventsPerPass = 256;
// Longest single wait, so the remote-settings socket is polled while idle.
constexpr int kWaitSliceMs = 100;
} // namespace

std::unique_ptr<IMessagePump> CreateSdlMessagePump() { return std::make_unique<SdlMessagePump>(); }

std::unique_ptr<IWindow> SdlMessagePump::OpenWindow(const WindowConfig& config)
{
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(*this, config);
    if (!window)
        return nullptr;
    Attach(*window);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (ShouldSynthesiseActivate(window->HasInputFocus(), driver ? driver : ""))
    {
        Message m;
        m.window = window.get();
        m.msg = Msg::Activate;
        m.wParam = kActivateActive;
        Post(std::move(m));
    }
    return window;
}

WindowBase* SdlMessagePump::FindWindow(std::uint32_t id) const
{
    if (id == 0)
        return FirstOpenWindow();
    for (WindowBase* w : Windows())
        if (static_cast<SdlWindow*>(w)->Id() == id)
            return w;
    return nullptr;
}

void SdlMessagePump::Handle(const SDL_Event& event)
{
    const SystemEvent described = DescribeSdlEvent(event);
    if (described.type == SystemEventType::Other)
        return;
    // SIGINT/SIGTERM belong to no window: the main window closes.
    WindowBase* window =
        described.type == SystemEventType::Quit ? FirstOpenWindow() : FindWindow(described.windowId);
    if (!window && described.type != SystemEventType::Quit)
        return;
    scratch_.clear();
    TranslateEvent(described, window, scratch_);
    for (Message& m : scratch_)
    {
        if (m.msg == Msg::Paint && window)
            window->Invalidate(); // coalesced: one Paint when nothing else waits
        else
            Post(std::move(m));
    }
}

void SdlMessagePump::Gather()
{
    SDL_Event event;
    for (int i = 0; i < kEventsPerPass && SDL_PollEvent(&event); ++i)
        Handle(event);
}

bool SdlMessagePump::WaitForSystem(int timeoutMs)
{
    const int slice = timeoutMs < 0 ? kWaitSliceMs : std::min(timeoutMs, kWaitSliceMs);
    SDL_WaitEventTimeout(nullptr, slice);
    return true;
}

} // namespace Platform
