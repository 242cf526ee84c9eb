#pragma once
// A registry of creatable classes: class name -> creator, a function that
// makes a new object of the class. Classes register from static initialisers,
// so registries are made on first use by whoever owns them. Names compare
// byte-wise; registering a name again replaces its creator. Base is the
// classes' common base and has SetClassName: a created object carries the
// name it was created under.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zubo
{

template <class Base> class ClassRegistry
{
public:
    using Creator = std::unique_ptr<Base> (*)();

    void Register(const std::string& name, Creator creator)
    {
        if (creator) creators_[name] = creator;
    }
    void Unregister(const std::string& name) { creators_.erase(name); }
    bool IsRegistered(const std::string& name) const { return creators_.count(name) != 0; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : creators_)
            names.push_back(entry.first);
        return names;
    }

    // A new object of the class registered as name, its class name set to
    // name; null when the name is not registered.
    std::unique_ptr<Base> Create(const std::string& name) const
    {
        const auto it = creators_.find(name);
        if (it == creators_.end()) return nullptr;
        std::unique_ptr<Base> object = it->second();
        if (object) object->SetClassName(name);
        return object;
    }

    // As Create, but only an object that is a T is returned; any other is
    // destroyed and the result is null.
    template <class T> std::unique_ptr<T> CreateAs(const std::string& name) const
    {
        std::unique_ptr<Base> object = Create(name);
        if (T* typed = dynamic_cast<T*>(object.get()))
        {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    std::map<std::string, Creator> creators_;
};

} // namespace Zubo
