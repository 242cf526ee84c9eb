#pragma once
// One service registration that ends with its owner: registers an object under
// a name in the process-wide Environment and, when it goes (or is reset),
// removes the name again, but only while the name still stands for that
// object, so a later registration under the same name by someone else stays.
#include "services/IService.h"

namespace Zubo
{

class ScopedService
{
public:
    ScopedService() = default;
    // Registers service as name at once (a null service registers nothing).
    ScopedService(const char* name, IService* service) { Register(name, service); }
    ~ScopedService() { Remove(); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    // Removes the current registration (when still ours), then registers
    // service as name. name must outlive the registration (a literal).
    void Register(const char* name, IService* service)
    {
        Remove();
        if (!name || !service)
            return;
        name_ = name;
        service_ = service;
        GetEnvironment()->SetService(name_, service_);
    }

    // Removes the name when it still stands for our service; idempotent.
    void Remove()
    {
        if (!service_)
            return;
        IEnvironment* env = GetEnvironment();
        if (env->GetService(name_) == service_)
            env->RemoveService(name_);
        service_ = nullptr;
        name_ = nullptr;
    }

    IService* Get() const { return service_; }

private:
    const char* name_ = nullptr;
    IService* service_ = nullptr;
};

} // namespace Zubo
