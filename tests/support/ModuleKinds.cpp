/*
 * Gives named modules in a static module table a kind export, so that loading them through that
 * table reports a renderer, sound, music or input module. AddModuleKind picks one of four small
 * functions, each returning its interface's kModuleKind, and adds that function's address under
 * kModuleKindExport. AddStandardModuleKinds does the same for the usual module names.
 */
#include "support/ModuleKinds.h"

#include "devices/ModuleKind.h"
#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/XRenderer.h"
#include "devices/XSound.h"

namespace TestSupport
{

namespace
{

using Zubo::Gamebase::ModuleKind;

// Each has the shape of the kind export and returns its interface's own kModuleKind, so the values
// follow that constant rather than repeating it.
ModuleKind RendererKind() { return Zubo::Gamebase::XRenderer::kModuleKind; }
ModuleKind SoundKind() { return Zubo::Gamebase::XSound::kModuleKind; }
ModuleKind MusicKind() { return Zubo::Gamebase::XMusic::kModuleKind; }
ModuleKind InputKind() { return Zubo::Gamebase::XInput::kModuleKind; }

} // namespace

void AddModuleKind(Platform::StaticModuleLoader& loader, const std::string& module, std::int32_t kind)
{
    Zubo::Gamebase::GetModuleKindFunction function = nullptr;
    switch (kind)
    {
    case ModuleKind::Renderer:
        function = &RendererKind;
        break;
    case ModuleKind::Sound:
        function = &SoundKind;
        break;
    case ModuleKind::Music:
        function = &MusicKind;
        break;
    case ModuleKind::Input:
        function = &InputKind;
        break;
    default:
        // Any other kind number adds no export, so that module is left without a kind.
        return;
    }
    // The function pointer is stored as void*, the form in which the module table keeps exports.
    loader.AddExport(module, Zubo::Gamebase::kModuleKindExport, reinterpret_cast<void*>(function));
}

void AddStandardModuleKinds(Platform::StaticModuleLoader& loader)
{
    // All three renderer modules get the same renderer kind.
    for (const char* renderer : {"RendererGL.so", "RendererSDL.so", "RendererSoft.so"})
        AddModuleKind(loader, renderer, ModuleKind::Renderer);
    AddModuleKind(loader, "SoundSDL.so", ModuleKind::Sound);
    AddModuleKind(loader, "MusicOgg.so", ModuleKind::Music);
    AddModuleKind(loader, "InputSDL.so", ModuleKind::Input);
}

} // namespace TestSupport
