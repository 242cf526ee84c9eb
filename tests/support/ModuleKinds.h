#pragma once
// Stand-in plug-in modules in a static module table say what they are, as
// real modules do through their kind export, so the frame accepts them.
#include <cstdint>
#include <string>

#include "platform/module.h"

namespace TestSupport
{

// Gives module the kind export of a renderer, sound, music or input module
// (Zubo::Gamebase::ModuleKind's numbers), at the interface's version.
void AddModuleKind(Platform::StaticModuleLoader& loader, const std::string& module, std::int32_t kind);

// The kinds of the frame's usual module names: the three renderers,
// SoundSDL.so, MusicOgg.so and InputSDL.so.
void AddStandardModuleKinds(Platform::StaticModuleLoader& loader);

} // namespace TestSupport
