#pragma once
// Animations: a list of frames, each a section name shown for a number of
// milliseconds (0 or less holds the frame). The framework keeps every
// animation of the project in one table; an animation's ID is its place
// there. A running animation is an AnimationPos that AdvanceAnimation moves
// on by elapsed time.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/XAsset.h"

namespace Zubo::Strings
{
class XMLElement;
}

namespace Torvex::Asset
{

struct AnimationFrame
{
    std::string section; // name of an image-section asset
    float length = 0.0f; // milliseconds; 0 or less holds the frame
};

struct AnimationRecord
{
    std::uint8_t flags = 0;
    std::vector<AnimationFrame> frames;
};

// Where a running animation stands.
struct AnimationPos
{
    std::int32_t id = 0;    // place in the animation table
    std::int32_t frame = 0; // current frame
    float spent = 0.0f;     // milliseconds spent in the current frame
};

// The framework's animations by ID.
class AnimationTable
{
public:
    // Appends a copy of the frames; the result is the new animation's ID.
    std::int32_t Add(const AnimationRecord& record);
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }
    // Null for an unknown ID.
    const std::vector<AnimationFrame>* Frames(std::int32_t id) const;

    // Moves position on by milliseconds and returns the section name of the
    // frame it reaches ("" for an unknown animation or one without frames).
    // A frame is left only when the time in it exceeds its length (equal is
    // not enough); a frame of length 0 or less holds. After the last frame
    // comes the first. Any amount of time costs at most a few passes over
    // the frames: whole cycles are taken off at once. A time that is not a
    // finite number moves nothing.
    const std::string& Advance(float milliseconds, AnimationPos& position) const;
    // The section name of position's frame; "" when out of range.
    const std::string& SectionOf(const AnimationPos& position) const;

private:
    struct Entry
    {
        std::vector<AnimationFrame> frames;
        double cycle = 0.0;       // sum of the lengths
        bool allPositive = false; // every frame has a length above 0
    };
    std::vector<Entry> entries_;
};

class XAssetAnimation final : public XAsset
{
public:
    // Reads the "Frame" children ("Section", "Length"); other children are
    // ignored.
    explicit XAssetAnimation(const Zubo::Strings::XMLElement& definition);

    // "Animation": the record's address; "AnimationID": the ID itself.
    void* Get(const char* what) override;

    const AnimationRecord& Record() const { return record_; }
    std::int32_t ID() const { return id_; }
    void SetID(std::int32_t id) { id_ = id; }

private:
    AnimationRecord record_;
    std::int32_t id_ = 0;
};

} // namespace Torvex::Asset
