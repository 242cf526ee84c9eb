// Frames of play drawn with the real content by the software renderer,
// compared with reference pictures: a level replayed to a fixed update the
// way "corvanta --replay" draws it, and the head-up display of a boss level.
#include <gtest/gtest.h>

#include "AppRig.h"
#include "devices/XRenderer.h"
#include "game/Level.h"
#include "game/PlayRun.h"
#include "game/Replay.h"
#include "game/ReplayRun.h"
#include "game/Unit.h"
#include "game/states/CGSGame.h"
#include "game/states/CGSReplay.h"

namespace
{

using namespace AppTest;
using namespace Pippet2;

TEST(PlayPicture, AReplayedLevelDrawnWithTheRealContent)
{
    AppRig rig;
    rig.WriteLevel(1, ShowLevel());
    const std::string replayFile = (rig.folder / "show.rpl").string();
    // The recording goes to a real file in the rig's folder because the replay state takes a path,
    // just as the program does when it is given one on the command line.
    ASSERT_TRUE(ShowRecording().SaveFile(replayFile));
    CGSReplay::Options options;
    options.replayFile = replayFile;
    // A fixed number of updates stops the replay at one exact moment, so the shot does not depend
    // on where or how the recording ends.
    options.steps = 190;
    options.shotFile = (rig.folder / "show.tga").string();
    rig.app->SetFirstState(std::make_unique<CGSReplay>(options));
    ASSERT_TRUE(rig.Start());
    // One frame is all the test drives: within it the replay state is expected to play the steps,
    // write the shot and ask the application to quit.
    rig.Frame();
    EXPECT_TRUE(rig.app->IsQuitting());
    EXPECT_EQ(rig.app->GetExitCode(), CGSReplay::kReached); // recorded without an outcome or a score
    const TestSupport::RgbPicture picture = TestSupport::ReadRgb(options.shotFile);
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(CompareWithGolden(picture, "PlayLevel"), 0);
}

TEST(PlayPicture, TheHeadUpDisplayOfABossLevel)
{
    AppRig rig;
    rig.WriteLevel(1, RoomLevel("0 100 520 0 0\n13 440 140 0 0\n1 600 520 0 0\n"));
    ASSERT_TRUE(rig.Start());
    InputRecording recording;
    // A hundred idle steps of the level's own step length let the units settle before anything is
    // drawn.
    for (int i = 0; i < 100; ++i)
        recording.Add(Level::kStepSeconds, 0);
    // The level paths come from the rig's application, so the replay reads the level file written
    // above.
    ReplayRun replay(rig.app->Context(), recording, [&rig](std::int32_t n) { return rig.app->LevelPath(n); });
    ASSERT_TRUE(replay.Begin(1));
    replay.Play();
    PlayRun& run = replay.Run();
    Level& level = run.GetLevel();
    // Diamonds and score go in as level events, not as setters on the run, so the display shows
    // what the run took in through its normal event path.
    for (const char* diamond : {"Diamond.1", "Diamond.3", "Diamond.7", "Diamond.9"})
        level.Emit(LevelEvent{kLevelBonusCollected, 0, diamond, nullptr});
    level.Emit(LevelEvent{kLevelScore, 12345, {}, nullptr});
    for (const auto& unit : level.Units())
        if (unit->type == kTypePumpkin)
            unit->hitPoints = 18;
    // With the pumpkin at 18 hit points the bar is partly full, and 474 is 18/30 of 790, which
    // fits the 30 full hit points and 790 width seen in the run tests; the width is checked before
    // the picture so a bar error shows up here first.
    ASSERT_EQ(run.BossBarWidth(CGSGame::kBossBarWidth), 474);

    Zubo::Gamebase::XRenderer* renderer = rig.app->GetRenderer();
    ASSERT_TRUE(renderer->BeginScene());
    renderer->BeginFrameState(1, 1);
    // The run is drawn straight through the game state's static draw call inside a scene opened by
    // hand, without pushing a game state.
    CGSGame::DrawRun(*rig.app, *renderer, run);
    renderer->EndScene();
    EXPECT_EQ(CompareWithGolden(rig.Picture(), "PlayBoss"), 0);
}

} // namespace
