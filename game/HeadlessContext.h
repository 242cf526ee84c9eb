#pragma once
// A game context without window, assets or sound: for runs of the simulation
// in tools, benchmarks and tests. Sections are empty (unless given a size),
// animations get stable ids by name and never change frame, sounds are only
// counted, and the player's keys are whatever was last set. It notes every
// name looked up, so a run can be checked against the list of asset names.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "game/AssetNames.h"
#include "game/GameContext.h"
#include "platform/random.h"

namespace Pippet2
{

class HeadlessContext : public IGameContext
{
public:
    explicit HeadlessContext(std::uint32_t seed = 1) : random_(seed) {}

    Torvex::Asset::SectionRecord Section(std::string_view name) override;
    AnimationPos Animation(std::string_view name) override;
    Torvex::Asset::SectionRecord SectionOfAnimation(const AnimationPos& position) override;
    void AdvanceAnimation(float milliseconds, AnimationPos& position) override;
    void PlaySound(std::string_view name) override;
    bool IsBindingDown(int action) override { return action >= 0 && action < 8 && (keys_ >> action & 1u) != 0; }
    Platform::IRandom& Random() override { return random_; }
    void DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text) override;

    // The held actions, one bit per PlayerAction.
    void SetKeys(std::uint8_t keys) { keys_ = keys; }
    std::uint8_t Keys() const { return keys_; }
    // Sections of that name report the size (bubbles size themselves by it).
    void SetSectionSize(const std::string& name, std::int32_t width, std::int32_t height);
    Platform::LcgRandom& Lcg() { return random_; }

    // How often each sound played.
    const std::map<std::string, int, std::less<>>& SoundsPlayed() const { return sounds_; }
    int SoundCount(std::string_view name) const;
    // Every (kind, name) looked up so far.
    const std::set<std::pair<AssetKind, std::string>>& LookedUp() const { return lookedUp_; }

private:
    void Note(AssetKind kind, std::string_view name);

    Platform::LcgRandom random_;
    std::uint8_t keys_ = 0;
    std::map<std::string, std::int32_t, std::less<>> animationIds_;
    std::map<std::string, std::pair<std::int32_t, std::int32_t>, std::less<>> sizes_;
    std::map<std::string, int, std::less<>> sounds_;
    std::set<std::pair<AssetKind, std::string>> lookedUp_;
};

} // namespace Pippet2
