/*
 * Drives the headless message pump and window through scripted messages to pin down the order in
 * which Get returns them. Queued messages come first, then Quit, then a single Paint for repeated
 * invalidation, and -1 once nothing is left. Each fixture test opens one window with activation
 * announcing turned off and installs a procedure that records every call and answers 7, so a test
 * can tell the procedure's answer from default processing. Further tests cover destruction, the
 * state a window keeps, the letterbox calculation, when an Activate is synthesised, and how texts
 * from a remote endpoint become CopyData messages in bounded batches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/ipc.h"
#include "support/LogCapture.h"

namespace
{

using namespace Platform;

// One record per procedure call. windowOpen is sampled inside the call, so it shows whether the
// window was still open while the handler ran.
struct Seen
{
    IWindow* window;
    Msg msg;
    WParam wParam;
    bool windowOpen;
};

class HeadlessPump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is turned off before the window opens, so creating it queues no Activate and each
        // test starts with an empty queue.
        pump.activateOnOpen = false;
        window = pump.OpenHeadlessWindow({640, 480, "Test", true});
        pump.SetWindowProcedure([this](IWindow* w, Msg msg, WParam wParam, LParam) -> LResult {
            seen.push_back({w, msg, wParam, w && w->IsOpen()});
            // Dispatch results equal to 7 show that this procedure, not default processing,
            // answered.
            return 7;
        });
    }

    // Takes everything with Get until it answers 0 or -1; returns the messages
    // and that last answer.
    std::vector<Msg> Drain(int& last)
    {
        std::vector<Msg> taken;
        Message m;
        while ((last = pump.Get(m)) > 0)
            taken.push_back(m.msg);
        if (last == 0)
            taken.push_back(m.msg);
        return taken;
    }

    HeadlessMessagePump pump;
    std::unique_ptr<HeadlessWindow> window;
    std::vector<Seen> seen;
};

TEST_F(HeadlessPump, QueuedMessagesThenQuitThenOnePaint)
{
    window->Invalidate();
    pump.Queue(window.get(), Msg::KeyDown, 0x7A);
    window->Invalidate(); // a second request is the same request
    pump.Queue(window.get(), Msg::Char, 'x');
    pump.PostQuit(3);

    Message m;
    // Peek with false leaves the message queued.
    ASSERT_TRUE(pump.Peek(m, false));
    EXPECT_EQ(m.msg, Msg::KeyDown);
    ASSERT_EQ(pump.Get(m), 1);
    EXPECT_EQ(m.msg, Msg::KeyDown); // Peek without remove left it there
    EXPECT_EQ(m.wParam, 0x7Au);
    ASSERT_EQ(pump.Get(m), 1);
    EXPECT_EQ(m.msg, Msg::Char);
    // Get answers 0 for Quit and carries the code given to PostQuit in wParam.
    ASSERT_EQ(pump.Get(m), 0);
    EXPECT_EQ(m.msg, Msg::Quit);
    EXPECT_EQ(m.wParam, 3u);
    // The paint requested twice before Quit is delivered only after Quit, and only once. Fetching
    // it clears PaintPending.
    ASSERT_EQ(pump.Get(m), 1);
    EXPECT_EQ(m.msg, Msg::Paint);
    EXPECT_EQ(m.window, window.get());
    EXPECT_FALSE(window->PaintPending());
    EXPECT_EQ(pump.Get(m), -1); // the script ran dry
    EXPECT_FALSE(pump.Peek(m, false));
    // With nothing left, Wait(0) reports false.
    EXPECT_FALSE(pump.Wait(0));
}

TEST_F(HeadlessPump, NewWindowIsAnnouncedActive)
{
    // This is enabled only for the second window. Opening it gives it the focus, takes the focus
    // from the first window, and queues one Activate whose low word is 1.
    pump.activateOnOpen = true;
    auto second = pump.OpenHeadlessWindow({});
    EXPECT_TRUE(second->HasInputFocus());
    EXPECT_FALSE(window->HasInputFocus());
    Message m;
    ASSERT_EQ(pump.Get(m), 1);
    EXPECT_EQ(m.msg, Msg::Activate);
    EXPECT_EQ(m.window, second.get());
    EXPECT_EQ(LowWord(m.wParam), 1);
    EXPECT_EQ(pump.Get(m), -1);
}

TEST_F(HeadlessPump, IdleHandlerFeedsTheScript)
{
    // A main loop that runs until Quit, fed one message per idle pass.
    int idle = 0;
    // Trace: the first Get finds nothing, runs the handler once and returns Char. The second Get
    // returns Close the same way. The third finds Quit and answers 0. The loop therefore ends
    // after three idle passes and two dispatches.
    pump.SetIdleHandler([&](HeadlessMessagePump& p) {
        ++idle;
        if (idle == 1)
            p.Queue(window.get(), Msg::Char, 'a');
        else if (idle == 2)
            p.Queue(window.get(), Msg::Close);
        else if (idle == 3)
            p.PostQuit(0);
    });
    Message m;
    std::vector<Msg> dispatched;
    int rc;
    while ((rc = pump.Get(m)) > 0)
    {
        dispatched.push_back(m.msg);
        // Close reaches the recording procedure, which answers 7 without destroying the window, so
        // the loop keeps going.
        pump.Dispatch(m);
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(dispatched, (std::vector<Msg>{Msg::Char, Msg::Close}));
    EXPECT_EQ(idle, 3);
}

TEST_F(HeadlessPump, DispatchReachesTheProcedureOrTheDefault)
{
    Message m;
    m.window = window.get();
    m.msg = Msg::KeyDown;
    m.wParam = 0x7A;
    EXPECT_EQ(pump.Dispatch(m), 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, window.get());
    EXPECT_EQ(seen[0].msg, Msg::KeyDown);

    Message quit;
    quit.msg = Msg::Quit;
    // Dispatching Quit answers 0 without calling the procedure.
    EXPECT_EQ(pump.Dispatch(quit), 0);
    EXPECT_EQ(seen.size(), 1u); // Quit is never dispatched

    // Without a procedure the window's default processing answers: the arrow
    // for the client area, and Close destroys the window.
    pump.SetWindowProcedure(nullptr);
    window->ShowCursor(false);
    // With no procedure, SetCursor over the client area answers 1 and shows the hidden cursor
    // again, while GetIcon answers 0.
    EXPECT_EQ(pump.Send(window.get(), Msg::SetCursor, 0, MakeLParam(kHitClient, kMouseMoveMessage)), 1);
    EXPECT_TRUE(window->CursorVisible());
    EXPECT_EQ(pump.Send(window.get(), Msg::GetIcon, 0, 0), 0);
    pump.Send(window.get(), Msg::Close, 0, 0);
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(HeadlessPump, ProcedureMayReplaceItselfWhileRunning)
{
    int calls = 0;
    // The procedure swaps in a replacement while it is still executing. The first Send must finish
    // with the old answer 1, the second gets the new answer 2, and the old procedure runs once.
    pump.SetWindowProcedure([&](IWindow*, Msg, WParam, LParam) -> LResult {
        ++calls;
        pump.SetWindowProcedure([](IWindow*, Msg, WParam, LParam) -> LResult { return 2; });
        return 1;
    });
    EXPECT_EQ(pump.Send(window.get(), Msg::Paint, 0, 0), 1);
    EXPECT_EQ(pump.Send(window.get(), Msg::Paint, 0, 0), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(HeadlessPump, CopyDataPointsAtItsTextWithTheZeroByteCounted)
{
    Message m;
    m.window = window.get();
    m.msg = Msg::CopyData;
    // The text has 19 characters; the procedure expects a size of 20 because the terminating zero
    // is counted.
    m.text = "[set]GUI.Language=1";
    std::string received;
    pump.SetWindowProcedure([&](IWindow*, Msg msg, WParam, LParam lParam) -> LResult {
        EXPECT_EQ(msg, Msg::CopyData);
        const auto* info = reinterpret_cast<const CopyDataInfo*>(lParam);
        EXPECT_EQ(info->size, 20u);
        const char* data = static_cast<const char*>(info->data);
        EXPECT_EQ(data[info->size - 1], '\0');
        // Dropping the last byte gives back the text without its zero.
        received.assign(data, info->size - 1);
        return 1;
    });
    Message moved = std::move(m); // the pointer is made at dispatch, so moving the record is safe
    EXPECT_EQ(pump.Dispatch(moved), 1);
    EXPECT_EQ(received, "[set]GUI.Language=1");
}

TEST_F(HeadlessPump, DestroySendsDestroyFirstAndDropsWhatWasQueued)
{
    pump.Queue(window.get(), Msg::Char, 'a');
    window->Invalidate();
    Message taken;
    pump.Queue(window.get(), Msg::Char, 'b');
    ASSERT_EQ(pump.Get(taken), 1); // taken before the window goes

    // Destroy sends Destroy straight to the procedure while the window is still open, and closes
    // it afterwards.
    window->Destroy();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, Msg::Destroy);
    EXPECT_TRUE(seen[0].windowOpen); // handlers still see a live window
    EXPECT_FALSE(window->IsOpen());

    // A second Destroy sends nothing more.
    window->Destroy();
    EXPECT_EQ(seen.size(), 1u);
    // A message fetched earlier for the destroyed window answers 0 and never reaches the
    // procedure.
    EXPECT_EQ(pump.Dispatch(taken), 0);
    EXPECT_EQ(seen.size(), 1u);
    Message m;
    EXPECT_EQ(pump.Get(m), -1); // 'b' and the paint request went with the window
    // Invalidate on a closed window queues no Paint.
    window->Invalidate();
    EXPECT_FALSE(pump.Peek(m, false));
}

TEST_F(HeadlessPump, WindowKeepsWhatItWasAsked)
{
    int x, y;
    window->GetPosition(x, y);
    // The window is centred on the pump's fixed screen size.
    EXPECT_EQ(x, (HeadlessMessagePump::kScreenWidth - 640) / 2);
    EXPECT_EQ(y, (HeadlessMessagePump::kScreenHeight - 480) / 2);
    EXPECT_EQ(window->Title(), "Test");
    EXPECT_TRUE(window->FixedSize());

    window->SetClientSize(640, 480); // unchanged: no message
    window->SetClientSize(1024, 768);
    Message m;
    ASSERT_EQ(pump.Get(m), 1);
    EXPECT_EQ(m.msg, Msg::Size);
    // lParam packs the new width and height the way MakeLParam does.
    EXPECT_EQ(m.lParam, MakeLParam(1024, 768));
    EXPECT_EQ(pump.Get(m), -1);
    EXPECT_EQ(window->LogicalViewport(), (Rect{0, 0, 1024, 768}));

    const Rect clip{10, 20, 110, 220};
    // ClipCursor stores the rectangle, and nullptr clears it, leaving CursorClip empty.
    window->ClipCursor(&clip);
    EXPECT_EQ(window->CursorClip(), clip);
    window->ClipCursor(nullptr);
    EXPECT_FALSE(window->CursorClip().has_value());

    // Two pixels in a row with padding: B, G, R, A bytes become 0xAARRGGBB.
    const unsigned char pixels[12] = {0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_FALSE(window->ShowPicture(pixels, 2, 1, 4)); // pitch shorter than a row
    // A pitch of 12 covers the two 4-byte pixels plus the four padding bytes, which are skipped.
    // Bytes 01 02 03 04 read as B, G, R, A give 0x04030201.
    ASSERT_TRUE(window->ShowPicture(pixels, 2, 1, 12));
    EXPECT_EQ(window->Picture(), (std::vector<std::uint32_t>{0x04030201u, 0x40302010u}));
    EXPECT_EQ(window->PicturesShown(), 1);
}

TEST(Letterbox, PictureKeepsItsProportionsCentred)
{
    struct Case
    {
        int cw, ch;
        Rect expected;
    };
    // An 800x600 picture is scaled by the smaller of the two ratios and centred. For 1024x600 the
    // height ratio 1 wins, so the width stays 800 and (1024-800)/2 = 112 of bar goes on each side.
    // For 65536x65536 below, the picture is 65536x32768 with 16384 above and below. A zero or
    // negative client size gives an empty rectangle.
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},
        {1600, 1200, {0, 0, 1600, 1200}},
        {1024, 600, {112, 0, 912, 600}},  // bars left and right
        {800, 700, {0, 50, 800, 650}},    // bars above and below
        {801, 600, {0, 0, 800, 600}},     // an odd pixel stays on the right
        {1920, 1080, {240, 0, 1680, 1080}},
        {0, 600, {}},
        {800, -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LetterboxViewport(c.cw, c.ch, 800, 600), c.expected) << c.cw << "x" << c.ch;
    // A zero-sized picture also gives an empty rectangle.
    EXPECT_EQ(LetterboxViewport(800, 600, 0, 600), Rect{});
    // Large sizes do not overflow.
    EXPECT_EQ(LetterboxViewport(65536, 65536, 65536, 32768), (Rect{0, 16384, 65536, 49152}));
}

TEST(SynthesisedActivate, HeadlessDriversOrFocus)
{
    // An Activate is synthesised when the window already has the focus or the driver is dummy or
    // offscreen. x11 without focus does not qualify, and neither does an empty driver name.
    EXPECT_TRUE(ShouldSynthesiseActivate(false, "dummy"));
    EXPECT_TRUE(ShouldSynthesiseActivate(false, "offscreen"));
    EXPECT_TRUE(ShouldSynthesiseActivate(true, "x11"));
    EXPECT_FALSE(ShouldSynthesiseActivate(false, "x11"));
    EXPECT_FALSE(ShouldSynthesiseActivate(false, ""));
}

TEST_F(HeadlessPump, RemoteTextsBecomeCopyDataABoundedNumberPerPass)
{
    FakeRemoteEndpoint remote;
    // kRemoteMessagesPerPass + 4 texts plus one more are waiting, so one pass cannot take them
    // all.
    for (int i = 0; i < kRemoteMessagesPerPass + 4; ++i)
        remote.pending.push_back("[set]K" + std::to_string(i) + "=1");
    remote.pending.push_back(std::string("[set]Z=2\0", 9)); // a sender that counts the zero byte
    pump.SetRemoteEndpoint(&remote);

    Message m;
    ASSERT_TRUE(pump.Peek(m, false));
    // The first Peek turns only kRemoteMessagesPerPass texts into queued CopyData messages, each
    // addressed to the open window.
    EXPECT_EQ(pump.QueuedCount(), static_cast<std::size_t>(kRemoteMessagesPerPass));
    EXPECT_EQ(m.msg, Msg::CopyData);
    EXPECT_EQ(m.window, window.get());
    EXPECT_EQ(m.text, "[set]K0=1");

    std::string last;
    int count = 0;
    while (pump.Get(m) > 0)
    {
        ++count;
        last = m.text;
    }
    // All kRemoteMessagesPerPass + 5 texts arrive over later passes, and the counted zero of the
    // last text is not kept.
    EXPECT_EQ(count, kRemoteMessagesPerPass + 5);
    EXPECT_EQ(last, "[set]Z=2");
    pump.SetRemoteEndpoint(nullptr);
}

TEST(HeadlessPumpRemote, TextWithoutAWindowIsDroppedAndLogged)
{
    TestSupport::LogCapture log;
    HeadlessMessagePump pump;
    FakeRemoteEndpoint remote;
    remote.pending.push_back("[set]a=b");
    pump.SetRemoteEndpoint(&remote);
    Message m;
    // With no window to address, Peek still consumes the text, logs the drop and returns false.
    EXPECT_FALSE(pump.Peek(m, true));
    EXPECT_TRUE(remote.pending.empty());
    EXPECT_TRUE(log.Contains("remote message dropped"));
}

} // namespace
