/*
 * Implements the part of a message pump shared by every platform: a FIFO queue, one pending Quit
 * and a paint flag per window, over windows listed by Attach and removed by Detach when they
 * close. Peek, Get and Wait first gather system events and remote texts through Collect, and call
 * Idle only when nothing is waiting. Dispatch hands each message to the window procedure if one is
 * set, otherwise to the window's DefaultProcessing. It drops messages for windows no longer
 * listed. Window and pump each clear the other's link on teardown, so either may be destroyed
 * first.
 */
#include "platform/messagepump.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/Log.h"
#include "platform/ipc.h"

namespace Platform
{

// ---------------------------------------------------------------- WindowBase

WindowBase::WindowBase(MessagePumpBase& pump) : pump_(&pump) {}

WindowBase::~WindowBase()
{
    // A derived class that did not close itself still must not stay listed.
    if (pump_)
        pump_->Detach(*this);
}

void WindowBase::Destroy()
{
    if (!open_ || destroying_)
        return;
    // Set before sending Destroy, so a handler that calls Destroy again while open_ is still true
    // returns at once instead of sending a second Destroy.
    destroying_ = true;
    // The window still exists while its handlers see Destroy.
    if (pump_)
        pump_->Send(this, Msg::Destroy, 0, 0);
    CloseQuietly();
}

void WindowBase::CloseQuietly()
{
    if (!open_)
        return;
    // Cleared before CloseNative, so any reentrant Destroy or CloseQuietly returns early.
    open_ = false;
    paintPending_ = false;
    CloseNative();
    if (pump_)
        pump_->Detach(*this);
    pump_ = nullptr;
}

void WindowBase::Invalidate()
{
    if (open_)
        paintPending_ = true;
}

LResult WindowBase::DefaultProcessing(Msg msg, WParam, LParam lParam)
{
    switch (msg)
    {
    case Msg::Close:
        Destroy();
        return 0;
    case Msg::SetCursor:
        if (LowWord(static_cast<std::uintptr_t>(lParam)) == kHitClient)
        {
            ShowCursor(true);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// ----------------------------------------------------------- MessagePumpBase

MessagePumpBase::~MessagePumpBase()
{
    // Windows that outlive the pump then skip Detach in their destructors and in CloseQuietly.
    for (WindowBase* w : windows_)
        w->pump_ = nullptr;
}

void MessagePumpBase::Attach(WindowBase& window) { windows_.push_back(&window); }

void MessagePumpBase::Detach(WindowBase& window)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
    // Nothing may reach a window after it is gone.
    std::erase_if(queue_, [&](const Message& m) { return m.window == &window; });
}

bool MessagePumpBase::IsLive(const IWindow* window) const
{
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

WindowBase* MessagePumpBase::FirstOpenWindow() const
{
    for (WindowBase* w : windows_)
        if (w->IsOpen())
            return w;
    return nullptr;
}

void MessagePumpBase::SetWindowProcedure(WindowProcedure procedure) { procedure_ = std::move(procedure); }

void MessagePumpBase::SetRemoteEndpoint(IRemoteEndpoint* endpoint) { remote_ = endpoint; }

void MessagePumpBase::Post(Message message) { queue_.push_back(std::move(message)); }

void MessagePumpBase::PostQuit(int exitCode)
{
    quitPending_ = true;
    quitCode_ = exitCode;
}

void MessagePumpBase::Collect()
{
    Gather();
    if (!remote_)
        return;
    // At most kRemoteMessagesPerPass texts per call, which keeps one Collect bounded; any further
    // texts wait for the next call.
    for (int i = 0; i < kRemoteMessagesPerPass; ++i)
    {
        std::string text;
        if (!remote_->Receive(text))
            break;
        // Senders may count the terminating zero byte; the record keeps the text only.
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        // Every remote text goes to the first window still open, in attach order.
        WindowBase* target = FirstOpenWindow();
        if (!target)
        {
            Zubo::LogWarning("MessagePump: remote message dropped, there is no window");
            continue;
        }
        Message m;
        m.window = target;
        m.msg = Msg::CopyData;
        m.text = std::move(text);
        queue_.push_back(std::move(m));
    }
}

bool MessagePumpBase::HasWaiting() const
{
    if (!queue_.empty() || quitPending_)
        return true;
    for (const WindowBase* w : windows_)
        if (w->paintPending_)
            return true;
    return false;
}

bool MessagePumpBase::Take(Message& out, bool remove)
{
    // The order is queued messages, then Quit, then paint, so a Quit posted behind queued messages
    // is seen only after all of them.
    if (!queue_.empty())
    {
        if (remove)
        {
            out = std::move(queue_.front());
            queue_.pop_front();
        }
        else
            out = queue_.front();
        return true;
    }
    if (quitPending_)
    {
        out = Message{};
        out.msg = Msg::Quit;
        out.wParam = static_cast<WParam>(static_cast<std::intptr_t>(quitCode_));
        if (remove)
            quitPending_ = false;
        return true;
    }
    // Yields one Paint per call, for the first flagged window in attach order; with remove false
    // the flag stays set, so the same Paint comes back.
    for (WindowBase* w : windows_)
        if (w->paintPending_)
        {
            out = Message{};
            out.window = w;
            out.msg = Msg::Paint;
            if (remove)
                w->paintPending_ = false;
            return true;
        }
    return false;
}

bool MessagePumpBase::Peek(Message& out, bool remove)
{
    Collect();
    if (Take(out, remove))
        return true;
    Idle();
    return Take(out, remove);
}

int MessagePumpBase::Get(Message& out)
{
    for (;;)
    {
        if (Peek(out, true))
            return out.msg == Msg::Quit ? 0 : 1;
        if (!WaitForSystem(-1))
            return -1;
    }
}

bool MessagePumpBase::Wait(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;)
    {
        Collect();
        if (HasWaiting())
            return true;
        Idle();
        if (HasWaiting())
            return true;
        // A negative timeout never checks the deadline and waits without limit. A zero timeout
        // returns false after one Collect and Idle without blocking. A positive one blocks in
        // slices of at most the time left.
        int slice = -1;
        if (timeoutMs >= 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            slice = static_cast<int>(left);
        }
        if (!WaitForSystem(slice))
            return false;
    }
}

LResult MessagePumpBase::Dispatch(Message& message)
{
    if (message.msg == Msg::Quit)
        return 0;
    // A message taken before its window went away is not delivered.
    if (message.window && !IsLive(message.window))
        return 0;
    // The descriptor is built at dispatch, so lParam points into this very message. "abc" gives a
    // size of 4, counting the zero byte c_str adds, and the pointer holds only while the message
    // and its text are unchanged.
    if (message.msg == Msg::CopyData)
    {
        message.copyData.id = 0;
        message.copyData.size = static_cast<std::uint32_t>(message.text.size() + 1);
        message.copyData.data = message.text.c_str();
        message.lParam = reinterpret_cast<LParam>(&message.copyData);
    }
    if (procedure_)
    {
        // A copy, so a procedure that replaces itself keeps running safely.
        const WindowProcedure procedure = procedure_;
        return procedure(message.window, message.msg, message.wParam, message.lParam);
    }
    // A message without a window still reaches a set procedure; with no procedure it yields 0.
    if (message.window)
        return message.window->DefaultProcessing(message.msg, message.wParam, message.lParam);
    return 0;
}

// Delivers at once through Dispatch, skipping the queue, so the result is the handler's own return
// value.
LResult MessagePumpBase::Send(IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    Message m;
    m.window = window;
    m.msg = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    return Dispatch(m);
}

} // namespace Platform
