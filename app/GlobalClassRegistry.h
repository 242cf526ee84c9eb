#pragma once
// The process-wide registry of creatable classes: class name -> creator. Game
// states (and a few GUI classes) register from static initialisers; the
// application creates states by name for "App.ChangeState" / "App.PushState".
// Names compare byte-wise. Registering a name again replaces its creator.
#include <map>
#include <memory>
#include <string>

#include "base/ICloneAble.h"

namespace Zubo::Gamebase
{

class GlobalClassRegistry
{
public:
    using Creator = std::unique_ptr<ICloneAble> (*)();

    // Created on first use, so static initialisers may register in any order.
    static GlobalClassRegistry& Instance();

    void Register(const std::string& name, Creator creator);
    void Unregister(const std::string& name);
    bool IsRegistered(const std::string& name) const;

    // A new object of the class registered as name, its class name set to name;
    // null when the name is not registered.
    std::unique_ptr<ICloneAble> Create(const std::string& name) const;

    // As Create, but only an object that is a T is returned; any other is
    // destroyed and the result is null.
    template <class T> std::unique_ptr<T> CreateAs(const std::string& name) const
    {
        std::unique_ptr<ICloneAble> object = Create(name);
        if (T* typed = dynamic_cast<T*>(object.get()))
        {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    GlobalClassRegistry() = default;

    std::map<std::string, Creator> creators_;
};

// For static initialisers:
//     static const bool registered = RegisterGlobalClass<CGSMenu>("GSMenu");
template <class T> bool RegisterGlobalClass(const char* name)
{
    GlobalClassRegistry::Instance().Register(
        name, []() -> std::unique_ptr<ICloneAble> { return std::make_unique<T>(); });
    return true;
}

} // namespace Zubo::Gamebase
