// Feeds arbitrary bytes to the asset store as a project, then builds every
// object the engine makes from definitions alone (animations advanced by
// times taken from the input, splines, tile sets, tables) and walks the
// store by index and by name. Files are looked up in a folder that does not
// exist, so no input reaches a file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "assets/XAssetAnimation.h"
#include "assets/XAssetLoader.h"
#include "assets/XAssetScript.h"
#include "assets/XAssetSpline.h"
#include "assets/XAssetTileset.h"
#include "assets/XAssetValueList.h"
#include "io/XMLElement.h"
#include "base/Log.h"
#include "FuzzSupport.h"

using namespace Torvex::Asset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    XAssetLoader loader;
    if (!loader.LoadProjectText(text, "/nonexistent-corvanta-fuzz"))
        return 0;

    AnimationTable animations;
    std::size_t seen = 0;
    for (int kind = 0; kind < AssetKindCount; ++kind)
    {
        const std::uint32_t count = loader.GetAssetCount(kind);
        (void)loader.GetAssetDefinition(kind, IAssetLoader::kGroupIndex);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const Zubo::Strings::XMLElement* definition = loader.GetAssetDefinition(kind, i);
            const char* name = loader.GetAssetName(kind, i);
            if (!definition || !name || loader.FindAsset(kind, name) != static_cast<std::int64_t>(i))
                __builtin_trap();
            seen += std::strlen(loader.GetAssetAttribute(kind, i, "File"));
            seen += loader.ResolveAssetFile(kind, i, "File").size();
            switch (kind)
            {
            case AssetAnimation:
                animations.Add(XAssetAnimation(*definition).Record());
                break;
            case AssetSpline:
                seen += XAssetSpline(*definition).Record().points.size();
                break;
            case AssetTileset:
                seen += XAssetTileset(*definition).Tiles().size();
                break;
            case AssetParameterTable:
                seen += XAssetValueList(*definition).Values().size();
                break;
            case AssetValueTable:
                seen += XAssetValueTable(*definition).Values().size();
                break;
            case AssetLayeredMap:
                seen += XAssetLayeredMap(*definition).DataFile().size();
                break;
            default:
                break;
            }
        }
    }
    // Every animation advanced by times from the input, huge and tiny ones
    // included: each call must come back promptly.
    for (std::size_t id = 0; id < animations.Size(); ++id)
    {
        AnimationPos position{static_cast<std::int32_t>(id), 0, 0.0f};
        for (std::size_t at = 0; at + sizeof(float) <= size && at < 64; at += sizeof(float))
        {
            float ms = 0.0f;
            std::memcpy(&ms, data + at, sizeof ms);
            seen += animations.Advance(ms, position).size();
        }
    }
    (void)seen;
    loader.Clear();
    return 0;
}
