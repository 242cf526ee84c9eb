#pragma once
// The process-wide queue of named events. An event name is registered once and
// gets an id; posted events wait for the next DispatchQueue, sent events are
// delivered at once. Every global listener receives every event.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/Service.h"

namespace Zubo
{

struct NamedEvent
{
    int id = 0;
    // Pointer-sized: some events carry an object's address. Such a value is
    // resolved against the live objects it may name before it is used.
    std::intptr_t param1 = 0;
    std::intptr_t param2 = 0;
    std::intptr_t param3 = 0;
    std::intptr_t param4 = 0;
    std::string text;
    std::map<std::string, std::string> parameters;
};

class IGlobalEventListener
{
public:
    IGlobalEventListener();
    virtual ~IGlobalEventListener();
    IGlobalEventListener(const IGlobalEventListener&);
    IGlobalEventListener& operator=(const IGlobalEventListener&);

    virtual void OnEvent(const NamedEvent& event) = 0;

    // The live listener whose address is value, or null.
    static IGlobalEventListener* FromValue(std::intptr_t value);
    static bool IsLive(const IGlobalEventListener* listener);

    // Set while a queue that is delivering has been asked to drop this listener;
    // a marked listener receives nothing more.
    bool removed = false;
};

class IEventQueue : public IService
{
public:
    virtual int RegisterEvent(const char* name) = 0;
    virtual void UnregisterEvent(int id) = 0;
    virtual int GetEventId(const char* name) const = 0;
    virtual void AddGlobalListener(IGlobalEventListener* listener) = 0;
    virtual void RemoveGlobalListener(IGlobalEventListener* listener) = 0;
    virtual void PostEvent(const char* name, std::intptr_t param1 = 0, std::intptr_t param2 = 0,
                           std::intptr_t param3 = 0, std::intptr_t param4 = 0) = 0;
    virtual void PostEvent(const char* name, const char* text, std::intptr_t param1 = 0,
                           std::intptr_t param2 = 0, std::intptr_t param3 = 0, std::intptr_t param4 = 0) = 0;
    virtual void PostEvent(const char* name, const NamedEvent& event) = 0;
    virtual void QueueEvent(const NamedEvent& event) = 0;
    virtual void SendEvent(const char* name, const NamedEvent& event) = 0;
    virtual void SendEvent(const char* name, const char* text, std::intptr_t param1 = 0,
                           std::intptr_t param2 = 0, std::intptr_t param3 = 0, std::intptr_t param4 = 0) = 0;
    virtual void Deliver(const NamedEvent& event) = 0;
    virtual void DispatchQueue() = 0;
};

class EventQueue final : public IGlobalEventListener, public Service::ServiceImpl<IEventQueue>
{
public:
    EventQueue();
    ~EventQueue() override;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    int RegisterEvent(const char* name) override;
    void UnregisterEvent(int id) override;
    int GetEventId(const char* name) const override;
    void AddGlobalListener(IGlobalEventListener* listener) override;
    void RemoveGlobalListener(IGlobalEventListener* listener) override;
    void PostEvent(const char* name, std::intptr_t param1 = 0, std::intptr_t param2 = 0,
                   std::intptr_t param3 = 0, std::intptr_t param4 = 0) override;
    void PostEvent(const char* name, const char* text, std::intptr_t param1 = 0, std::intptr_t param2 = 0,
                   std::intptr_t param3 = 0, std::intptr_t param4 = 0) override;
    void PostEvent(const char* name, const NamedEvent& event) override;
    void QueueEvent(const NamedEvent& event) override;
    void SendEvent(const char* name, const NamedEvent& event) override;
    void SendEvent(const char* name, const char* text, std::intptr_t param1 = 0, std::intptr_t param2 = 0,
                   std::intptr_t param3 = 0, std::intptr_t param4 = 0) override;
    void Deliver(const NamedEvent& event) override;
    void DispatchQueue() override;

    // Handles the queue's own "Queue.AddListener" / "Queue.RemoveListener".
    void OnEvent(const NamedEvent& event) override;

private:
    friend class IGlobalEventListener;

    struct Change
    {
        bool add;
        IGlobalEventListener* listener;
    };

    bool Skipped(const IGlobalEventListener* listener) const;
    void EndDelivery();
    void ApplyChanges();
    // A listener is being destroyed: it must never be called again.
    void Forget(IGlobalEventListener* listener);

    std::map<std::string, int> names_;
    int lastId_ = 0;
    std::vector<IGlobalEventListener*> listeners_;
    std::vector<NamedEvent> queue_;

    // Listener changes wait while any delivery runs (depth above 0) and are then
    // applied in the order they were asked for.
    int depth_ = 0;
    bool dispatching_ = false;
    std::vector<NamedEvent> posted_;
    std::vector<NamedEvent> delivering_; // the events of the dispatch under way
    std::vector<Change> changes_;
    std::set<const IGlobalEventListener*> removedSet_;

    int addListenerId_ = 0;
    int removeListenerId_ = 0;
};

// The process-wide queue, created on first use. The application registers it
// as the service "GlobalQueue".
IEventQueue* GetEventQueue();

} // namespace Zubo
