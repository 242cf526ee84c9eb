#pragma once
// The framework's two passes over the asset store. LoadAssets runs once the
// project is read: it publishes the store as the service "AssetLoader",
// loads the text database named by the first "Textbase" asset and builds the
// objects the engine makes itself (splines, scripts, maps, animations,
// images marked "AsImage", sections of those images, tile sets, parameter
// and value tables). UnloadAssets deletes exactly those objects (sections
// before their images), withdraws the service and clears the store, so the
// store's "still allocated" report names only objects someone else failed
// to give back.
#include "assets/XAssetAnimation.h"
#include "devices/AssetSlots.h"

namespace Zubo::Database
{
class Database;
}

namespace Torvex::Asset
{

class XAssetLoader;

class AssetPasses
{
public:
    AssetPasses() = default;
    ~AssetPasses();
    AssetPasses(const AssetPasses&) = delete;
    AssetPasses& operator=(const AssetPasses&) = delete;

    // False when the service cannot be published. database may be null (no
    // text database is loaded then). Running it again first unloads what
    // the previous run built.
    bool LoadAssets(XAssetLoader& loader, Zubo::Database::Database* database);
    // Safe to call when nothing is loaded.
    void UnloadAssets();

    const AnimationTable& Animations() const { return animations_; }
    XAssetLoader* Loader() const { return loader_; }
    // How many objects the engine built and still owns.
    std::size_t BuiltCount() const { return slots_.Count(); }

private:
    void LoadTextbase(Zubo::Database::Database& database);
    void BuildImages();
    void BuildSections();

    XAssetLoader* loader_ = nullptr;
    AssetSlots slots_;
    AnimationTable animations_;
};

} // namespace Torvex::Asset
