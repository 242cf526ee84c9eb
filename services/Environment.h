#pragma once
// The process-wide registry of named services. It never owns what it holds.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/IService.h"

namespace Zubo::Service
{

class Environment final : public IEnvironment
{
public:
    Environment() = default;
    ~Environment() override = default;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    void SetService(const char* name, IService* service) override;
    void RemoveService(const char* name) override;
    IService* GetService(const char* name) const override;
    const char* GetServiceName(const IService* service) const override;
    bool NotifyService(const char* target, const char* message, IService* sender) override;
    void AddListener(const EnvironmentListener& listener) override;
    void RemoveListener(const EnvironmentListener& listener) override;
    void Broadcast(int kind, const char* name, const char* message, IService* service) override;
    IService* FindService(std::intptr_t value) const override;

    // Room for a notification text, terminator included.
    static constexpr std::size_t kNotifyTextSize = 2048;

private:
    bool IsRegistered(const std::string& name, const IService* service) const;
    bool IsListening(const EnvironmentListener& listener) const;

    // std::string orders its bytes as unsigned char: byte-wise, case-sensitive.
    std::map<std::string, IService*> services_;
    std::vector<EnvironmentListener> listeners_;
    std::set<std::string> removing_; // names whose removal is under way
};

} // namespace Zubo::Service
