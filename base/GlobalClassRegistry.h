#pragma once
// The process-wide registry of creatable classes: class name -> creator. Game
// states (and a few GUI classes) register from static initialisers; the
// application creates states by name for "App.ChangeState" / "App.PushState".
// Names compare byte-wise. Registering a name again replaces its creator.
#include <memory>

#include "base/ClassRegistry.h"
#include "base/ICloneAble.h"

namespace Zubo::Gamebase
{

class GlobalClassRegistry : public ClassRegistry<ICloneAble>
{
public:
    // Created on first use, so static initialisers may register in any order.
    static GlobalClassRegistry& Instance();

private:
    GlobalClassRegistry() = default;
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
