/*
 * Answers asset lookups by name from the "AssetLoader" service. The service is found once and
 * looked up again only after an environment event naming it. Sections are also remembered, as
 * pointers to the store's records, in an open-addressing hash table. That table is dropped
 * whenever the loader object or its change count differs from the one it was filled from. Fonts,
 * sounds and animations are asked of the loader on every call, and the tile-set helpers walk every
 * tileset asset.
 */
#include "assets/AssetLookup.h"

#include "assets/XAssetTileset.h"
#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"
#include "base/Log.h"

namespace Torvex::Asset
{

namespace
{

// Each byte is XORed into the hash, which is then multiplied by a fixed constant, so equal names
// always give equal hashes. The table uses only the low bits.
std::uint64_t NameHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// A null loader visits nothing, and entries in the tileset list that are not XAssetTileset are
// skipped.
template <class Visit> void ForEachTileset(IAssetLoader* loader, Visit&& visit)
{
    if (!loader)
        return;
    const std::uint32_t count = loader->GetAssetCount(AssetTileset);
    for (std::uint32_t i = 0; i < count; ++i)
        if (auto* tiles = dynamic_cast<XAssetTileset*>(loader->GetAssetData(AssetTileset, i)))
            visit(*tiles);
}

} // namespace

AssetLookup::AssetLookup(const AnimationTable* animations) : animations_(animations)
{
    // The destructor removes a listener built the same way.
    Zubo::GetEnvironment()->AddListener(
        Zubo::MakeDelegate<void(int, const char*, const char*, Zubo::IService*)>(this, &AssetLookup::OnEnvironment));
}

AssetLookup::~AssetLookup()
{
    Zubo::GetEnvironment()->RemoveListener(
        Zubo::MakeDelegate<void(int, const char*, const char*, Zubo::IService*)>(this, &AssetLookup::OnEnvironment));
}

void AssetLookup::OnEnvironment(int kind, const char* name, const char*, Zubo::IService*)
{
    // Events of kind 1 or 2 for the loader's service name only mark the stored pointer stale; the
    // new lookup waits for the next Loader call.
    if ((kind == 1 || kind == 2) && name && std::string_view(name) == IAssetLoader::kServiceName)
        loaderKnown_ = false;
}

IAssetLoader* AssetLookup::Loader() const
{
    if (!loaderKnown_)
    {
        // A null result is kept too, so a missing loader is not searched for again until an event
        // arrives.
        loader_ = IAssetLoader::Find(Zubo::GetEnvironment());
        loaderKnown_ = true;
    }
    return loader_;
}

void AssetLookup::ForgetSections()
{
    sections_.clear();
    sectionCount_ = 0;
}

const SectionRecord* AssetLookup::FindCached(std::string_view name, std::uint64_t hash) const
{
    if (sections_.empty())
        return nullptr;
    const std::size_t mask = sections_.size() - 1;
    // Linear probing from hash & mask. With 64 slots, a hash of 200 starts at slot 8, then tries
    // 9, 10 and so on, wrapping after 63. The table is never more than half full, so for an absent
    // name the search ends at a free slot.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const CachedSection& slot = sections_[i];
        if (!slot.record)
            return nullptr;
        if (slot.hash == hash && slot.name == name)
            return slot.record;
    }
}

void AssetLookup::Remember(std::string_view name, std::uint64_t hash, const SectionRecord* record)
{
    // At most half full, so every probe ends at a free slot soon.
    if ((sectionCount_ + 1) * 2 > sections_.size())
    {
        std::vector<CachedSection> old = std::move(sections_);
        sections_.assign(old.empty() ? 64 : old.size() * 2, CachedSection{});
        sectionCount_ = 0;
        for (CachedSection& entry : old)
            if (entry.record)
                Remember(entry.name, entry.hash, entry.record);
    }
    const std::size_t mask = sections_.size() - 1;
    std::size_t i = hash & mask;
    // No check for an equal name, since Section calls this only after a miss.
    while (sections_[i].record)
        i = (i + 1) & mask;
    sections_[i] = CachedSection{hash, std::string(name), record};
    ++sectionCount_;
}

