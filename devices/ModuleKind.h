#pragma once
// What a plug-in module says it is. Every module exports, beside
//     extern "C" void* GetInterface();
// a second function
//     extern "C" Zubo::Gamebase::ModuleKind GetModuleKind();
// answering the kind of interface GetInterface returns and the version of
// that interface the module was built against (the interface's kModuleKind).
// The application checks it before it converts the interface pointer, so a
// module named in the wrong place (an input module as the renderer, say) is
// refused instead of being called through the wrong interface.
#include <cstdint>

namespace Zubo::Gamebase
{

// Plain integers and no initialisers, so the record is a C type and crosses
// the C-linkage export unchanged. ModuleKind{} is {0, 0}: no kind.
struct ModuleKind
{
    enum : std::int32_t
    {
        Renderer = 1,
        Sound = 2,
        Music = 3,
        Input = 4
    };

    std::int32_t kind;
    std::int32_t version;
};

inline constexpr const char* kModuleKindExport = "GetModuleKind";
using GetModuleKindFunction = ModuleKind (*)();

// "renderer", "sound", "music", "input", or "unknown".
const char* ModuleKindName(std::int32_t kind);

} // namespace Zubo::Gamebase
