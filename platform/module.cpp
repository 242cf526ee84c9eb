/*
 * Loads plug-in modules behind one interface. The shared-object loader opens only bare file names
 * from the program folder through dlopen. The static loader serves a table of named export maps so
 * tests can stand in for modules. FindGetInterface works over either and turns the "GetInterface"
 * export into a callable entry point.
 */
#include "platform/module.h"

#include <dlfcn.h>

#include "base/Log.h"
#include "platform/fs.h"

namespace Platform
{

bool IsBareModuleName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Embedded zero bytes are refused too, because the C string passed on would end at the first
    // one and name a different file.
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

namespace
{

class DlLoader final : public IModuleLoader
{
public:
    void* Load(const std::string& name) override
    {
        if (!IsBareModuleName(name))
        {
            Zubo::LogError("Module %s refused: only a file name in the program folder is loaded", name.c_str());
            return nullptr;
        }
        const std::string path = ProgramFolder() + name;
        // RTLD_NOW resolves every symbol at load, so a module with an unresolved import fails here
        // rather than at first call.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
        {
            const char* why = dlerror();
            Zubo::LogError("Module %s could not be loaded: %s", path.c_str(), why ? why : "unknown reason");
        }
        return module;
    }

    void* FindExport(void* module, const char* name) override
    {
        if (!module || !name)
            return nullptr;
        return dlsym(module, name);
    }

    void Free(void* module) override
    {
        if (module)
            dlclose(module);
    }
};

} // namespace

IModuleLoader& SharedObjectLoader()
{
    static DlLoader loader;
    return loader;
}

GetInterfaceFunction IModuleLoader::FindGetInterface(void* module)
{
    void* symbol = module ? FindExport(module, "GetInterface") : nullptr;
    if (!symbol)
    {
        // Only a module that is present but lacks the export is logged; a null module returns null
        // quietly.
        if (module)
            Zubo::LogError("Module has no GetInterface");
        return nullptr;
    }
    return reinterpret_cast<GetInterfaceFunction>(symbol);
}

void StaticModuleLoader::Add(const std::string& name, GetInterfaceFunction entry)
{
    // operator[] creates the module when it is absent, so Add with a null entry still makes the
    // name loadable, just without GetInterface.
    Exports& exports = modules_[name];
    if (entry)
        exports["GetInterface"] = reinterpret_cast<void*>(entry);
    else
        exports.erase("GetInterface");
}

void StaticModuleLoader::AddExport(const std::string& name, const std::string& exportName, void* address)
{
    modules_[name][exportName] = address;
}

void* StaticModuleLoader::Load(const std::string& name)
{
    const auto it = modules_.find(name);
    if (it == modules_.end())
    {
        Zubo::LogError("Module %s could not be loaded: not in the table", name.c_str());
        return nullptr;
    }
    ++loaded_;
    // The handle is the module's export map inside modules_; std::map nodes stay put on insertion,
    // so the handle remains valid while more modules are added.
    return &it->second;
}

void* StaticModuleLoader::FindExport(void* module, const char* name)
{
    if (!module || !name)
        return nullptr;
    const Exports& exports = *static_cast<const Exports*>(module);
    const auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
}

void StaticModuleLoader::Free(void* module)
{
    if (module)
        --loaded_;
}

} // namespace Platform
