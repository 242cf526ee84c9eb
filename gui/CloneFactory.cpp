#include "gui/CloneFactory.h"

#include "gui/Component.h"

namespace GUI
{

CloneFactory& GetClassFactory()
{
    static CloneFactory factory;
    return factory;
}

void CloneFactory::Register(const std::string& name, Creator creator)
{
    if (creator) creators_[name] = creator;
}

void CloneFactory::Unregister(const std::string& name)
{
    creators_.erase(name);
}

bool CloneFactory::IsRegistered(const std::string& name) const
{
    return creators_.count(name) != 0;
}

std::vector<std::string> CloneFactory::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : creators_)
        names.push_back(entry.first);
    return names;
}

std::unique_ptr<Component> CloneFactory::Create(const std::string& name) const
{
    const auto it = creators_.find(name);
    if (it == creators_.end()) return nullptr;
    std::unique_ptr<Component> made = it->second();
    if (made) made->SetClassName(name);
    return made;
}

} // namespace GUI
