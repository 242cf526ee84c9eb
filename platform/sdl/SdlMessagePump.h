/*
 * Gather takes SDL events, at most a fixed number per pass, and hands each to Handle, which finds
 * the target window by SDL id and queues its translated messages.
 */
#pragma once
// The message pump over SDL's event queue.
#include <vector>

#include "platform/messagepump.h"

union SDL_Event;

namespace Platform
{

class SdlMessagePump final : public MessagePumpBase
{
public:
    std::unique_ptr<IWindow> OpenWindow(const WindowConfig& config) override;

private:
    void Gather() override;
    bool WaitForSystem(int timeoutMs) override;
    void Handle(const SDL_Event& event);
    WindowBase* FindWindow(std::uint32_t id) const;

    // Reused by each Handle call for TranslateEvent's output; cleared first, so it never carries
    // messages between events.
    std::vector<Message> scratch_;
};

} // namespace Platform
