/*
 * Implements the process-wide named-event queue and the registry of live listeners that it depends
 * on. Event names map to increasing ids. PostEvent holds an event until DispatchQueue runs, while
 * SendEvent hands it at once to every global listener through Deliver. Both delivery paths raise
 * depth_, and while depth_ is above zero any addition or removal of a listener is recorded in
 * changes_; the outermost delivery then applies these in order, so listeners_ never changes under
 * a running loop. Listener constructors and destructors keep LiveObjects current, and every queue
 * forgets a dying listener so that it is never called afterwards.
 */
#include "services/EventQueue.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/Log.h"

namespace Zubo
{

namespace
{

// Which listeners and queues exist right now. Kept for the whole process and
// never destroyed, so listeners that die during static destruction still find it.
struct LiveObjects
{
    std::unordered_set<const IGlobalEventListener*> listeners;
    std::vector<EventQueue*> queues;
};

LiveObjects& Live()
{
    static LiveObjects* live = new LiveObjects;
    return *live;
}

// Maps a null name or text to the empty string, so map lookups and string construction never
// receive a null pointer.
const char* Text(const char* text)
{
    return text ? text : "";
}

} // namespace

// ---------------------------------------------------------------- listener

IGlobalEventListener::IGlobalEventListener()
{
    Live().listeners.insert(this);
}

// A copy is a distinct object, so it registers its own address and takes nothing from the source.
IGlobalEventListener::IGlobalEventListener(const IGlobalEventListener&)
{
    Live().listeners.insert(this);
}

// Assignment leaves the target's registration and its removed mark unchanged, because its address
// stays the same.
IGlobalEventListener& IGlobalEventListener::operator=(const IGlobalEventListener&)
{
    return *this;
}

// The listener leaves the live set first, and then every existing queue forgets this address. If a
// delivery is running, that queue only queues the removal.
IGlobalEventListener::~IGlobalEventListener()
{
    LiveObjects& live = Live();
    live.listeners.erase(this);
    for (EventQueue* queue : live.queues)
        queue->Forget(this);
}

IGlobalEventListener* IGlobalEventListener::FromValue(std::intptr_t value)
{
    // The number is only compared with the addresses of live listeners; it is
    // used as an object once it matches one.
    auto* const candidate = reinterpret_cast<IGlobalEventListener*>(value);
    return IsLive(candidate) ? candidate : nullptr;
}

bool IGlobalEventListener::IsLive(const IGlobalEventListener* listener)
{
    return listener && Live().listeners.count(listener) != 0;
}

// ---------------------------------------------------------------- queue

IEventQueue* GetEventQueue()
{
    // The queue is constructed on the first call and shared by every later caller.
    static EventQueue queue;
    return &queue;
}

// The queue joins the live queue list so that dying listeners can reach it. It takes ids 1 and 2
// for its two control events, because names_ starts empty and lastId_ starts at 0. It also listens
// to itself, so posted control events reach OnEvent.
EventQueue::EventQueue()
{
    Live().queues.push_back(this);
    addListenerId_ = RegisterEvent("Queue.AddListener");
    removeListenerId_ = RegisterEvent("Queue.RemoveListener");
    AddGlobalListener(this);
}

// The queue leaves the live list first, so listener destructors that run later no longer call
// Forget on it. Any name still registered after its own two are dropped is logged, one line per
// name.
EventQueue::~EventQueue()
{
    std::vector<EventQueue*>& queues = Live().queues;
    queues.erase(std::remove(queues.begin(), queues.end(), this), queues.end());

    UnregisterEvent(addListenerId_);
    UnregisterEvent(removeListenerId_);
    if (!names_.empty())
    {
        LogMessage("EventQueue %d Events not unregistered!", static_cast<int>(names_.size()));
        for (const auto& entry : names_)
            LogMessage("Event %s", entry.first.c_str());
    }
}

// A new name gets the next value of lastId_, which only grows, so ids are never reused after
// UnregisterEvent. A known name returns its existing id. Example: with only the queue's two names
// registered, "Game.Start" gets 3, and registering it again returns 3.
int EventQueue::RegisterEvent(const char* name)
{
    const auto [it, inserted] = names_.emplace(Text(name), 0);
    if (inserted) it->second = ++lastId_;
    return it->second;
}

// Searches names_ by value in a linear scan; an unknown id leaves names_ unchanged.
void EventQueue::UnregisterEvent(int id)
{
    for (auto it = names_.begin(); it != names_.end(); ++it)
        if (it->second == id)
        {
            names_.erase(it);
            return;
        }
}

// Returns -1 for an unregistered name; every PostEvent and SendEvent drops an event with that
// result.
int EventQueue::GetEventId(const char* name) const
{
    const auto it = names_.find(Text(name));
    return it == names_.end() ? -1 : it->second;
}

void EventQueue::AddGlobalListener(IGlobalEventListener* listener)
{
    if (!listener) return;
    // While any delivery runs, the addition is only queued and takes effect when the outermost
    // delivery ends.
    if (depth_ > 0)
    {
        changes_.push_back({true, listener});
        return;
    }
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
    // Clears any mark left by an earlier deferred removal.
    listener->removed = false;
}

void EventQueue::RemoveGlobalListener(IGlobalEventListener* listener)
{
    if (!listener) return;
    // Marking the listener and adding it to removedSet_ stops it at once for the rest of the
    // running delivery, while taking it out of listeners_ waits until the delivery ends.
    if (depth_ > 0)
    {
        listener->removed = true;
        removedSet_.insert(listener);
        changes_.push_back({false, listener});
        return;
    }
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    listener->removed = false;
}

// Unlike RemoveGlobalListener, this never writes to the listener, whose destructor is running.
// removedSet_ still keeps a running delivery from calling it.
void EventQueue::Forget(IGlobalEventListener* listener)
{
    if (depth_ > 0)
    {
        removedSet_.insert(listener);
        changes_.push_back({false, listener});
        return;
    }
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void EventQueue::PostEvent(const char* name, std::intptr_t param1, std::intptr_t param2, std::intptr_t param3,
                           std::intptr_t param4)
{
    const int id = GetEventId(name);
    // An unknown name is dropped without a log entry here, unlike the overload that takes text.
    if (id < 0) return;
    NamedEvent event;
    event.id = id;
    event.param1 = param1;
    event.param2 = param2;
    event.param3 = param3;
    event.param4 = param4;
    QueueEvent(event);
}

void EventQueue::PostEvent(const char* name, const char* text, std::intptr_t param1, std::intptr_t param2,
                           std::intptr_t param3, std::intptr_t param4)
{
    const int id = GetEventId(name);
    if (id < 0)
    {
        LogMessage("Event %s not found (%d Events registered)", Text(name), static_cast<int>(names_.size()));
        return;
    }
    NamedEvent event;
    event.id = id;
    event.param1 = param1;
    event.param2 = param2;
    event.param3 = param3;
    event.param4 = param4;
    event.text = Text(text);
    QueueEvent(event);
}

void EventQueue::PostEvent(const char* name, const NamedEvent& event)
{
    const int id = GetEventId(name);
    if (id < 0) return;
    NamedEvent copy = event;
    copy.id = id;
    QueueEvent(copy);
}

// Events queued during a dispatch go to posted_, so the running dispatch never sees them; they
// move to queue_ when it ends.
void EventQueue::QueueEvent(const NamedEvent& event)
{
    if (dispatching_)
        posted_.push_back(event);
    else
        queue_.push_back(event);
}

void EventQueue::SendEvent(const char* name, const NamedEvent& event)
{
    const int id = GetEventId(name);
    if (id < 0) return;
    NamedEvent copy = event;
    copy.id = id;
    // The event is delivered synchronously. A call from inside a listener nests a delivery, and
    // depth_ counts that nesting.
    Deliver(copy);
}

void EventQueue::SendEvent(const char* name, const char* text, std::intptr_t param1, std::intptr_t param2,
                           std::intptr_t param3, std::intptr_t param4)
{
    const int id = GetEventId(name);
    if (id < 0) return;
    NamedEvent event;
    event.id = id;
    event.param1 = param1;
    event.param2 = param2;
    event.param3 = param3;
    event.param4 = param4;
    event.text = Text(text);
    Deliver(event);
}

bool EventQueue::Skipped(const IGlobalEventListener* listener) const
{
    // The empty check avoids the set lookup when no removal is pending.
    return !removedSet_.empty() && removedSet_.count(listener) != 0;
}

void EventQueue::Deliver(const NamedEvent& event)
{
    // Each listener in listeners_ order gets the event once, except those removed or forgotten
    // during this delivery.
    ++depth_;
    // The list does not change while depth_ is above 0, so indexing is stable.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
    {
        IGlobalEventListener* const listener = listeners_[i];
        if (!Skipped(listener)) listener->OnEvent(event);
    }
    EndDelivery();
}

void EventQueue::DispatchQueue()
{
    // A dispatch started by a listener would hand out the same events twice.
    if (dispatching_) return;
    dispatching_ = true;
    ++depth_;

    // Swapping buffers keeps their capacity from frame to frame.
    std::vector<NamedEvent>& events = delivering_;
    // delivering_ is empty here, so after the swap queue_ is empty and delivering_ holds this
    // dispatch's events.
    events.swap(queue_);
    // All events to the first listener, then all to the second, and so on.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
    {
        IGlobalEventListener* const listener = listeners_[i];
        for (const NamedEvent& event : events)
        {
            // This is checked before each event, so a listener removed while one is being handled
            // gets none of the remaining events. Example: with listeners A and B and events E1 and
            // E2, if A removes B while handling E1, B receives nothing.
            if (Skipped(listener)) break;
            listener->OnEvent(event);
        }
    }

    // What was posted meanwhile waits for the next dispatch.
    events.clear();
    // queue_ is still empty, because QueueEvent sent everything to posted_ while dispatching_ was
    // set. The swap moves those events into queue_ and leaves posted_ empty.
    queue_.swap(posted_);
    dispatching_ = false;
    EndDelivery();
}

void EventQueue::EndDelivery()
{
    // Only the outermost delivery applies the deferred changes, so a nested SendEvent never alters
    // listeners_ under an outer loop.
    if (--depth_ == 0 && !changes_.empty()) ApplyChanges();
}

void EventQueue::ApplyChanges()
{
    // All of changes_ is taken at once and removedSet_ is cleared, because after these changes
    // listeners_ itself reflects every removal.
    std::vector<Change> changes;
    changes.swap(changes_);
    removedSet_.clear();
    for (const Change& change : changes)
    {
        auto found = std::find(listeners_.begin(), listeners_.end(), change.listener);
        // Changes apply in request order: an add followed by a remove leaves the listener out, and
        // a remove followed by an add leaves it in.
        if (change.add)
        {
            // A listener added and destroyed during the same delivery was forgotten after
            // its addition and is dropped by that later change.
            if (found == listeners_.end()) listeners_.push_back(change.listener);
        }
        else if (found != listeners_.end())
        {
            listeners_.erase(found);
        }
        // A forgotten listener may already be destroyed, so its mark is written only while it is
        // still live.
        if (IGlobalEventListener::IsLive(change.listener)) change.listener->removed = false;
    }
}

void EventQueue::OnEvent(const NamedEvent& event)
{
    // Only the queue's two control events are handled. The listener named by param1 goes through
    // the normal add or remove path, which may be deferred.
    if (event.id != addListenerId_ && event.id != removeListenerId_) return;
    // The first parameter names a listener only if one lives at that address.
    IGlobalEventListener* const listener = IGlobalEventListener::FromValue(event.param1);
    if (!listener) return;
    if (event.id == addListenerId_)
        AddGlobalListener(listener);
    else
        RemoveGlobalListener(listener);
}

} // namespace Zubo
