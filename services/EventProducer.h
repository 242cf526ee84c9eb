#pragma once
// Typed events between known objects: a producer delivers records of type T to
// listener objects, at once (Fire) or through each listener's own queue (Post,
// then Flush). Listeners may add or remove listeners while an event is being
// delivered; such changes wait until the outermost delivery ends.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace Zubo
{

namespace detail
{

// An ordered list without duplicates whose changes are deferred while a
// delivery runs. Deferred changes are applied in the order they were asked for
// once the outermost delivery is over; members removed meanwhile are skipped,
// so one that is destroyed right after its removal is never called.
template <class Member> class DeliveryList
{
public:
    void Add(const Member& member)
    {
        if (depth_ > 0)
            pending_.push_back({Op::Add, member});
        else if (!Contains(member))
            members_.push_back(member);
    }

    void Remove(const Member& member)
    {
        if (depth_ > 0)
            pending_.push_back({Op::Remove, member});
        else
            Erase(member);
    }

    // During a delivery this also stops the delivery in progress.
    void RemoveAll()
    {
        if (depth_ > 0)
        {
            pending_.push_back({Op::Clear, Member()});
            stop_ = true;
        }
        else
        {
            members_.clear();
        }
    }

    bool Contains(const Member& member) const
    {
        for (const Member& m : members_)
            if (m == member) return true;
        return false;
    }
    std::size_t Size() const { return members_.size(); }

    void Begin() { ++depth_; }
    void End()
    {
        if (--depth_ > 0) return;
        stop_ = false;
        Apply();
    }

    // Calls f for each member that has not been removed meanwhile, in list order,
    // until a RemoveAll stops the delivery.
    template <class F> void ForEach(F&& f)
    {
        for (std::size_t i = 0; i < members_.size() && !stop_; ++i)
        {
            const Member member = members_[i];
            if (!pending_.empty() && RemovedMeanwhile(member)) continue;
            f(member);
        }
    }

private:
    enum class Op
    {
        Add,
        Remove,
        Clear
    };
    struct Change
    {
        Op op;
        Member member;
    };

    void Erase(const Member& member)
    {
        for (auto it = members_.begin(); it != members_.end(); ++it)
            if (*it == member)
            {
                members_.erase(it);
                return;
            }
    }

    // Once removed during a delivery, a member sits out the rest of it, even
    // if it is added again (that addition counts from the next delivery).
    bool RemovedMeanwhile(const Member& member) const
    {
        for (const Change& change : pending_)
            if (change.op == Op::Clear || (change.op == Op::Remove && change.member == member)) return true;
        return false;
    }

    void Apply()
    {
        std::vector<Change> changes;
        changes.swap(pending_);
        for (const Change& change : changes)
        {
            if (change.op == Op::Clear)
                members_.clear();
            else if (change.op == Op::Remove)
                Erase(change.member);
            else if (!Contains(change.member))
                members_.push_back(change.member);
        }
    }

    std::vector<Member> members_;
    std::vector<Change> pending_;
    int depth_ = 0;
    bool stop_ = false;
};

} // namespace detail

template <class T> class IEventListener
{
public:
    virtual ~IEventListener() = default;
    virtual void QueueEvent(const T& event) = 0;
    // True when the event was handled.
    virtual bool OnEvent(const T& event) = 0;
    virtual void ProcessQueue() = 0;
};

template <class T> class EventListener : public IEventListener<T>
{
public:
    void QueueEvent(const T& event) override { queue_.push_back(event); }

    // Handles the queued events in order and stops after the first one that is
    // handled; the rest wait for the next call. Events queued while this runs
    // also wait, so a listener that queues to itself cannot spin forever.
    void ProcessQueue() override
    {
        for (std::size_t n = queue_.size(); n > 0 && !queue_.empty(); --n)
        {
            const T event = std::move(queue_.front());
            queue_.pop_front();
            if (this->OnEvent(event)) break;
        }
    }

    std::size_t QueuedEvents() const { return queue_.size(); }

protected:
    std::deque<T> queue_;
};

template <class T> class IEventProducer
{
public:
    virtual ~IEventProducer() = default;
    virtual void AddListener(IEventListener<T>* listener) = 0;
    virtual void RemoveListener(IEventListener<T>* listener) = 0;
    virtual void RemoveAllListeners() = 0;
    virtual void Post(const T& event) = 0;
    virtual bool Fire(const T& event) = 0;
    virtual void Flush() = 0;
};

template <class T> class EventProducer : public IEventProducer<T>
{
public:
    void AddListener(IEventListener<T>* listener) override
    {
        if (listener) listeners_.Add(listener);
    }
    void RemoveListener(IEventListener<T>* listener) override { listeners_.Remove(listener); }
    void RemoveAllListeners() override { listeners_.RemoveAll(); }

    void Post(const T& event) override
    {
        listeners_.Begin();
        listeners_.ForEach([&](IEventListener<T>* listener) { listener->QueueEvent(event); });
        listeners_.End();
    }

    // Every listener gets the event, also after one has handled it.
    bool Fire(const T& event) override
    {
        bool handled = false;
        listeners_.Begin();
        listeners_.ForEach(
            [&](IEventListener<T>* listener)
            {
                if (listener->OnEvent(event)) handled = true;
            });
        listeners_.End();
        return handled;
    }

    void Flush() override
    {
        listeners_.Begin();
        listeners_.ForEach([](IEventListener<T>* listener) { listener->ProcessQueue(); });
        listeners_.End();
    }


private:
    detail::DeliveryList<IEventListener<T>*> listeners_;
};

} // namespace Zubo
