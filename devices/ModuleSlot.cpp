/*
 * Loads a plug-in module only if it answers the expected kind and interface version.
 * LoadModuleOfKind clears both outputs first, loads the library and compares what GetModuleKind
 * reports with expected. Only then does it fetch the interface. On refusal, or when there is no
 * interface, the handle is freed and the outputs stay null.
 */
#include "devices/ModuleSlot.h"

#include "base/Log.h"
#include "platform/module.h"

namespace Zubo::Gamebase
{

const char* ModuleKindName(std::int32_t kind)
{
    switch (kind)
    {
    case ModuleKind::Renderer:
        return "renderer";
    case ModuleKind::Sound:
        return "sound";
    case ModuleKind::Music:
        return "music";
    case ModuleKind::Input:
        return "input";
    default:
        return "unknown";
    }
}

eModuleLoad LoadModuleOfKind(Platform::IModuleLoader& loader, const std::string& name, ModuleKind expected,
                             void*& module, void*& exported)
{
    module = nullptr;
    exported = nullptr;
    void* const handle = loader.Load(name);
    if (!handle)
        return eModuleLoad::Missing;

    const auto kindOf = reinterpret_cast<GetModuleKindFunction>(loader.FindExport(handle, kModuleKindExport));
    // A missing export counts as ModuleKind{}, {0, 0}, which matches no named kind.
    const ModuleKind said = kindOf ? kindOf() : ModuleKind{};
    if (said.kind != expected.kind || said.version != expected.version)
    {
        if (!kindOf)
            LogMessage("Framework: module %s does not say what kind of module it is, refused as the %s module",
                       name.c_str(), ModuleKindName(expected.kind));
        else
        {
            const char* kind = ModuleKindName(said.kind);
            LogMessage("Framework: module %s is %s %s module (interface version %d), refused as the %s module "
                       "(interface version %d)",
                       name.c_str(), kind[0] == 'i' || kind[0] == 'u' ? "an" : "a", kind, said.version,
                       ModuleKindName(expected.kind), expected.version);
        }
        loader.Free(handle);
        return eModuleLoad::Refused;
    }

    if (Platform::GetInterfaceFunction entry = loader.FindGetInterface(handle))
        exported = entry();
    // No GetInterface, or a null interface, reports Missing, not Refused, after freeing the
    // handle.
    if (!exported)
    {
        LogMessage("Framework: module %s gave no interface", name.c_str());
        loader.Free(handle);
        return eModuleLoad::Missing;
    }
    // The handle is handed out only on success; the caller then owns it.
    module = handle;
    return eModuleLoad::Loaded;
}

} // namespace Zubo::Gamebase
