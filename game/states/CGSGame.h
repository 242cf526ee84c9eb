#pragma once
// The play state ("GSGame"): a run of the game level after level, drawn
// with the background, the map, the units and the head-up display (score,
// lives, diamonds, the boss's bar). Escape (or a controller's Start button)
// opens the options over it, which
// holds the run still until they close; Shift+D skips a level. The run ends
// at the end screen after the last level or back in the main menu when the
// last life is lost. With a record path set, the run's input is written to
// a replay file when the run ends.
#include <memory>

#include "game/states/CorvantaState.h"

namespace Pippet2
{

class Corvanta;
class InputRecorder;
class PlayRun;

class CGSGame final : public CorvantaState
{
public:
    static constexpr const char* kName = "GSGame";
    // The options ask for this change when they quit the run.
    static constexpr const char* kChangeParameter = "ChangeTo";
    // A longer frame (a stall) runs the level for this long only.
    static constexpr float kMaxFrameSeconds = 0.1f;
    // The boss's bar: at (5, 5), 790 pixels for full hit points, 10 high.
    static constexpr int kBossBarWidth = 790;

    CGSGame();
    CGSGame(const CGSGame& other);
    ~CGSGame() override;

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Enter() override;
    void Exit() override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
    void Update(float seconds) override;
    void Resume(const Zubo::Gamebase::StateParameters& parameters) override;

    // Null until the state is entered (or without an application).
    PlayRun* Run() const { return run_.get(); }

    // Background, map, units and head-up display of a run.
    static void DrawRun(Corvanta& app, Zubo::Gamebase::XRenderer& renderer, PlayRun& run);

private:
    void MakeRun(bool record);
    void SaveRecording();

    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<PlayRun> run_;
};

} // namespace Pippet2
