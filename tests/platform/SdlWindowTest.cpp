#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ui.h"
#include "platform/window.h"

namespace
{

using namespace Platform;

// SDL with the dummy video driver unless the caller picked one (scripts/test.sh
// sets it; offscreen and x11 under Xvfb work too).
class SdlWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "dummy", 0); }

    void SetUp() override
    {
        video = std::make_unique<VideoSystem>();
        ASSERT_TRUE(video->IsReady());
        pump = CreateSdlMessagePump();
        pump->SetWindowProcedure([this](IWindow* w, Msg msg, WParam wParam, LParam) -> LResult {
            seen.push_back({w, msg, wParam});
            return 0;
        });
        window = pump->OpenWindow({640, 480, "Corvanta test", true});
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        pump.reset();
        video.reset();
    }

    // Dispatches what is waiting; returns the messages the procedure saw.
    std::vector<Msg> PumpAll()
    {
        seen.clear();
        Message m;
        while (pump->Peek(m, true))
            pump->Dispatch(m);
        std::vector<Msg> msgs;
        for (const Seen& s : seen)
            msgs.push_back(s.msg);
        return msgs;
    }

    struct Seen
    {
        IWindow* window;
        Msg msg;
        WParam wParam;
    };
    std::unique_ptr<VideoSystem> video;
    std::unique_ptr<IMessagePump> pump;
    std::unique_ptr<IWindow> window;
    std::vector<Seen> seen;
};

TEST_F(SdlWindow, OpensWithItsClientSizeAndIsAnnouncedActive)
{
    int w = 0, h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_NE(window->NativeHandle(), nullptr);
    EXPECT_EQ(window->LogicalViewport(), (Rect{0, 0, 640, 480}));

    // Under a headless driver (or with the focus) the window is announced
    // active at once; under a real display the focus event may come later.
    const bool announced = ShouldSynthesiseActivate(window->HasInputFocus(), video->DriverName());
    PumpAll();
    const auto activate = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.msg == Msg::Activate; });
    if (announced)
    {
        ASSERT_NE(activate, seen.end());
        EXPECT_EQ(activate->window, window.get());
        EXPECT_EQ(activate->wParam, kActivateActive);
    }
}

TEST_F(SdlWindow, ShowsSoftwarePicturesAgainAndAgain)
{
    std::vector<std::uint32_t> picture(320 * 240, 0x00336699u); // alpha 0 must not hide it
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(window->ShowPicture(picture.data(), 320, 240, 320 * 4)) << i;
    EXPECT_FALSE(window->ShowPicture(picture.data(), 320, 240, 100));

    std::vector<std::uint8_t> icon(32 * 32 * 4, 0xFF);
    EXPECT_TRUE(window->SetIcon(icon.data(), 32, 32, 32 * 4));
    const Rect clip{0, 0, 100, 100};
    window->ClipCursor(&clip);
    window->ClipCursor(nullptr);
    window->ShowCursor(false);
    window->ShowCursor(true);
}

TEST_F(SdlWindow, ResizingReportsSizeAndInvalidatePaintsOnce)
{
    PumpAll();
    window->SetClientSize(800, 600);
    window->Invalidate();
    window->Invalidate();
    const std::vector<Msg> msgs = PumpAll();
    int w = 0, h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    ASSERT_FALSE(msgs.empty());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), Msg::Size), msgs.end());
    EXPECT_EQ(msgs.back(), Msg::Paint);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), Msg::Paint), 1);
}

TEST_F(SdlWindow, SigtermAndHangUpCloseGracefully)
{
    // SDL turns SIGTERM into its quit event; closing the terminal (SIGHUP) is
    // passed on as SIGTERM.
    for (const int signal : {SIGTERM, SIGHUP})
    {
        PumpAll();
        seen.clear();
        std::raise(signal);
        const std::vector<Msg> msgs = PumpAll();
        ASSERT_EQ(msgs, std::vector<Msg>{Msg::Close}) << signal;
        EXPECT_EQ(seen[0].window, window.get());
        EXPECT_TRUE(window->IsOpen()); // closing is the frame's decision
    }
}

TEST_F(SdlWindow, DestroySendsDestroyThenClosesAndQuitEndsGet)
{
    PumpAll();
    seen.clear();
    window->Destroy();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, Msg::Destroy);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(window->NativeHandle(), nullptr);

    pump->PostQuit(5);
    Message m;
    ASSERT_EQ(pump->Get(m), 0);
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_FALSE(pump->Wait(20)); // nothing more comes; the wait ends in time
}

TEST_F(SdlWindow, ClipboardCarriesUtf8BothWays)
{
    IClipboard& clipboard = SystemClipboard();
    // Latin-1 letters, the euro sign and a character beyond the 16-bit plane.
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E";
    ASSERT_TRUE(clipboard.SetText(text));
    std::string back;
    ASSERT_TRUE(clipboard.GetText(back));
    EXPECT_EQ(back, text);
    // Malformed text never reaches the clipboard as it stands.
    ASSERT_TRUE(clipboard.SetText("a\xFF" "b"));
    ASSERT_TRUE(clipboard.GetText(back));
    EXPECT_EQ(back, "a\xEF\xBF\xBD" "b");
}

TEST_F(SdlWindow, MessageBoxUnderAHeadlessDriverGoesToStderr)
{
    if (video->DriverName() != "dummy" && video->DriverName() != "offscreen")
        GTEST_SKIP() << "a real display would show the box and wait";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SystemMessageBox().ShowError("Initialisation Error!", "An error occurred.", window.get()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Initialisation Error!: An error occurred.\n");
}

TEST(DoubleClickTime, FiveHundredUnlessTheHintSaysOtherwise)
{
    EXPECT_EQ(DoubleClickTimeFromHint(nullptr), 500u);
    EXPECT_EQ(DoubleClickTimeFromHint(""), 500u);
    EXPECT_EQ(DoubleClickTimeFromHint("250"), 250u);
    EXPECT_EQ(DoubleClickTimeFromHint("0"), 500u);
    EXPECT_EQ(DoubleClickTimeFromHint("-3"), 500u);
    EXPECT_EQ(DoubleClickTimeFromHint("12ms"), 500u);
    if (!std::getenv("SDL_MOUSE_DOUBLE_CLICK_TIME"))
    {
        EXPECT_EQ(DoubleClickTimeMs(), 500u);
    }
}

} // namespace
