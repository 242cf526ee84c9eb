/*
 * Plays a replay file once and ends the program with a status. Update calls Play on the first
 * active frame only. Play loads the recording, starts a ReplayRun at the chosen level, plays it to
 * the given stop, prints a one-line summary and returns kReached, kNotReached or kUnreadable. If a
 * picture is asked for, it is drawn and saved after play; a failure there turns the status into
 * kUnreadable. Display draws the replayed run with CGSGame::DrawRun.
 */
#include "game/states/CGSReplay.h"

#include <cinttypes>
#include <cstdio>

#include "app/Screenshots.h"
#include "base/Log.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "game/Replay.h"
#include "game/ReplayRun.h"
#include "game/states/CGSGame.h"

namespace Pippet2
{

namespace
{

// The run's own end wins over the last level event, which wins over the step limit. A run at game
// over reports game over even if the limit was reached too.
const char* EndName(const ReplayResult& result, const PlayRun& run, std::uint64_t steps)
{
    if (run.GetEnd() == PlayRun::End::GameOver)
        return "game over";
    if (run.GetEnd() == PlayRun::End::Complete)
        return "run complete";
    if (result.lastEvent == kLevelCleared)
        return "level cleared";
    if (result.lastEvent == kLevelPlayerDied)
        return "player died";
    if (steps != 0 && result.frames >= steps)
        return "stopped";
    return "input ended";
}

} // namespace

CGSReplay::CGSReplay(Options options) : options_(std::move(options)) {}

CGSReplay::CGSReplay(const CGSReplay& other) : CorvantaState(other), options_(other.options_) {}

CGSReplay::~CGSReplay() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSReplay::Clone() const { return std::make_unique<CGSReplay>(*this); }

int CGSReplay::Play()
{
    Corvanta* app = App();
    if (!app)
        return kUnreadable;
    recording_ = std::make_unique<InputRecording>();
    if (!recording_->LoadFile(options_.replayFile))
    {
        std::fprintf(stderr, "corvanta: %s is not a replay file\n", options_.replayFile.c_str());
        return kUnreadable;
    }
    // An options level of 0 or below means the level the recording starts at.
    const std::int32_t level = options_.level > 0 ? options_.level : recording_->level;
    replay_ = std::make_unique<ReplayRun>(app->Context(), *recording_,
                                          [app](std::int32_t n) { return app->LevelPath(n); });
    // Begin fails when the level has no units; the message names the level file.
    if (!replay_->Begin(level))
    {
        std::fprintf(stderr, "corvanta: level %d has no units in %s\n", static_cast<int>(level),
                     app->LevelPath(level).c_str());
        return kUnreadable;
    }
    const ReplayResult result = replay_->Play(options_.until, options_.steps);
    const PlayRun& run = replay_->Run();
    std::printf("replay: %s at level %d after %" PRIu64 " updates, score %d, lives %d: %s\n", EndName(result, run, options_.steps),
                static_cast<int>(run.LevelNumber()), result.frames, static_cast<int>(result.score),
                static_cast<int>(run.Lives()), result.reachedExpected ? "as expected" : "NOT as expected");
    std::fflush(stdout);
    // The exit status is 0 when the replay reached what the recording expects, and 1 otherwise.
    return result.reachedExpected ? kReached : kNotReached;
}

void CGSReplay::Update(float)
{
    if (done_ || !IsActive())
        return;
    // Set before Play, so a later frame never plays the recording again.
    done_ = true;
    const int status = Play();
    Corvanta* app = App();
    if (app && replay_ && !options_.shotFile.empty())
    {
        Zubo::Gamebase::XRenderer* renderer = app->GetRenderer();
        // DrawFrame renders the run as it stands after play, and SaveScreenshot then writes that
        // frame to shotFile.
        if (!renderer || !app->DrawFrame() || !Zubo::Gamebase::SaveScreenshot(*renderer, options_.shotFile))
        {
            std::fprintf(stderr, "corvanta: the picture %s could not be made\n", options_.shotFile.c_str());
            RequestShutDown(kUnreadable);
            return;
        }
    }
    RequestShutDown(status);
}

void CGSReplay::Display(Zubo::Gamebase::XRenderer& renderer)
{
    if (App() && replay_)
        CGSGame::DrawRun(*App(), renderer, replay_->Run());
}

} // namespace Pippet2