SectionRecord AssetLookup::Section(const char* name)
{
    IAssetLoader* loader = Loader();
    if (!loader)
        return {};
    // A null name is cached under the empty key, while the loader still receives the null pointer.
    const std::string_view key = name ? name : "";
    // Records are held as pointers into the store, so a different loader or any reported change
    // discards them all before the lookup.
    if (loader != sectionsOf_ || loader->GetChangeCount() != sectionsChange_)
    {
        ForgetSections();
        sectionsOf_ = loader;
        sectionsChange_ = loader->GetChangeCount();
    }
    const std::uint64_t hash = NameHash(key);
    if (const SectionRecord* cached = FindCached(key, hash))
        return *cached;
    XAsset* asset = loader->GetAssetData(AssetImageSection, name);
    const auto* record = asset ? static_cast<const SectionRecord*>(asset->Get("Section")) : nullptr;
    // Misses are not remembered: an unknown name asks the loader and logs again on every call.
    if (!record)
    {
        Zubo::LogMessage("XFrameApp::Section Section (%s) not found", name ? name : "");
        return {};
    }
    Remember(key, hash, record);
    return *record;
}

Zubo::Gamebase::XFont* AssetLookup::Font(const char* name) const
{
    IAssetLoader* loader = Loader();
    if (!loader)
    {
        Zubo::LogMessage("XFrameApp::Font No AssetLoader found");
        return nullptr;
    }
    // Not cached; every call asks the loader.
    XAsset* asset = loader->GetAssetData(AssetFont, name);
    auto* font = asset ? static_cast<Zubo::Gamebase::XFont*>(asset->Get("Font")) : nullptr;
    if (!font)
        Zubo::LogMessage("XFrameApp::Font Font %s not found", name ? name : "");
    return font;
}

Zubo::Gamebase::XSoundObject* AssetLookup::Sound(const char* name) const
{
    IAssetLoader* loader = Loader();
    if (!loader)
    {
        Zubo::LogMessage("XFrameApp::Sound No AssetLoader found");
        return nullptr;
    }
    XAsset* asset = loader->GetAssetData(AssetSound, name);
    auto* sound = asset ? static_cast<Zubo::Gamebase::XSoundObject*>(asset->Get("Sound")) : nullptr;
    if (!sound)
        Zubo::LogMessage("XFrameApp::Sound Sound %s not found", name ? name : "");
    return sound;
}

AnimationPos AssetLookup::AnimationPosOf(const char* name) const
{
    IAssetLoader* loader = Loader();
    if (!loader)
    {
        Zubo::LogError("CXFrameApp2d::AnimationPos Missing AssetLoader Service");
        return {};
    }
    // An asset of another type counts as not found.
    auto* animation = dynamic_cast<XAssetAnimation*>(loader->GetAssetData(AssetAnimation, name));
    if (!animation)
    {
        Zubo::LogError("CXFrameApp2d::AnimationPos Animation %s not found", name ? name : "");
        return {};
    }
    return AnimationPos{animation->ID(), 0, 0.0f};
}

SectionRecord AssetLookup::SectionOfAnimation(const AnimationPos& position)
{
    if (!animations_)
        return {};
    const std::string& name = animations_->SectionOf(position);
    // An empty section name gives an empty section without a lookup or a log entry.
    return name.empty() ? SectionRecord{} : Section(name.c_str());
}

const std::string& AssetLookup::AdvanceAnimation(float milliseconds, AnimationPos& position) const
{
    // Static, so the reference returned without an animation table stays valid.
    static const std::string kNone;
    return animations_ ? animations_->Advance(milliseconds, position) : kNone;
}

void AssetLookup::SetupTileAnimations() const
{
    // Tiles without an animation name keep their position, and an unknown name sets the empty
    // position.
    ForEachTileset(Loader(), [this](XAssetTileset& tiles) {
        for (TileRecord& tile : tiles.Tiles())
            if (!tile.animation.empty())
                tile.position = AnimationPosOf(tile.animation.c_str());
    });
}

void AssetLookup::AdvanceTileAnimations(float milliseconds) const
{
    // Without a table the tiles stay where they are. The section names that Advance returns are
    // not used here.
    if (!animations_)
        return;
    ForEachTileset(Loader(), [this, milliseconds](XAssetTileset& tiles) {
        for (TileRecord& tile : tiles.Tiles())
            if (!tile.animation.empty())
                animations_->Advance(milliseconds, tile.position);
    });
}

} // namespace Torvex::Asset
