#pragma once
// Recording the player's input and playing it back. A run of a level is a
// function of the level file, the random seed and, for every update of the
// level, the frame time and the four keys held: a recording keeps exactly
// these, so playing it back repeats the run to the pixel.
//
// Replay file: chunks (u16 type, int32 length, data), little-endian.
//   1 header   uint32 version (1), int32 level number, uint32 random seed
//   2 input    runs of 9 bytes: uint32 count, float32 seconds, uint8 keys
//              (count updates in a row of that frame time with those keys;
//              bit n is PlayerAction n); several input chunks follow in order
//   3 outcome  int32 last level event (2 cleared, 3 died, 0 none), int32 score
// Unknown chunks are skipped; damaged files are refused whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameContext.h"

namespace Zubo::IO
{
class IIOStream;
}

namespace Pippet2
{

class Level;
struct LevelEvent;

struct InputRun
{
    std::uint32_t count = 0;
    float seconds = 0.0f;
    std::uint8_t keys = 0;
    bool operator==(const InputRun&) const = default;
};

class InputRecording
{
public:
    static constexpr std::uint32_t kVersion = 1;
    // Reading limits: 2^24 updates (over 90 hours at 50 a second); a frame
    // time must be above 0 and at most 1 s; keys use the four low bits.
    static constexpr std::uint64_t kMaxFrames = std::uint64_t{1} << 24;
    static constexpr float kMaxSeconds = 1.0f;
    static constexpr std::uint8_t kKeyMask = 0x0F;

    // One update of the level with that frame time and those keys.
    void Add(float seconds, std::uint8_t keys);
    void Clear();

    const std::vector<InputRun>& Runs() const { return runs_; }
    std::uint64_t FrameCount() const { return frames_; }

    bool Save(Zubo::IO::IIOStream& stream) const;
    // False (logged) for anything but a sound recording; this one is then empty.
    bool Load(Zubo::IO::IIOStream& stream);
    // Replaces the file in one step; false on any failure, the old file kept.
    bool SaveFile(const std::string& path) const;
    bool LoadFile(const std::string& path);

    std::int32_t level = 1;
    std::uint32_t seed = 1;
    // How the recorded run ended: the level event that ended it (2 or 3), or
    // 0 when the input ended first, and the score it made.
    std::int32_t outcome = 0;
    std::int32_t score = 0;

    bool operator==(const InputRecording&) const = default;

private:
    std::vector<InputRun> runs_;
    std::uint64_t frames_ = 0;
};

// The keys of the four player actions held in a context, one bit each.
std::uint8_t SampleKeys(IGameContext& context);

// A context that answers the player's keys from a latched set and hands
// everything else to another context. The level of a recorded or replayed run
// runs on it, so it sees exactly the recorded keys.
class LatchedInputContext final : public IGameContext
{
public:
    explicit LatchedInputContext(IGameContext& inner) : inner_(&inner) {}

    void SetKeys(std::uint8_t keys) { keys_ = keys; }
    std::uint8_t Keys() const { return keys_; }

    Torvex::Asset::SectionRecord Section(std::string_view name) override;
    AnimationPos Animation(std::string_view name) override;
    Torvex::Asset::SectionRecord SectionOfAnimation(const AnimationPos& position) override;
    void AdvanceAnimation(float milliseconds, AnimationPos& position) override;
    void PlaySound(std::string_view name) override;
    bool IsBindingDown(int action) override;
    Platform::IRandom& Random() override;
    void DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text) override;

private:
    IGameContext* inner_;
    std::uint8_t keys_ = 0;
};

// Records a live run: the owner gives its level the recorder's context, calls
// Frame before every update of the level and hands the level's events to
// NoteEvent. The recording starts by seeding the random source.
class InputRecorder
{
public:
    InputRecorder(IGameContext& live, std::int32_t levelNumber, std::uint32_t seed = 1);

    IGameContext& Context() { return latched_; }
    // Samples the live keys for the coming update of seconds.
    void Frame(float seconds);
    void NoteEvent(const LevelEvent& event);
    const InputRecording& Recording() const { return recording_; }

private:
    IGameContext* live_;
    LatchedInputContext latched_;
    InputRecording recording_;
};

struct ReplayResult
{
    // The level file loaded with units; without them nothing was played.
    bool loaded = false;
    // The run ended with the event asked for (or, when none was asked for,
    // the way the recorded run ended, with the same score).
    bool reachedExpected = false;
    std::int32_t lastEvent = 0; // 2 cleared, 3 died, 0 when the input ran out
    std::int32_t score = 0;
    std::uint64_t frames = 0;
};

// Plays a recording back on a level of its own, without window or sound.
class ReplaySession
{
public:
    // context supplies assets, sound and the random source; the keys come
    // from the recording.
    ReplaySession(IGameContext& context, const InputRecording& recording);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Loads the level file, seeds the random source and starts the level.
    bool Begin(Zubo::IO::IIOStream& levelFile);
    // One recorded update. False when the input is used up or the level
    // ended (cleared or died): the owner would load another level then.
    bool Step();
    // Steps until the end, or until the level event type untilEvent.
    ReplayResult Run(std::int32_t untilEvent = 0);

    Level& GetLevel() { return *level_; }
    const ReplayResult& Result() const { return result_; }
    // Called with every level event as it happens.
    std::function<void(const LevelEvent&)> onEvent;

private:
    void OnLevelEvent(const LevelEvent& event);

    const InputRecording* recording_;
    LatchedInputContext latched_;
    std::unique_ptr<Level> level_;
    ReplayResult result_;
    std::size_t run_ = 0;
    std::uint32_t inRun_ = 0;
    bool ended_ = false;
    std::int32_t untilEvent_ = 0;
};

// Loads the level file, plays the recording on it and reports the outcome.
ReplayResult RunReplay(IGameContext& context, Zubo::IO::IIOStream& levelFile, const InputRecording& recording,
                       std::int32_t untilEvent = 0);

} // namespace Pippet2
