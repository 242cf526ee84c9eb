#pragma once
// One loaded plug-in module and the interface it gave: loading checks the
// module's kind and interface version before the interface pointer is taken
// (devices/ModuleKind.h), the interface can be registered as a service, and
// unloading undoes everything in the right order: the service name goes, the
// interface is released, the module is freed. The slot's destructor unloads.
#include <string>

#include "devices/ModuleKind.h"
#include "platform/module.h"
#include "services/ScopedService.h"

namespace Zubo::Gamebase
{

enum class eModuleLoad
{
    Loaded,  // the module runs the expected interface
    Missing, // no such module, or it gave no interface (logged)
    Refused  // a module of another kind or interface version (logged)
};

// Loads name and checks that it says it is expected; then takes its
// interface. On success module and exported are set; otherwise nothing stays
// loaded and both are null.
eModuleLoad LoadModuleOfKind(Platform::IModuleLoader& loader, const std::string& name, ModuleKind expected,
                             void*& module, void*& exported);

// T is one of the plug-in interfaces: it has kModuleKind, FromModule and Release.
template <class T>
class ModuleSlot
{
public:
    explicit ModuleSlot(const char* serviceName) : serviceName_(serviceName) {}
    ~ModuleSlot() { Unload(); }
    ModuleSlot(const ModuleSlot&) = delete;
    ModuleSlot& operator=(const ModuleSlot&) = delete;

    // Unloads what the slot holds, then loads name. Not registered yet.
    eModuleLoad Load(Platform::IModuleLoader& loader, const std::string& name)
    {
        Unload();
        void* exported = nullptr;
        const eModuleLoad result = LoadModuleOfKind(loader, name, T::kModuleKind, module_, exported);
        if (result == eModuleLoad::Loaded)
        {
            loader_ = &loader;
            interface_ = T::FromModule(exported);
        }
        return result;
    }

    // Registers the interface under the slot's service name.
    void Register() { service_.Register(serviceName_, interface_); }

    // Removes the service name (when still ours), releases the interface and
    // frees the module. Nothing happens when the slot is empty.
    void Unload()
    {
        service_.Remove();
        T* const loaded = interface_;
        void* const module = module_;
        interface_ = nullptr;
        module_ = nullptr;
        if (loaded)
            loaded->Release();
        if (module && loader_)
            loader_->Free(module);
        loader_ = nullptr;
    }

    T* Get() const { return interface_; }
    void* Handle() const { return module_; }

private:
    const char* serviceName_;
    Platform::IModuleLoader* loader_ = nullptr;
    void* module_ = nullptr;
    T* interface_ = nullptr;
    ScopedService service_;
};

} // namespace Zubo::Gamebase
