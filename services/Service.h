#pragma once
// Default implementation of IService that concrete services derive from.
#include "services/IService.h"

namespace Zubo::Service
{

template <class I> class ServiceImpl : public I
{
public:
    bool OnMessage(const char*, std::intptr_t) override { return false; }
    void OnServiceAdded(const char*, IService*) override {}
    void OnServiceRemoved(const char*, IService*) override {}
    void OnRegistered() override {}
    void OnUnregistered() override {}
    bool Notify(const char* target, const char* message) override
    {
        return environment_ ? environment_->NotifyService(target, message, this) : false;
    }
    void SetEnvironment(IEnvironment* environment) override { environment_ = environment; }
    IEnvironment* GetEnvironmentPtr() const { return environment_; }

protected:
    IEnvironment* environment_ = nullptr;
};

// The plain service: ServiceImpl of IService itself.
class Service : public ServiceImpl<IService>
{
};

} // namespace Zubo::Service
