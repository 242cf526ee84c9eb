#include "assets/AssetLookup.h"

#include "assets/XAssetTileset.h"
#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"
#include "services/Log.h"

namespace Torvex::Asset
{

namespace
{

IAssetLoader* Loader() { return IAssetLoader::Find(Zubo::GetEnvironment()); }

template <class Visit> void ForEachTileset(Visit&& visit)
{
    IAssetLoader* loader = Loader();
    if (!loader)
        return;
    const std::uint32_t count = loader->GetAssetCount(AssetTileset);
    for (std::uint32_t i = 0; i < count; ++i)
        if (auto* tiles = dynamic_cast<XAssetTileset*>(loader->GetAssetData(AssetTileset, i)))
            visit(*tiles);
}

} // namespace

SectionRecord AssetLookup::Section(const char* name)
{
    IAssetLoader* loader = Loader();
    if (!loader)
        return {};
    const std::string_view key = name ? name : "";
    if (loader != sectionsOf_ || loader->GetChangeCount() != sectionsChange_)
    {
        sections_.clear();
        sectionsOf_ = loader;
        sectionsChange_ = loader->GetChangeCount();
    }
    if (const auto found = sections_.find(key); found != sections_.end())
        return *found->second;
    XAsset* asset = loader->GetAssetData(AssetImageSection, name);
    const auto* record = asset ? static_cast<const SectionRecord*>(asset->Get("Section")) : nullptr;
    if (!record)
    {
        Zubo::LogMessage("XFrameApp::Section Section (%s) not found", name ? name : "");
        return {};
    }
    sections_.emplace(key, record);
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
    return name.empty() ? SectionRecord{} : Section(name.c_str());
}

const std::string& AssetLookup::AdvanceAnimation(float milliseconds, AnimationPos& position) const
{
    static const std::string kNone;
    return animations_ ? animations_->Advance(milliseconds, position) : kNone;
}

void AssetLookup::SetupTileAnimations() const
{
    ForEachTileset([this](XAssetTileset& tiles) {
        for (TileRecord& tile : tiles.Tiles())
            if (!tile.animation.empty())
                tile.position = AnimationPosOf(tile.animation.c_str());
    });
}

void AssetLookup::AdvanceTileAnimations(float milliseconds) const
{
    if (!animations_)
        return;
    ForEachTileset([this, milliseconds](XAssetTileset& tiles) {
        for (TileRecord& tile : tiles.Tiles())
            if (!tile.animation.empty())
                animations_->Advance(milliseconds, tile.position);
    });
}

} // namespace Torvex::Asset
