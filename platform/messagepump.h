#pragma once
// What every message pump shares: the queue, the pending Quit, paint requests,
// polling the remote-settings endpoint and dispatch. A concrete pump adds how
// system events are gathered and how it waits for them; a concrete window adds
// the system window itself.
#include <deque>
#include <vector>

#include "platform/window.h"

namespace Platform
{

class MessagePumpBase;

class WindowBase : public IWindow
{
public:
    bool IsOpen() const override { return open_; }
    void Destroy() override;
    void Invalidate() override;
    LResult DefaultProcessing(Msg msg, WParam wParam, LParam lParam) override;
    int RefreshRate() const override { return 0; }

    bool PaintPending() const { return paintPending_; }

protected:
    explicit WindowBase(MessagePumpBase& pump);
    ~WindowBase() override;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // Ends the system window; called once, from Destroy or CloseQuietly.
    virtual void CloseNative() = 0;
    // Closes without sending Destroy. Derived destructors call it.
    void CloseQuietly();
    MessagePumpBase* Pump() const { return pump_; }

private:
    friend class MessagePumpBase;
    MessagePumpBase* pump_; // null once closed or when the pump went first
    bool open_ = true;
    bool destroying_ = false;
    bool paintPending_ = false;
};

class MessagePumpBase : public IMessagePump
{
public:
    ~MessagePumpBase() override;

    void SetWindowProcedure(WindowProcedure procedure) override;
    bool Peek(Message& out, bool remove) override;
    int Get(Message& out) override;
    bool Wait(int timeoutMs) override;
    void PostQuit(int exitCode) override;
    void Post(Message message) override;
    LResult Dispatch(Message& message) override;
    LResult Send(IWindow* window, Msg msg, WParam wParam, LParam lParam) override;
    void SetRemoteEndpoint(IRemoteEndpoint* endpoint) override;

    // Messages waiting in the queue (not counting Quit and paint requests).
    std::size_t QueuedCount() const { return queue_.size(); }

protected:
    MessagePumpBase() = default;
    MessagePumpBase(const MessagePumpBase&) = delete;
    MessagePumpBase& operator=(const MessagePumpBase&) = delete;

    // Moves the system's waiting events into the queue without blocking.
    virtual void Gather() = 0;
    // Blocks until the system may have something new, at most timeoutMs
    // (negative: as long as the pump likes). False when nothing can ever come.
    virtual bool WaitForSystem(int timeoutMs) = 0;
    // Called whenever Peek, Get or Wait find nothing waiting.
    virtual void Idle() {}

    void Attach(WindowBase& window);
    WindowBase* FirstOpenWindow() const;
    const std::vector<WindowBase*>& Windows() const { return windows_; }

private:
    friend class WindowBase;
    void Detach(WindowBase& window);
    bool IsLive(const IWindow* window) const;
    void Collect();
    bool Take(Message& out, bool remove);
    bool HasWaiting() const;

    std::deque<Message> queue_;
    std::vector<WindowBase*> windows_;
    WindowProcedure procedure_;
    IRemoteEndpoint* remote_ = nullptr;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

} // namespace Platform
