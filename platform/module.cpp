#include "platform/module.h"

#include <dlfcn.h>

#include "platform/fs.h"
#include "base/Log.h"

namespace Platform
{

bool IsBareModuleName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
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
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
        {
            const char* why = dlerror();
            Zubo::LogError("Module %s could not be loaded: %s", path.c_str(), why ? why : "unknown reason");
        }
        return module;
    }

    GetInterfaceFunction FindGetInterface(void* module) override
    {
        if (!module)
            return nullptr;
        dlerror();
        void* symbol = dlsym(module, "GetInterface");
        if (!symbol)
        {
            const char* why = dlerror();
            Zubo::LogError("Module has no GetInterface: %s", why ? why : "unknown reason");
            return nullptr;
        }
        return reinterpret_cast<GetInterfaceFunction>(symbol);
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

void* StaticModuleLoader::Load(const std::string& name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end())
    {
        Zubo::LogError("Module %s could not be loaded: not in the table", name.c_str());
        return nullptr;
    }
    ++loaded_;
    return &it->second;
}

GetInterfaceFunction StaticModuleLoader::FindGetInterface(void* module)
{
    return module ? *static_cast<GetInterfaceFunction*>(module) : nullptr;
}

void StaticModuleLoader::Free(void* module)
{
    if (module)
        --loaded_;
}

} // namespace Platform
