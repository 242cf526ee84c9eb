#pragma once
// The objects one owner stored in the asset loader's slots: the engine's
// loading pass, a renderer module or a sound module each keep one. Release
// gives every slot back (set to 0 where it still holds the owner's object)
// and deletes the objects, newest first, so objects that refer to earlier
// ones (sections to their images) go before them. An object whose slot was
// taken over meanwhile (a project loaded again over it) is still deleted
// here: it belongs to this owner whatever the slot holds now.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/XAsset.h"

namespace Torvex::Asset
{

class IAssetLoader;

class AssetSlots
{
public:
    AssetSlots() = default;
    // Deletes what is left without touching any loader: call Release first.
    ~AssetSlots();
    AssetSlots(const AssetSlots&) = delete;
    AssetSlots& operator=(const AssetSlots&) = delete;

    // Stores object as the data of the index-th asset of kind and keeps it.
    // Returns the object (null when object was null or the asset does not
    // exist; the object is then deleted).
    XAsset* Store(IAssetLoader& loader, int kind, std::uint32_t index, std::unique_ptr<XAsset> object);
    // Clears this owner's slots in loader (null: only deletes) and deletes
    // every object.
    void Release(IAssetLoader* loader);

    std::size_t Count() const { return entries_.size(); }
    bool Owns(const XAsset* object) const;

private:
    struct Entry
    {
        int kind = 0;
        std::uint32_t index = 0;
        std::string name;
        std::unique_ptr<XAsset> object;
    };
    std::vector<Entry> entries_;
};

} // namespace Torvex::Asset
