#pragma once
// The settings registry: text values under dotted keys ("FX.Volume",
// "GUI.Language"), held in memory. Every write is reported to the listeners,
// which is how the rest of the program reacts to a changed setting.
#include <map>
#include <string>
#include <vector>

#include "base/Delegate.h"
#include "services/Service.h"

namespace Zubo
{

// Called after every write with kind 0 when the key was added, 1 when an
// existing key was written (also with an unchanged value).
using RegistryListener = Delegate<void(int kind, const std::string& key)>;

class LocalRegistry : public Service::Service
{
public:
    static constexpr int kKeyAdded = 0;
    static constexpr int kKeyWritten = 1;

    // Stores value under key, then calls every listener in the order they
    // were added.
    void SetValue(const std::string& key, const std::string& value);
    // Stores the decimal text of value.
    void SetValueInt(const std::string& key, int value);

    // The value, or "" when the key is absent. Reading never creates a key.
    std::string GetValue(const std::string& key) const;
    // The value read as a number ("0x" or "#" in front: hexadecimal; reading
    // stops at the first byte that is no digit), or 0 when the key is absent.
    int GetValueInt(const std::string& key) const;
    bool HasValue(const std::string& key) const;

    // Adds a listener unless the same object and function are listed already.
    void AddListener(const RegistryListener& listener);
    // Takes a listener off, for objects that go away before the registry.
    void RemoveListener(const RegistryListener& listener);

private:
    // Keys in byte order, case-sensitive.
    std::map<std::string, std::string> values_;
    std::vector<RegistryListener> listeners_;
};

} // namespace Zubo
