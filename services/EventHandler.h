#pragma once
// Typed events delivered to member-function delegates: Send calls every handler
// at once, Post queues the event until Flush. Handlers may be added or removed
// from inside a handler; the change waits until the delivery is over.
#include <deque>
#include <utility>

#include "base/Delegate.h"
#include "services/EventProducer.h"

namespace Zubo
{

template <class T> class IEventHandler
{
public:
    using Handler = Delegate<void(const T&)>;

    virtual ~IEventHandler() = default;
    virtual void AddHandler(const Handler& handler) = 0;
    virtual void RemoveHandler(const Handler& handler) = 0;
    virtual void RemoveAllHandlers() = 0;
    virtual void Post(const T& event) = 0;
    // Always false: handlers do not report whether they handled the event.
    virtual bool Send(const T& event) = 0;
    virtual void Flush() = 0;
};

template <class T> class EventHandler : public IEventHandler<T>
{
public:
    using Handler = typename IEventHandler<T>::Handler;

    void AddHandler(const Handler& handler) override
    {
        // A delegate without an object has nobody to call.
        if (handler.Object() != nullptr) handlers_.Add(handler);
    }
    void RemoveHandler(const Handler& handler) override { handlers_.Remove(handler); }
    void RemoveAllHandlers() override { handlers_.RemoveAll(); }

    void Post(const T& event) override { queue_.push_back(event); }

    bool Send(const T& event) override
    {
        handlers_.Begin();
        Call(event);
        handlers_.End();
        return false;
    }

    // Each queued event goes to every handler before the next one. Events posted
    // by a handler during the flush wait for the next flush.
    void Flush() override
    {
        handlers_.Begin();
        for (std::size_t n = queue_.size(); n > 0 && !queue_.empty(); --n)
        {
            const T event = std::move(queue_.front());
            queue_.pop_front();
            Call(event);
        }
        handlers_.End();
    }

    std::size_t HandlerCount() const { return handlers_.Size(); }
    std::size_t QueuedEvents() const { return queue_.size(); }

private:
    void Call(const T& event)
    {
        handlers_.ForEach([&](const Handler& handler) { handler(event); });
    }

    detail::DeliveryList<Handler> handlers_;
    std::deque<T> queue_;
};

} // namespace Zubo
