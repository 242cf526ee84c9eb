/*
 * Answers every context call without assets. Each non-empty name is noted with its kind through
 * Note. A section has a size only when SetSectionSize gave it one. Animations get ids in the order
 * their names are first asked for. Sounds are only counted per name.
 */
#include "game/HeadlessContext.h"

#include "devices/SectionRecord.h"

namespace Pippet2
{

void HeadlessContext::Note(AssetKind kind, std::string_view name)
{
    // An empty name is never noted, though PlaySound still counts it under "".
    if (name.empty())
        return;
    auto key = std::make_pair(kind, std::string(name));
    if (!lookedUp_.contains(key))
        lookedUp_.insert(std::move(key));
}

Torvex::Asset::SectionRecord HeadlessContext::Section(std::string_view name)
{
    Note(AssetKind::Section, name);
    Torvex::Asset::SectionRecord section;
    if (const auto it = sizes_.find(name); it != sizes_.end())
    {
        section.width = it->second.first;
        section.height = it->second.second;
    }
    return section;
}

AnimationPos HeadlessContext::Animation(std::string_view name)
{
    Note(AssetKind::Animation, name);
    if (name.empty())
        return {};
    auto it = animationIds_.find(name);
    if (it == animationIds_.end())
    {
        // Ids start at 1, so 0 is left for the empty name's {} position. For example, "Walk" then
        // "Jump" get 1 and 2, and "Walk" asked again gets 1 again.
        const auto id = static_cast<std::int32_t>(animationIds_.size()) + 1;
        it = animationIds_.emplace(std::string(name), id).first;
    }
    return AnimationPos{it->second, 0, 0.0f};
}

Torvex::Asset::SectionRecord HeadlessContext::SectionOfAnimation(const AnimationPos&) { return {}; }

// Only the spent time grows, so the frame never moves and SectionOfAnimation's empty section holds
// for every position.
void HeadlessContext::AdvanceAnimation(float milliseconds, AnimationPos& position) { position.spent += milliseconds; }

void HeadlessContext::PlaySound(std::string_view name)
{
    Note(AssetKind::Sound, name);
    auto it = sounds_.find(name);
    if (it == sounds_.end())
        sounds_.emplace(std::string(name), 1);
    else
        ++it->second;
}

void HeadlessContext::DrawTextCentered(Zubo::Gamebase::XRenderer&, int, int, std::string_view)
{
    // Only the font's use is noted; position and text are dropped.
    Note(AssetKind::Font, "Game");
}

void HeadlessContext::SetSectionSize(const std::string& name, std::int32_t width, std::int32_t height)
{
    // A later call for the same name replaces the earlier size.
    sizes_[name] = {width, height};
}

int HeadlessContext::SoundCount(std::string_view name) const
{
    const auto it = sounds_.find(name);
    return it == sounds_.end() ? 0 : it->second;
}

} // namespace Pippet2
