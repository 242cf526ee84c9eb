#include "services/LocalRegistry.h"

#include <algorithm>

#include "base/Strings.h"

namespace Zubo
{

void LocalRegistry::SetValue(const std::string& key, const std::string& value)
{
    // The key is copied: a listener may write settings itself, and the
    // caller's string may live in something a listener changes.
    const std::string name = key;
    const auto [it, added] = values_.insert_or_assign(name, value);
    (void)it;
    const int kind = added ? kKeyAdded : kKeyWritten;

    // Listeners may add or remove listeners while we call them: walk a copy
    // and call only those still listed, so a removed one is never called.
    const std::vector<RegistryListener> listeners = listeners_;
    for (const RegistryListener& listener : listeners)
        if (!listener.IsEmpty() && std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener(kind, name);
}

void LocalRegistry::SetValueInt(const std::string& key, int value)
{
    SetValue(key, Strings::IntToText(value));
}

std::string LocalRegistry::GetValue(const std::string& key) const
{
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string();
}

int LocalRegistry::GetValueInt(const std::string& key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    // Callers want an int: the low 32 bits of the parsed value.
    return static_cast<int>(static_cast<std::uint32_t>(Strings::ParseInt(it->second)));
}

bool LocalRegistry::HasValue(const std::string& key) const { return values_.count(key) != 0; }

void LocalRegistry::AddListener(const RegistryListener& listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LocalRegistry::RemoveListener(const RegistryListener& listener)
{
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end())
        listeners_.erase(it);
}

} // namespace Zubo
