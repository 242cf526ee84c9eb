/*
 * Keeps one name-to-creator map in a function-local instance; Create looks a name up, calls its
 * creator and stamps the name on the object it returns.
 */
#include "app/GlobalClassRegistry.h"

namespace Zubo::Gamebase
{

GlobalClassRegistry& GlobalClassRegistry::Instance()
{
    static GlobalClassRegistry registry;
    return registry;
}

void GlobalClassRegistry::Register(const std::string& name, Creator creator)
{
    // A null creator is dropped, so Create never calls a null pointer; a name already present gets
    // the new creator.
    if (creator) creators_[name] = creator;
}

void GlobalClassRegistry::Unregister(const std::string& name)
{
    creators_.erase(name);
}

bool GlobalClassRegistry::IsRegistered(const std::string& name) const
{
    return creators_.count(name) != 0;
}

std::unique_ptr<ICloneAble> GlobalClassRegistry::Create(const std::string& name) const
{
    const auto it = creators_.find(name);
    if (it == creators_.end()) return nullptr;
    std::unique_ptr<ICloneAble> object = it->second();
    if (object) object->SetClassName(name);
    return object;
}

} // namespace Zubo::Gamebase
