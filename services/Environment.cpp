#include "services/Environment.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/Log.h"

namespace Zubo
{

IEnvironment* GetEnvironment()
{
    static Service::Environment environment;
    return &environment;
}

namespace Service
{

namespace
{

const char* Text(const char* text)
{
    return text ? text : "";
}

} // namespace

// Callbacks may register or remove services and listeners while we walk the
// registry, so every walk goes over a copy and re-checks each entry against the
// live map before calling it: a service removed meanwhile is never called.

bool Environment::IsRegistered(const std::string& name, const IService* service) const
{
    const auto it = services_.find(name);
    return it != services_.end() && it->second == service;
}

bool Environment::IsListening(const EnvironmentListener& listener) const
{
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void Environment::SetService(const char* name, IService* service)
{
    const std::string key = Text(name);
    if (services_.count(key) != 0)
    {
        LogMessage("IEnvironment::SetService Service %s already registered!", key.c_str());
        return;
    }
    services_.emplace(key, service);

    if (service)
    {
        service->SetEnvironment(this);
        service->OnRegistered();
    }

    const std::vector<std::pair<std::string, IService*>> others(services_.begin(), services_.end());
    for (const auto& [otherName, other] : others)
    {
        if (!other || other == service || !IsRegistered(otherName, other)) continue;
        other->OnServiceAdded(key.c_str(), service);
    }

    Broadcast(1, key.c_str(), "", service);
}

void Environment::RemoveService(const char* name)
{
    const std::string key = Text(name);
    const auto found = services_.find(key);
    // A removal started from inside its own callbacks is left to the outer call.
    if (found == services_.end() || removing_.count(key) != 0) return;
    IService* const service = found->second;
    removing_.insert(key);

    if (service)
    {
        service->OnUnregistered();
        service->SetEnvironment(nullptr);
    }

    const std::vector<std::pair<std::string, IService*>> others(services_.begin(), services_.end());
    for (const auto& [otherName, other] : others)
    {
        if (!other || other == service || !IsRegistered(otherName, other)) continue;
        other->OnServiceRemoved(key.c_str(), service);
    }

    removing_.erase(key);
    services_.erase(key);
    Broadcast(2, key.c_str(), "", service);
}

IService* Environment::GetService(const char* name) const
{
    const auto it = services_.find(Text(name));
    return it == services_.end() ? nullptr : it->second;
}

const char* Environment::GetServiceName(const IService* service) const
{
    if (!service) return ""; // entries registered without an object have no owner to name
    for (const auto& [name, registered] : services_)
        if (registered == service) return name.c_str();
    return "";
}

IService* Environment::FindService(std::intptr_t value) const
{
    if (value == 0) return nullptr;
    // Compare addresses only: the value is never dereferenced unless it matches.
    for (const auto& entry : services_)
        if (reinterpret_cast<std::intptr_t>(entry.second) == value) return entry.second;
    return nullptr;
}

bool Environment::NotifyService(const char* target, const char* message, IService* sender)
{
    const std::string key = Text(target);
    const std::string body = Text(message);
    const auto found = services_.find(key);
    if (found == services_.end())
    {
        LogMessage("IEnvironment::NotifyService Service %s unknown!", key.c_str());
        return false;
    }
    IService* const receiver = found->second;

    // Longer texts are cut to the buffer.
    char text[kNotifyTextSize];
    std::snprintf(text, sizeof text, "%s.%s", GetServiceName(sender), body.c_str());

    const bool result = receiver ? receiver->OnMessage(text, reinterpret_cast<std::intptr_t>(sender)) : false;
    Broadcast(3, key.c_str(), body.c_str(), receiver);
    return result;
}

void Environment::AddListener(const EnvironmentListener& listener)
{
    if (listener.IsEmpty() || IsListening(listener)) return;
    listeners_.push_back(listener);
}

void Environment::RemoveListener(const EnvironmentListener& listener)
{
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void Environment::Broadcast(int kind, const char* name, const char* message, IService* service)
{
    // Listeners added during the broadcast hear the next one; a listener removed
    // before its turn is not called.
    const std::vector<EnvironmentListener> snapshot = listeners_;
    for (const EnvironmentListener& listener : snapshot)
    {
        if (listener.Object() == nullptr || !IsListening(listener)) continue;
        listener(kind, Text(name), Text(message), service);
    }
}

} // namespace Service
} // namespace Zubo
