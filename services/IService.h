#pragma once
// Named services and their registry. Every long-lived engine object is a
// service registered under a unique name in the process-wide environment.
#include <cstdint>

#include "base/Delegate.h"

namespace Zubo
{

class IEnvironment;

class IService
{
public:
    virtual ~IService() = default;
    // A notification delivered by NotifyService. value carries the sender as a
    // pointer-sized number; resolve it with IEnvironment::FindService before use.
    virtual bool OnMessage(const char* text, std::intptr_t value) = 0;
    virtual void OnServiceAdded(const char* name, IService* service) = 0;
    virtual void OnServiceRemoved(const char* name, IService* service) = 0;
    virtual void OnRegistered() = 0;
    virtual void OnUnregistered() = 0;
    virtual bool Notify(const char* target, const char* message) = 0;
    virtual void SetEnvironment(IEnvironment* environment) = 0;
};

// Observer of the registry: kind 1 registered, 2 removed, 3 notification delivered.
using EnvironmentListener = Delegate<void(int kind, const char* name, const char* message, IService* service)>;

class IEnvironment
{
public:
    virtual ~IEnvironment() = default;
    virtual void SetService(const char* name, IService* service) = 0;
    virtual void RemoveService(const char* name) = 0;
    virtual IService* GetService(const char* name) const = 0;
    virtual const char* GetServiceName(const IService* service) const = 0;
    virtual bool NotifyService(const char* target, const char* message, IService* sender) = 0;
    virtual void AddListener(const EnvironmentListener& listener) = 0;
    virtual void RemoveListener(const EnvironmentListener& listener) = 0;
    virtual void Broadcast(int kind, const char* name, const char* message, IService* service) = 0;
    // The registered service whose address is value, or null: how a receiver of
    // OnMessage turns the sender number back into a live object.
    virtual IService* FindService(std::intptr_t value) const = 0;
};

// The single process-wide environment, created on first use.
IEnvironment* GetEnvironment();

} // namespace Zubo
