/*
 * Keeps every object one owner put into the loader's slots. Store puts the object's pointer into
 * the slot and keeps the object itself in entries_, together with its kind, index and name.
 * Release works from the back of entries_. It clears a slot only while that slot still holds the
 * entry's object, then pops the entry, which deletes the object. The destructor runs the same loop
 * with no loader.
 */
#include "devices/AssetSlots.h"

#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"

namespace Torvex::Asset
{

AssetSlots::~AssetSlots() { Release(nullptr); }

XAsset* AssetSlots::Store(IAssetLoader& loader, int kind, std::uint32_t index, std::unique_ptr<XAsset> object)
{
    // The name is looked up before the slot is touched, so an unknown asset leaves the loader
    // unchanged and the refused object is deleted when the parameter goes out of scope.
    const char* name = loader.GetAssetName(kind, index);
    if (!object || !name)
        return nullptr;
    XAsset* stored = object.get();
    loader.SetAssetData(kind, index, stored);
    entries_.push_back(Entry{kind, index, name, std::move(object)});
    return stored;
}

void AssetSlots::Release(IAssetLoader* loader)
{
    while (!entries_.empty())
    {
        Entry& entry = entries_.back();
        if (loader)
        {
            // The index is right unless the store changed since; the name
            // finds the slot then.
            std::int64_t index = entry.index;
            if (loader->GetAssetData(entry.kind, entry.index) != entry.object.get())
                index = loader->FindAsset(entry.kind, entry.name.c_str());
            // The slot is checked again, so a slot that now holds another owner's object keeps it.
            // FindAsset returning -1 skips the slot, and the entry is still popped.
            if (index >= 0 && loader->GetAssetData(entry.kind, static_cast<std::uint32_t>(index)) == entry.object.get())
                loader->SetAssetData(entry.kind, static_cast<std::uint32_t>(index), nullptr);
        }
        entries_.pop_back();
    }
}

bool AssetSlots::Owns(const XAsset* object) const
{
    for (const Entry& entry : entries_)
        if (entry.object.get() == object)
            return true;
    return false;
}

} // namespace Torvex::Asset
