#pragma once
// Plug-in modules: load one, find its exports ("GetInterface" and the others
// the caller asks for), free it.
// The real loader opens shared objects from the program folder only; tests
// use a static table of entry points.
#include <map>
#include <string>

namespace Platform
{

// A module's exported entry point: no arguments, returns the interface.
using GetInterfaceFunction = void* (*)();

// True for a bare file name: not empty, no '/', no '\', not "." or "..".
// Module names from settings files or the console are accepted only so.
bool IsBareModuleName(const std::string& name);

class IModuleLoader
{
public:
    virtual ~IModuleLoader() = default;
    // Loads the module; null on failure (the reason is logged).
    virtual void* Load(const std::string& name) = 0;
    // The address of the module's export name, or null (not logged).
    virtual void* FindExport(void* module, const char* name) = 0;
    virtual void Free(void* module) = 0;

    // The module's "GetInterface" export, or null (logged).
    GetInterfaceFunction FindGetInterface(void* module);
};

// Loads name from the program folder with dlopen(RTLD_NOW); refuses any name
// that is not a bare file name.
IModuleLoader& SharedObjectLoader();

// A table of named entry points standing in for modules, for tests.
class StaticModuleLoader final : public IModuleLoader
{
public:
    // The module name with its "GetInterface" entry (null: it has none).
    void Add(const std::string& name, GetInterfaceFunction entry);
    // A further export of the module name.
    void AddExport(const std::string& name, const std::string& exportName, void* address);
    void* Load(const std::string& name) override;
    void* FindExport(void* module, const char* name) override;
    void Free(void* module) override;
    int LoadedCount() const { return loaded_; }

private:
    using Exports = std::map<std::string, void*>;
    std::map<std::string, Exports> modules_;
    int loaded_ = 0;
};

} // namespace Platform
