#pragma once
// The lookups game code uses instead of the asset store: a section, a font,
// a sound or an animation by asset name, and the animations of the tile
// sets. Every lookup asks the environment for "AssetLoader" and never
// fails loudly: a missing store or name gives an empty section or null
// (logged), which the renderer and sound interfaces accept.
//
// Sections are looked up far more often than anything else (every tile of
// every frame), so found sections are remembered until the store reports a
// change (an object stored or taken back, a project loaded or cleared).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/SectionRecord.h"
#include "assets/XAssetAnimation.h"

namespace Zubo::Gamebase
{
class XFont;
class XSoundObject;
} // namespace Zubo::Gamebase

namespace Zubo
{
class IService;
}

namespace Torvex::Asset
{

class IAssetLoader;

class AssetLookup
{
public:
    // animations: the framework's table (null: none yet). Listens to the
    // environment to learn when "AssetLoader" comes and goes.
    explicit AssetLookup(const AnimationTable* animations = nullptr);
    ~AssetLookup();
    AssetLookup(const AssetLookup&) = delete;
    AssetLookup& operator=(const AssetLookup&) = delete;
    void SetAnimations(const AnimationTable* animations) { animations_ = animations; }

    // A copy of the section asset's record; an empty section (texture null,
    // size 0) when there is none.
    SectionRecord Section(const char* name);
    // The font asset's font; null when there is none.
    Zubo::Gamebase::XFont* Font(const char* name) const;
    // The sound asset's sound; null when there is none.
    Zubo::Gamebase::XSoundObject* Sound(const char* name) const;
    // {the animation's ID, 0, 0}; {0, 0, 0} when there is none.
    AnimationPos AnimationPosOf(const char* name) const;
    // The section of position's current frame; empty when out of range.
    SectionRecord SectionOfAnimation(const AnimationPos& position);
    // Moves position on; the section name of the frame reached.
    const std::string& AdvanceAnimation(float milliseconds, AnimationPos& position) const;

    // Every animated tile of every tile set starts its animation.
    void SetupTileAnimations() const;
    // Every animated tile moves on by milliseconds.
    void AdvanceTileAnimations(float milliseconds) const;

    // Forgets the remembered sections.
    void ForgetSections();

private:
    // The "AssetLoader" service, looked up again only after it changed.
    IAssetLoader* Loader() const;
    void OnEnvironment(int kind, const char* name, const char* message, Zubo::IService* service);

    // Found sections by name: open addressing over a power-of-two table,
    // keyed by a short hash of the name, so a hit costs one hash and one
    // comparison.
    struct CachedSection
    {
        std::uint64_t hash = 0;
        std::string name;
        const SectionRecord* record = nullptr; // null: free slot
    };
    const SectionRecord* FindCached(std::string_view name, std::uint64_t hash) const;
    void Remember(std::string_view name, std::uint64_t hash, const SectionRecord* record);

    const AnimationTable* animations_;
    mutable IAssetLoader* loader_ = nullptr;
    mutable bool loaderKnown_ = false;
    std::vector<CachedSection> sections_;
    std::size_t sectionCount_ = 0;
    const IAssetLoader* sectionsOf_ = nullptr;
    std::uint64_t sectionsChange_ = 0;
};

} // namespace Torvex::Asset
