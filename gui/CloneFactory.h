#pragma once
// The GUI's class registry: class name -> creator, so that screens and
// controls can be made from the names their definitions use. Classes register
// from static initialisers; registering a name again replaces its creator.
// The registry is process-wide and made on first use.
#include <memory>

#include "base/ClassRegistry.h"

namespace GUI
{

class Component;

using CloneFactory = Zubo::ClassRegistry<Component>;

CloneFactory& GetClassFactory();

// For static initialisers:
//     static const bool registered = RegisterGUIClass<GUIButton>("Button");
template <class T> bool RegisterGUIClass(const char* name)
{
    GetClassFactory().Register(name, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    return true;
}

} // namespace GUI
