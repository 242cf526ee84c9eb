/*
 * Replays a recording through a full PlayRun, so the run changes levels, loses lives and ends as
 * the live game did. Play sets the keys of the latched context under the run before each update.
 * The run's onEvent hook notes a cleared or died event. Each update is split into UpdateLevel and
 * ApplyLevelChange, so a target can be checked on either side of the level change.
 */
#include "game/ReplayRun.h"

#include <vector>

#include "game/Level.h"
#include "platform/random.h"

namespace Pippet2
{

std::int32_t ReplayRun::ParseUntil(std::string_view text)
{
    // Each target can be given by name or by its number; anything else gives -1.
    static constexpr struct
    {
        std::string_view name;
        std::int32_t until;
    } kNames[] = {
        {"cleared", kUntilCleared}, {"2", kUntilCleared},   {"died", kUntilDied},         {"3", kUntilDied},
        {"gameover", kUntilGameOver}, {"6", kUntilGameOver}, {"complete", kUntilComplete}, {"7", kUntilComplete},
    };
    for (const auto& entry : kNames)
        if (entry.name == text)
            return entry.until;
    return -1;
}

ReplayRun::ReplayRun(IGameContext& context, const InputRecording& recording, PlayRun::LevelPath path)
    : recording_(recording), latched_(context), run_(latched_, std::move(path))
{
    run_.onEvent = [this](const LevelEvent& event) {
        if (event.type == kLevelCleared || event.type == kLevelPlayerDied)
            lastEvent_ = event.type;
    };
}

ReplayRun::~ReplayRun() = default;

bool ReplayRun::Begin(std::int32_t level)
{
    latched_.Random().Seed(recording_.seed);
    // Zeroed so the level started in run_.Begin sees no key held.
    latched_.SetKeys(0);
    result_ = ReplayResult{};
    lastEvent_ = 0;
    run_.Begin(level);
    // An empty unit list counts as a failed load, and Play then returns at once.
    result_.loaded = !run_.GetLevel().Units().empty();
    return result_.loaded;
}

bool ReplayRun::Reached(std::int32_t until) const
{
    switch (until)
    {
    case kUntilCleared:
    case kUntilDied:
        return lastEvent_ == until;
    case kUntilGameOver:
        return run_.GetEnd() == PlayRun::End::GameOver;
    case kUntilComplete:
        return run_.GetEnd() == PlayRun::End::Complete;
    default:
        return false;
    }
}

ReplayResult ReplayRun::Play(std::int32_t until, std::uint64_t maxSteps)
{
    if (!result_.loaded)
        return result_;
    const auto stopped = [&] {
        return run_.GetEnd() != PlayRun::End::None || (maxSteps != 0 && result_.frames >= maxSteps);
    };
    const std::vector<InputRun>& runs = recording_.Runs();
    std::size_t next = 0;
    std::uint32_t usedOfNext = 0;
    while (next < runs.size() && !stopped())
    {
        const InputRun& input = runs[next];
        // A run's frames are used one per pass; a run with count 0 is skipped without an update.
        if (usedOfNext >= input.count)
        {
            ++next;
            usedOfNext = 0;
            continue;
        }
        ++usedOfNext;
        latched_.SetKeys(input.keys);
        // Reset each frame so result_.lastEvent takes only an event raised by this update.
        lastEvent_ = 0;
        run_.UpdateLevel(input.seconds);
        ++result_.frames;
        if (lastEvent_ != 0)
            result_.lastEvent = lastEvent_;
        result_.score = run_.Score();
        // Stopped before the level changes, so the level is as the event left it.
        if (until != kUntilEnd && Reached(until))
        {
            result_.reachedExpected = true;
            return result_;
        }
        // Game over and completion are set only by the level change, so the second check catches
        // them.
        run_.ApplyLevelChange();
        if (until != kUntilEnd && Reached(until))
        {
            result_.reachedExpected = true;
            return result_;
        }
    }
    // Stopped by the step limit before the run ended: it went where it was asked to.
    const bool stoppedAtLimit = maxSteps != 0 && result_.frames >= maxSteps && run_.GetEnd() == PlayRun::End::None;
    // Without the step limit, the run must have ended with the recording's last event and score.
    if (until == kUntilEnd)
        result_.reachedExpected = stoppedAtLimit ||
                                  (result_.lastEvent == recording_.outcome && result_.score == recording_.score);
    return result_;
}

} // namespace Pippet2
