/*
 * Maps asset kinds to their group "Type" texts through kTypes, which is indexed by kind. Also
 * compares name pieces without regard to case, and finds the loader among an environment's
 * services with a dynamic_cast.
 */
#include "devices/IAssetLoader.h"

#include <cstring>

#include "devices/XAsset.h"

namespace Torvex::Asset
{

namespace
{

// Must stay in eAssetKind order. Entry 0 is never matched, because AssetKindOfType starts at kind
// 1.
constexpr const char* kTypes[AssetKindCount] = {"",
                                                "Image",
                                                "ImageSection",
                                                "Animation",
                                                "Sound",
                                                "Font",
                                                "Textbase",
                                                "Mesh",
                                                "Spline",
                                                "GUIComponent",
                                                "Tileset",
                                                "Layered Map",
                                                "ParameterTable",
                                                "ValueTable",
                                                "Script"};

// Folds only ASCII capitals; every other byte compares as it is.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

// Defined here so the interfaces' type information lives in the engine
// library, which every module links against.
XAsset::~XAsset() = default;
IAssetLoader::~IAssetLoader() = default;

// Whole-string equality ignoring case. The loop stops at the first end, and the strings are equal
// only if both ended there. "Image" against "image" is true; "Image" against "ImageSection" is
// false. A null argument gives false.
bool AssetPieceIs(const char* what, const char* piece)
{
    if (!what || !piece)
        return false;
    for (; *what && *piece; ++what, ++piece)
        if (Lower(*what) != Lower(*piece))
            return false;
    return *what == *piece;
}

// Case-sensitive, unlike AssetPieceIs: "image" gives AssetUnknown.
int AssetKindOfType(const char* type)
{
    if (!type)
        return AssetUnknown;
    for (int kind = 1; kind < AssetKindCount; ++kind)
        if (std::strcmp(type, kTypes[kind]) == 0)
            return kind;
    return AssetUnknown;
}

const char* AssetTypeOfKind(int kind) { return kind > 0 && kind < AssetKindCount ? kTypes[kind] : ""; }

// A null service gives null, as does a service of another type.
IAssetLoader* IAssetLoader::From(Zubo::IService* service) { return dynamic_cast<IAssetLoader*>(service); }

IAssetLoader* IAssetLoader::Find(Zubo::IEnvironment* environment)
{
    return environment ? From(environment->GetService(kServiceName)) : nullptr;
}

} // namespace Torvex::Asset
