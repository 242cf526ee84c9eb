#pragma once
// The asset store behind the service "AssetLoader". It reads an asset
// project (an XML file naming every image, section, animation, font, sound,
// table and GUI definition) and keeps, for every asset, a copy of its XML
// definition and one slot for the run-time object made from it. Assets are
// found by kind and by name or index; the assets of a kind are numbered
// 0, 1, 2 ... in byte-wise order of their names, not in file order.
//
// The store only stores: the engine's loading pass and the renderer and
// sound modules read definitions through this interface and put their own
// objects into the slots with SetAssetData. The interface lives beside the
// other module contracts so that modules can reach it.
//
// The operations below keep their order; it is part of the interface.
#include <cstdint>
#include <string>

#include "services/IService.h"

namespace Zubo::Strings
{
class XMLElement;
}

namespace Torvex::Asset
{

class XAsset;

// Asset kinds: the "Type" texts of the project's asset groups, in order.
enum eAssetKind : int
{
    AssetUnknown = 0,
    AssetImage = 1,          // "Image"
    AssetImageSection = 2,   // "ImageSection"
    AssetAnimation = 3,      // "Animation"
    AssetSound = 4,          // "Sound"
    AssetFont = 5,           // "Font"
    AssetTextbase = 6,       // "Textbase"
    AssetMesh = 7,           // "Mesh"
    AssetSpline = 8,         // "Spline"
    AssetGUIComponent = 9,   // "GUIComponent"
    AssetTileset = 10,       // "Tileset"
    AssetLayeredMap = 11,    // "Layered Map"
    AssetParameterTable = 12, // "ParameterTable"
    AssetValueTable = 13,    // "ValueTable"
    AssetScript = 14,        // "Script"
    AssetKindCount = 15
};

// The kind a group's "Type" text names (exact, case-sensitive); 0 for any
// other text.
int AssetKindOfType(const char* type);
// The "Type" text of a kind; "" for 0 and unknown kinds.
const char* AssetTypeOfKind(int kind);

class IAssetLoader : public Zubo::IService
{
public:
    static constexpr const char* kServiceName = "AssetLoader";
    // GetAssetDefinition's index for the kind's group element.
    static constexpr std::uint32_t kGroupIndex = 0xFFFFFFFFu;

    ~IAssetLoader() override;

    // The loader a service stands for, or null.
    static IAssetLoader* From(Zubo::IService* service);
    // The "AssetLoader" service of environment (null: none).
    static IAssetLoader* Find(Zubo::IEnvironment* environment);

    // Reads a project file into the store; a second project merges into the
    // first (same-named assets are replaced). False, store unchanged, for a
    // file that cannot be read or parsed or has no "AssetProject".
    virtual bool LoadProject(const char* path) = 0;
    // Deletes every definition and group element. Objects still stored are
    // reported ("Asset %s is still allocated!") and left to their owners.
    virtual void Clear() = 0;
    // Null for an unknown kind, index or name.
    virtual XAsset* GetAssetData(int kind, std::uint32_t index) const = 0;
    virtual XAsset* GetAssetData(int kind, const char* name) const = 0;
    virtual std::uint32_t GetAssetCount(int kind) const = 0;
    // The index-th asset's definition; kGroupIndex gives the kind's group
    // element (the first group of that kind in the project). Null for an
    // unknown kind or index.
    virtual Zubo::Strings::XMLElement* GetAssetDefinition(int kind, std::uint32_t index) const = 0;
    // Ignored for an unknown kind or index. The caller stays the owner.
    virtual void SetAssetData(int kind, std::uint32_t index, XAsset* data) = 0;
    // The decoded attribute in one buffer that the next call overwrites:
    // copy it at once. "" for an unknown kind or index or a missing
    // attribute. New code uses GetAssetAttributeString.
    virtual const char* GetAssetAttribute(int kind, std::uint32_t index, const char* attribute) = 0;

    // The same attribute as a string of the caller's own.
    virtual std::string GetAssetAttributeString(int kind, std::uint32_t index, const char* attribute) const = 0;
    // The index-th asset's name; null for an unknown kind or index.
    virtual const char* GetAssetName(int kind, std::uint32_t index) const = 0;
    // The index of the named asset, or -1.
    virtual std::int64_t FindAsset(int kind, const char* name) const = 0;
    // The file an attribute names, joined to the folder of the project that
    // defined the asset; "" when the attribute is missing or empty.
    virtual std::string ResolveAssetFile(int kind, std::uint32_t index, const char* attribute) const = 0;
    // Goes up whenever a definition or an object changes; caches of objects
    // compare it to know when to drop what they hold.
    virtual std::uint64_t GetChangeCount() const = 0;
};

} // namespace Torvex::Asset
