#pragma once
// The GUI's class registry: class name -> creator, so that screens and
// controls can be made from the names their definitions use. Classes register
// from static initialisers; registering a name again replaces its creator.
// The registry is process-wide and made on first use.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GUI
{

class Component;

class CloneFactory
{
public:
    using Creator = std::unique_ptr<Component> (*)();

    void Register(const std::string& name, Creator creator);
    void Unregister(const std::string& name);
    bool IsRegistered(const std::string& name) const;
    std::vector<std::string> Names() const;

    // A new component of the class registered as name, its class name set to
    // name; null when the name is not registered.
    std::unique_ptr<Component> Create(const std::string& name) const;
    // As Create, but only a T is returned; anything else is destroyed.
    template <class T> std::unique_ptr<T> CreateAs(const std::string& name) const
    {
        std::unique_ptr<Component> made = Create(name);
        if (T* typed = dynamic_cast<T*>(made.get()))
        {
            made.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    std::map<std::string, Creator> creators_;
};

CloneFactory& GetClassFactory();

// For static initialisers:
//     static const bool registered = RegisterGUIClass<GUIButton>("Button");
template <class T> bool RegisterGUIClass(const char* name)
{
    GetClassFactory().Register(name, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    return true;
}

} // namespace GUI
