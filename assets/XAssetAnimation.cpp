/*
 * Builds animation records from XML and plays them back by elapsed time. Each XAssetAnimation
 * parses its Frame children into a record. AnimationTable::Add copies the frames, precomputes the
 * cycle length and whether every frame is positive, and returns the index that becomes the
 * animation's ID. Advance walks a caller-held AnimationPos frame by frame and uses those
 * precomputed values to strip whole cycles from large times.
 */
#include "assets/XAssetAnimation.h"

#include <cmath>
#include <cstdint>

#include "io/XMLElement.h"
#include "base/Strings.h"

namespace Torvex::Asset
{

namespace
{
const std::string kNoName;
}

std::int32_t AnimationTable::Add(const AnimationRecord& record)
{
    Entry entry;
    entry.frames = record.frames;
    // A NaN length fails the > 0 test, so such an entry is not allPositive; an empty record never
    // is.
    entry.allPositive = !entry.frames.empty();
    for (const AnimationFrame& frame : entry.frames)
    {
        entry.cycle += frame.length;
        if (!(frame.length > 0.0f))
            entry.allPositive = false;
    }
    entries_.push_back(std::move(entry));
    return static_cast<std::int32_t>(entries_.size() - 1);
}

const std::vector<AnimationFrame>* AnimationTable::Frames(std::int32_t id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= entries_.size())
        return nullptr;
    return &entries_[static_cast<std::size_t>(id)].frames;
}

const std::string& AnimationTable::SectionOf(const AnimationPos& position) const
{
    const std::vector<AnimationFrame>* frames = Frames(position.id);
    if (!frames || position.frame < 0 || static_cast<std::size_t>(position.frame) >= frames->size())
        return kNoName;
    return (*frames)[static_cast<std::size_t>(position.frame)].section;
}

const std::string& AnimationTable::Advance(float ms, AnimationPos& position) const
{
    if (position.id < 0 || static_cast<std::size_t>(position.id) >= entries_.size())
        return kNoName;
    const Entry& entry = entries_[static_cast<std::size_t>(position.id)];
    const std::vector<AnimationFrame>& frames = entry.frames;
    if (frames.empty())
        return kNoName;
    const auto count = static_cast<std::int32_t>(frames.size());
    const bool valid = position.frame >= 0 && position.frame < count;
    // An out-of-range frame restarts at 0, while spent keeps its old value.
    if (valid)
    {
        const float held = frames[static_cast<std::size_t>(position.frame)].length;
        // Lengths 0 and -1 at a valid current frame return at once and leave spent untouched.
        if (held == 0.0f || held == -1.0f)
            return frames[static_cast<std::size_t>(position.frame)].section;
    }
    else
        position.frame = 0;
    if (!std::isfinite(ms))
        return frames[static_cast<std::size_t>(position.frame)].section;

    bool reduced = false;
    for (;;)
    {
        const AnimationFrame& current = frames[static_cast<std::size_t>(position.frame)];
        const float d = current.length;
        if (d <= 0.0f)
            return current.section;
        // Equal time stays in the frame: with length 100, spent 30 and ms 70, the frame is kept
        // with spent 100.
        if (!(d < position.spent + ms))
        {
            position.spent += ms;
            return current.section;
        }
        // ms loses only what was left of this frame; for example, length 100, spent 30 and ms 500
        // leave 430 for the next frame.
        ms -= d - position.spent;
        position.spent = 0.0f;
        position.frame = (position.frame + 1) % count;
        if (!(ms > 0.0f))
            return frames[static_cast<std::size_t>(position.frame)].section;
        // At the start of a frame with ms left: while ms exceeds a whole
        // cycle, the loop would only come round to this frame again with
        // ms less the cycle. Take those cycles off in one step.
        if (!reduced && entry.allPositive && ms > entry.cycle)
        {
            reduced = true;
            // fmod is exact: what is left is ms less a whole number of
            // cycles, in (0, cycle].
            double rest = std::fmod(static_cast<double>(ms), entry.cycle);
            // An exact multiple would leave 0 and stop one frame early; one full cycle reaches the
            // place a full walk would. With lengths 100 and 50 and 300 ms left at frame 0, fmod
            // gives 0 and rest becomes 150. The walk then ends on frame 1 with spent 50.
            if (rest <= 0.0)
                rest = entry.cycle;
            ms = static_cast<float>(rest);
        }
    }
}

XAssetAnimation::XAssetAnimation(const Zubo::Strings::XMLElement& definition)
{
    for (const Zubo::Strings::XMLElement* child : definition)
    {
        if (child->GetName() != "Frame")
            continue;
        AnimationFrame frame;
        frame.section = child->GetAttribute("Section");
        frame.length = static_cast<float>(Zubo::Strings::ParseDouble(child->GetAttribute("Length")));
        record_.frames.push_back(std::move(frame));
    }
}

void* XAssetAnimation::Get(const char* what)
{
    if (AssetPieceIs(what, "Animation"))
        return &record_;
    // The ID is carried in the pointer value itself, not pointed to.
    if (AssetPieceIs(what, "AnimationID"))
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(id_));
    return nullptr;
}

} // namespace Torvex::Asset
