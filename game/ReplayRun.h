#pragma once
// Plays a recorded run back through the play state's own PlayRun: the level
// sees the recorded keys and frame times, and the run moves on to the next
// level or tries the level again exactly as the live game did. It stops at
// the end of the input, at the end of the run, at an event asked for, or
// after a number of updates.
#include <cstdint>
#include <memory>
#include <string_view>

#include "game/PlayRun.h"
#include "game/Replay.h"

namespace Pippet2
{

class ReplayRun
{
public:
    // What a replay may be played until.
    enum Until : std::int32_t
    {
        kUntilEnd = 0,       // the input runs out: the run ends as recorded
        kUntilCleared = 2,   // a level is cleared
        kUntilDied = 3,      // a life is lost
        kUntilGameOver = 6,  // the last life is lost
        kUntilComplete = 7,  // the level after the last has no units
    };

    // "cleared", "died", "gameover", "complete" or the number; -1 for
    // anything else.
    static std::int32_t ParseUntil(std::string_view text);

    ReplayRun(IGameContext& context, const InputRecording& recording, PlayRun::LevelPath path = {});
    ~ReplayRun();
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    // Seeds the random source as recorded and begins the run at level.
    // False when that level has no units (nothing can be played).
    bool Begin(std::int32_t level);
    // Plays the recording until the end, the event until, or maxSteps
    // updates (0: no limit).
    ReplayResult Play(std::int32_t until = kUntilEnd, std::uint64_t maxSteps = 0);

    PlayRun& Run() { return run_; }
    const ReplayResult& Result() const { return result_; }

private:
    bool Reached(std::int32_t until) const;

    const InputRecording& recording_;
    LatchedInputContext latched_;
    PlayRun run_;
    ReplayResult result_;
    std::int32_t lastEvent_ = 0;
};

} // namespace Pippet2
