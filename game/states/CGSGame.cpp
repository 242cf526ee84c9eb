/*
 * Plays a game of consecutive levels as a state. Enter builds a PlayRun and starts it at level 1,
 * Update advances it each frame and turns its end into a state change, and Display draws it
 * through the static DrawRun, which CGSReplay also uses. When the application has a record path,
 * MakeRun routes the run's input through an InputRecorder, and Exit saves that recorder to the
 * path. The options screen pushed on pause can pop back with kChangeParameter, which Resume turns
 * into a change of state.
 */
#include "game/states/CGSGame.h"

#include <algorithm>

#include "base/Log.h"
#include "base/TextFormat.h"
#include "devices/SectionRecord.h"
#include "devices/XInput.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "game/Level.h"
#include "game/PlayRun.h"
#include "game/Replay.h"
#include "game/Unit.h"
#include "platform/keys.h"

namespace Pippet2
{

using Zubo::Gamebase::XRenderer;

namespace
{

constexpr int kKeyD = 32;

} // namespace

CGSGame::CGSGame() = default;

CGSGame::CGSGame(const CGSGame& other) : CorvantaState(other)
{
    // A copy of a state that was never entered stays without a run.
    if (!other.run_)
        return;
    // A copy is not recorded: its run starts from the other's, not from a seed.
    MakeRun(false);
    if (run_)
        run_->CopyFrom(*other.run_);
}

CGSGame::~CGSGame() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSGame::Clone() const { return std::make_unique<CGSGame>(*this); }

void CGSGame::MakeRun(bool record)
{
    Corvanta* app = App();
    if (!app)
        return;
    IGameContext* context = &app->Context();
    // Recording needs a record path and happens at most once per state; the copy constructor's
    // MakeRun(false) never records.
    if (record && !app->RecordPath().empty() && !recorder_)
    {
        // Each recorded run starts from a seed of its own, stored with it.
        const auto seed = static_cast<std::uint32_t>(app->Random().Next()) + 1u;
        recorder_ = std::make_unique<InputRecorder>(app->Context(), 1, seed);
        // The run then reads its input through the recorder's context, so what the run sees is
        // what gets written.
        context = &recorder_->Context();
    }
    run_ = std::make_unique<PlayRun>(*context, [app](std::int32_t n) { return app->LevelPath(n); });
    run_->onLevelStarted = [app](bool boss) { app->PlayMusic(boss ? "boss" : "ingame"); };
    if (recorder_)
        run_->onEvent = [this](const LevelEvent& event) { recorder_->NoteEvent(event); };
}

void CGSGame::Enter()
{
    UseScreen("Screen.Game");
    MakeRun(true);
    if (run_)
        run_->Begin(1);
}

void CGSGame::Exit() { SaveRecording(); }

void CGSGame::SaveRecording()
{
    if (!recorder_ || !App())
        return;
    const std::string& path = App()->RecordPath();
    if (recorder_->Recording().SaveFile(path))
        Zubo::LogMessage("GSGame: the run is recorded in %s", path.c_str());
    else
        Zubo::LogError("GSGame: the run could not be recorded in %s", path.c_str());
    // Dropping the recorder makes any later call save nothing.
    recorder_.reset();
}

void CGSGame::Update(float seconds)
{
    if (!run_ || !IsActive())
        return;
    // A 0.25 s stall thus advances the level by 0.1 s only.
    seconds = std::min(seconds, kMaxFrameSeconds);
    // The recorder takes the frame's time before the run is updated with it.
    if (recorder_)
        recorder_->Frame(seconds);
    run_->Update(seconds);

    if (PausePressed())
        RequestPush("GSOptions", {{"InGame", "1"}});
    // Skipping a level is left out of recorded runs: a replay could not repeat it.
    const Zubo::Gamebase::XInput* input = Input();
    if (!recorder_ && input && input->IsShiftDown() && input->WasPressed(kKeyD))
        run_->SkipLevel();

    // Complete and GameOver each ask for a change; None keeps the run going.
    switch (run_->GetEnd())
    {
    case PlayRun::End::Complete:
        RequestChange("GSDone");
        break;
    case PlayRun::End::GameOver:
        RequestChange("GSMenu");
        break;
    case PlayRun::End::None:
        break;
    }
}

void CGSGame::Resume(const Zubo::Gamebase::StateParameters& parameters)
{
    // The options quit the run: the state named there takes this one's place.
    if (const auto it = parameters.find(kChangeParameter); it != parameters.end())
        RequestChange(it->second);
}

void CGSGame::Display(XRenderer& renderer)
{
    if (App() && run_)
        DrawRun(*App(), renderer, *run_);
}

void CGSGame::DrawRun(Corvanta& app, XRenderer& renderer, PlayRun& run)
{
    app.DrawBackground(renderer, "BG.1");
    run.GetLevel().Draw(renderer);

    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    // Diamond n is drawn 20x20 at x = 646 + 22(n-1): diamond 1 at 646, diamond 3 at 690.
    for (int n = 1; n <= PlayRun::kDiamondCount; ++n)
        if (run.HasDiamond(n))
        {
            const std::string name = Zubo::Strings::TextFormat("Diamond.%1%").Arg(n).Str();
            renderer.DrawSection(646 + 22 * (n - 1), 2, app.Section(name.c_str()), Zubo::Gamebase::kOpaqueWhite, 20,
                                 20);
        }

    // The bar is drawn only for a boss with positive full hit points, and its width is what
    // BossBarWidth gives for the full width of kBossBarWidth.
    if (run.Boss() && run.BossFullHitPoints() > 0)
    {
        renderer.SetBlendMode(Zubo::Gamebase::BlendMode::OpaqueTested);
        renderer.FillRect(5, 5, run.BossBarWidth(kBossBarWidth), 10, 0xFFFF0000u);
        // Back to alpha blending for the text that follows.
        renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    }

    // An empty text from the game's text table falls back to the built-in format.
    std::string scoreFormat = app.GameText("HUD.Score");
    if (scoreFormat.empty())
        scoreFormat = "Score: %01:9%";
    std::string livesFormat = app.GameText("HUD.Lives");
    if (livesFormat.empty())
        livesFormat = "Lives: %1%";
    Zubo::Gamebase::XFont* font = app.Font("Font");
    const std::string score = Zubo::Strings::TextFormat(scoreFormat.c_str()).Arg(run.Score()).Str();
    const std::string lives = Zubo::Strings::TextFormat(livesFormat.c_str()).Arg(run.Lives()).Str();
    renderer.DrawText(font, 2, 0, score.c_str(), Zubo::Gamebase::kOpaqueWhite);
    renderer.DrawText(font, 2, 575, lives.c_str(), Zubo::Gamebase::kOpaqueWhite);
}

} // namespace Pippet2
