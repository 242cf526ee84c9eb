/*
 * Drives the application's main loop through FrameRig's fake clock, message pump, input and
 * renderer plug-ins. Each test hands Run a callback called during the loop with a pass number. The
 * callback advances the clock, queues window messages or input, and reads counters such as ticks,
 * frameTimes and the journals. The tests check fixed ticks at 20 a second, pausing while the
 * window is inactive or the console is open, the exit status, the shutdown order, frame pacing and
 * screenshot numbering. LoopRig's start-up pushes one recording state whose journal shows its
 * ticks, drawing and focus changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "FrameTestSupport.h"
#include "StateTestSupport.h"
#include "app/PendingStates.h"
#include "image/ImageFormatManager.h"
#include "platform/keys.h"
#include "services/EventQueue.h"
#include "support/LogCapture.h"

namespace
{

using namespace FrameTest;
using Platform::Msg;

// A rig whose start-up loads the fake plug-ins and pushes one recording state.
struct LoopRig : FrameRig
{
    LoopRig()
    {
        // Devices start first; if they fail, the start-up fails before any state is pushed.
        app->onInit = [this](TestApp& a)
        {
            if (!a.InitDevices())
                return false;
            auto state = std::make_unique<StateTest::RecordingState>("A", &states);
            stateA = state.get();
            a.States().PushState(std::move(state));
            return true;
        };
    }

    // States write into the journal until they are destroyed with the application.
    ~LoopRig() { app.reset(); }

    StateTest::Journal states;
    StateTest::RecordingState* stateA = nullptr;
    TestSupport::LogCapture log;
};

TEST(MainLoop, FixedTicksFollowTheClockAndALongPauseCountsAsNothing)
{
    LoopRig rig;
    const int status = rig.Run(
        [&](FrameRig& r, int)
        {
            const int frame = r.app->FramesRun();
            // Ten frames of 0.1001 s make 1.001 s, which is 20 ticks at 0.05 s with 0.001 s
            // carried over.
            if (frame < 10)
                r.clock.Advance(0.1001); // two ticks a frame, a little time left over
            else if (frame == 10)
                r.clock.Advance(12.0); // a debugger stop
            else
                r.pump.Queue(r.Window(), Msg::Close);
        });

    EXPECT_EQ(status, 0);
    ASSERT_GE(rig.app->frameTimes.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(rig.app->frameTimes[i], 0.1001f, 1e-5f) << "frame " << i;
    EXPECT_EQ(rig.app->frameTimes[10], 0.0f) << "a frame above 10 s counts as 0";
    // 20 ticks for the first second, then the 12 s are cut to 25 ticks.
    EXPECT_EQ(rig.app->ticks, 20 + 25);
    EXPECT_EQ(std::count(rig.states.begin(), rig.states.end(), "A.Tick"), 20 + 25);
    // Each pass draws one scene and updates input once, so both counts equal FramesRun.
    EXPECT_EQ(rig.gl.scenes, rig.app->FramesRun()) << "one drawn frame per pass";
    EXPECT_EQ(rig.input.updates.size(), static_cast<std::size_t>(rig.app->FramesRun()));
}

TEST(MainLoop, InactiveWindowNeitherTicksNorDrawsAndCatchesUpAtMost25Ticks)
{
    LoopRig rig;
    int inactiveCalls = 0;
    bool deactivated = false;
    int ticksAtStart = -1, scenesAtStart = -1, ticksAtEnd = -1, scenesAtEnd = -1;
    std::size_t framesBeforeCatchUp = 0;
    rig.Run(
        [&](FrameRig& r, int)
        {
            TestApp& app = *r.app;
            if (!app.IsActive())
            {
                // Call 0 is the pass that took the deactivation. Calls 1 and 2 each let 1 s pass
                // inactive and queue a message. Call 3 lets a third second pass and reactivates,
                // so 3 s are due.
                switch (inactiveCalls++)
                {
                case 0:
                    return; // the pass that took the deactivation finishes
                case 1:
                    ticksAtStart = app.ticks;
                    scenesAtStart = r.gl.scenes;
                    [[fallthrough]];
                case 2:
                    r.clock.Advance(1.0);
                    r.pump.Queue(r.Window(), Msg::GetIcon);
                    return;
                default:
                    r.clock.Advance(1.0);
                    r.pump.Queue(r.Window(), Msg::Activate, Platform::kActivateActive);
                    return;
                }
            }
            if (!deactivated)
            {
                if (app.FramesRun() < 3)
                {
                    r.clock.Advance(0.1001);
                    return;
                }
                deactivated = true;
                r.pump.Queue(r.Window(), Msg::Activate, Platform::kActivateInactive);
                return;
            }
            // The first active pass after reactivation comes before the catch-up ticks run, so its
            // counts still equal those taken at the start.
            if (ticksAtEnd < 0)
            {
                ticksAtEnd = app.ticks;
                scenesAtEnd = r.gl.scenes;
                framesBeforeCatchUp = app.frameTimes.size();
                return;
            }
            r.pump.Queue(r.Window(), Msg::Close);
        });

    ASSERT_EQ(inactiveCalls, 4);
    EXPECT_EQ(ticksAtEnd, ticksAtStart) << "no ticks while inactive";
    EXPECT_EQ(scenesAtEnd, scenesAtStart) << "no drawing while inactive";
    // 3 s were due on reactivation: 60 ticks, of which 25 run.
    EXPECT_EQ(rig.app->ticks, ticksAtEnd + 25);
    ASSERT_GT(rig.app->frameTimes.size(), framesBeforeCatchUp);
    // A 3 s frame is under the 10 s limit and keeps its full time, while its ticks are still
    // capped at 25.
    EXPECT_NEAR(rig.app->frameTimes[framesBeforeCatchUp], 3.0f, 1e-4f);
    // The states heard about the focus, in order.
    const auto deactivate = std::find(rig.states.begin(), rig.states.end(), "A.Deactivate");
    ASSERT_NE(deactivate, rig.states.end());
    EXPECT_NE(std::find(deactivate, rig.states.end(), "A.Activate"), rig.states.end());
}

TEST(MainLoop, OpenConsoleStopsGameTimeAndRebasesTheTickClock)
{
    LoopRig rig;
    std::size_t openFrom = 0, openTo = 0;
    rig.Run(
        [&](FrameRig& r, int)
        {
            const int frame = r.app->FramesRun();
            if (frame == 0)
            {
                // The F11 at frame 0 opens the console before any time passes. openFrom marks
                // where the zero frame times should start.
                r.pump.Queue(r.Window(), Msg::KeyDown, Platform::kVirtualKeyF11);
                openFrom = r.app->frameTimes.size();
                return;
            }
            r.clock.Advance(0.02);
            // The second F11 closes the console. openTo equals 100 because one frame time was
            // recorded per pass before this one.
            if (frame == 100)
            {
                r.pump.Queue(r.Window(), Msg::KeyDown, Platform::kVirtualKeyF11);
                openTo = r.app->frameTimes.size();
            }
            else if (frame == 103)
                r.pump.Queue(r.Window(), Msg::Close);
        });

    ASSERT_EQ(openTo, 100u);
    for (std::size_t i = openFrom; i < openTo; ++i)
        ASSERT_EQ(rig.app->frameTimes[i], 0.0f) << "frame " << i;
    // Two seconds passed with the console open; none of it is made up later.
    EXPECT_NEAR(rig.app->frameTimes[openTo], 0.02f, 1e-5f);
    EXPECT_EQ(rig.app->ticks, 1) << "only the 0.06 s after closing tick";
    // The input plug-in lets the keys go to the window while the console is open.
    const auto opened = std::find(rig.journal.begin(), rig.journal.end(), "input.Release");
    ASSERT_NE(opened, rig.journal.end());
    EXPECT_NE(std::find(opened, rig.journal.end(), "input.Initialize"), rig.journal.end());
}

TEST(MainLoop, RunAnswersTheExitStatus)
{
    struct Case
    {
        const char* what;
        std::function<void(FrameRig&)> end;
        bool startFails;
        int expected;
    };
    const Case cases[] = {
        {"App.ShutDown passes its number on",
         [](FrameRig&) { Zubo::GetEventQueue()->PostEvent("App.ShutDown", 7); }, false, 7},
        {"closing the window", [](FrameRig& r) { r.pump.Queue(r.Window(), Msg::Close); }, false, 0},
        {"console quit",
         [](FrameRig& r)
         {
             // F11 opens the console, then each character of "quit" and a carriage return is sent
             // as its own Char message.
             r.pump.Queue(r.Window(), Msg::KeyDown, Platform::kVirtualKeyF11);
             for (const char c : std::string("quit\r"))
                 r.pump.Queue(r.Window(), Msg::Char, static_cast<Platform::WParam>(c));
         },
         false, 0},
        {"a failed start-up", nullptr, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoopRig rig;
        if (c.startFails)
            rig.gl.initializeResult = rig.sdl.initializeResult = rig.soft.initializeResult = false;
        const int status = rig.Run(
            [&](FrameRig& r, int call)
            {
                // Call 1 ends the run; every other call only moves the clock on 0.01 s.
                if (call == 1)
                    c.end(r);
                else
                    r.clock.Advance(0.01);
            });
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(rig.Window(), nullptr) << "the window is gone after the run";
    }
}

// The X display library calls exit() from inside a frame when its server
// goes away: the settings are saved and the process ends with 1 at once,
// without destroying the application still in use on the stack.
TEST(MainLoopDeathTest, ExitFromInsideAFrameSavesTheSettingsAndEndsAtOnce)
{
    LoopRig rig;
    const std::filesystem::path settings = rig.folder / "torvex.cfg";
    // The file is removed first, so its presence afterwards shows that the exiting child wrote it.
    std::filesystem::remove(settings);
    // EXPECT_EXIT runs the loop in a child process. The file check that follows sees what that
    // child wrote, since both share the filesystem.
    EXPECT_EXIT(rig.Run([](FrameRig&, int) { std::exit(0); }), testing::ExitedWithCode(1), "");
    EXPECT_TRUE(std::filesystem::exists(settings));
}

TEST(MainLoop, ShutdownPopsStatesSavesSettingsThenUnloadsAndDestroysTheWindow)
{
    LoopRig rig;
    rig.app->SetFrameLimit(3);
    struct EndListener : Zubo::EventListener<tXFrameEvent>
    {
        bool OnEvent(const tXFrameEvent& e) override
        {
            if (e.type == tXFrameEvent::MainLoopEnded)
                ended = true;
            return false;
        }
        bool ended = false;
    } listener;
    // Removed again right after Run, because listener is destroyed before rig and its app.
    rig.app->AddListener(&listener);
    const int status = rig.Run([](FrameRig& r, int) { r.clock.Advance(0.01); });
    rig.app->RemoveListener(&listener);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(rig.app->FramesRun(), 3);
    EXPECT_TRUE(listener.ended);
    EXPECT_EQ(rig.app->States().GetStateCount(), 0u);
    // The state's destructor is the last thing it journals, after any ticks and draws.
    EXPECT_EQ(rig.states.back(), "A.~");
    EXPECT_TRUE(std::filesystem::exists(rig.folder / "torvex.cfg"));
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "torvex.cfg.tmp"));

    // The renderer shuts down, the other plug-ins go, then the renderer is freed.
    const auto at = [&](const char* what) { return std::find(rig.journal.begin(), rig.journal.end(), what); };
    ASSERT_NE(at("gl.Shutdown"), rig.journal.end());
    EXPECT_LT(at("gl.Shutdown"), at("sound.Release"));
    EXPECT_LT(at("sound.Release"), at("gl.Release"));
    EXPECT_EQ(rig.app->GetRenderer(), nullptr);
    EXPECT_EQ(rig.Window(), nullptr);
    EXPECT_EQ(rig.loader.LoadedCount(), 0) << "every module was freed";
}

// Where nothing paces the loop (no renderer, or one that presents without
// vsync), each pass waits for the rest of its frame at the display's refresh
// rate (60 Hz where the window cannot tell); the setting turns that off.
TEST(MainLoop, PassesWithoutVsyncWaitForTheRestOfTheirFrame)
{
    struct Case
    {
        const char* what;
        bool devices;
        bool vsync;
        const char* capSetting; // "Video.FrameCap", or null to leave it
        double drawing;         // seconds a drawn frame takes
        int sleeps;
        double each;
    };
    const Case cases[] = {
        {"no vsync: the rest of 1/60 s", true, false, nullptr, 0.0, 5, 1.0 / 60},
        {"the drawing time counts", true, false, nullptr, 0.01, 5, 1.0 / 60 - 0.01},
        {"a frame longer than the refresh waits for nothing", true, false, nullptr, 0.02, 0, 0.0},
        {"vsync paces the loop", true, true, nullptr, 0.0, 0, 0.0},
        {"the setting turns the cap off", true, false, "0", 0.0, 0, 0.0},
        {"without a renderer too", false, false, nullptr, 0.0, 5, 1.0 / 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoopRig rig;
        if (!c.devices)
            rig.app->onInit = [](TestApp&) { return true; };
        rig.gl.vsync = c.vsync;
        // The fake clock moves on by the case's drawing time whenever a scene begins, standing for
        // the cost of a drawn frame.
        rig.gl.onBeginScene = [&] { rig.clock.Advance(c.drawing); };
        if (c.capSetting)
            rig.app->SetValue("Video.FrameCap", c.capSetting);
        rig.app->SetFrameLimit(5);
        const int ticksBefore = rig.app->ticks;
        // Five passes of 0.05 s are five ticks' worth at 20 a second; the check asks for at least
        // 4.
        EXPECT_EQ(rig.Run([](FrameRig& r, int) { r.clock.Advance(0.05); }), 0);
        EXPECT_EQ(rig.clock.SleepCount(), c.sleeps);
        EXPECT_NEAR(rig.clock.SleptSeconds(), c.sleeps * c.each, 1e-9);
        // The fixed steps keep to the clock whatever the pacing.
        EXPECT_GE(rig.app->ticks - ticksBefore, 4);
    }
}

TEST(MainLoop, F3SavesScreenshotsUnderTheFirstUnusedNumbers)
{
    LoopRig rig;
    // An earlier screenshot stays as it is.
    std::FILE* old = std::fopen((rig.folder / "shot1.tga").c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("old", old);
    std::fclose(old);
    rig.Run(
        [&](FrameRig& r, int)
        {
            r.clock.Advance(0.01);
            // Cleared every pass, so F3 is held only during passes 1 and 2. That gives two
            // screenshots, numbered 2 and 3 because 1 is taken.
            r.input.pressed.clear();
            if (r.app->FramesRun() == 1 || r.app->FramesRun() == 2)
                r.input.pressed.insert(Platform::kKeyF3);
            if (r.app->FramesRun() == 4)
                r.pump.Queue(r.Window(), Msg::Close);
        });
    // The renderer hands back its picture; the application names and saves it.
    EXPECT_EQ(rig.gl.pixelReads, 2);
    for (const char* name : {"shot2.tga", "shot3.tga"})
    {
        // Each file is read back through the image format manager, and its size, format and one
        // pixel are compared with what the fake renderer handed back.
        const auto shot = Zubo::Graphic::GetImageFormatManager().LoadImage((rig.folder / name).c_str());
        ASSERT_NE(shot, nullptr) << name;
        EXPECT_EQ(shot->Width(), 4);
        EXPECT_EQ(shot->Format(), Zubo::Graphic::PF_R8G8B8);
        EXPECT_EQ(shot->GetPixel(3, 1), 0x336699u);
    }
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "shot4.tga"));
    EXPECT_EQ(std::filesystem::file_size(rig.folder / "shot1.tga"), 3u);
}

TEST(Screenshots, NumberingSkipsTakenNumbers)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "frame-shots";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int counter = 0;
    // In an empty folder the search starts at 1 and leaves the counter at 1.
    EXPECT_EQ(NextScreenshotPath(folder.string(), counter), (folder / "shot1.tga").string());
    EXPECT_EQ(counter, 1);

    counter = 0;
    for (const char* name : {"shot1.tga", "shot2.tga", "shot4.tga"})
        std::fclose(std::fopen((folder / name).c_str(), "wb"));
    // With shot1, shot2 and shot4 present and the counter reset, the first free number is 3.
    EXPECT_EQ(NextScreenshotPath(folder.string(), counter), (folder / "shot3.tga").string());
    std::fclose(std::fopen((folder / "shot3.tga").c_str(), "wb"));
    // Once shot3 exists, 4 is also taken, so the search moves on to 5.
    EXPECT_EQ(NextScreenshotPath(folder.string(), counter), (folder / "shot5.tga").string());
    std::filesystem::remove_all(folder);
}

} // namespace
