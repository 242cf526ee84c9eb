/*
 * Drives a started application through its window procedure by sending platform messages one at a
 * time on a headless pump. It checks remote settings, the in-window console, fullscreen switching,
 * the handler chain and renderer switching. The Started rig runs InitInstance, optionally after
 * setting up devices so that a renderer exists, and pumps the queued messages, but it never enters
 * the main loop. Send delivers one message synchronously and Type sends one Char per byte. Console
 * tests read what reaches a renderer's DrawText or, without devices, the pixels painted into the
 * window's picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "StateTestSupport.h"
#include "platform/ipc.h"
#include "support/LogCapture.h"

namespace
{

using namespace FrameTest;
using Platform::Msg;

// A started application (InitInstance done, focus taken) that has not
// entered its main loop: tests send it messages one by one.
struct Started : FrameRig
{
    explicit Started(bool withDevices)
    {
        // Devices have to be set up before InitInstance so that start-up finds them.
        if (withDevices)
            InitDevicesOnStart();
        // 0 is the result expected from a successful InitInstance. Pump then handles the messages
        // start-up queued.
        EXPECT_EQ(app->InitInstance(), 0);
        Pump();
    }
    // The application is destroyed in the destructor body, before the log capture and the rest of
    // the rig.
    ~Started() { app.reset(); }

    Platform::LResult Send(Msg msg, Platform::WParam wParam = 0, Platform::LParam lParam = 0)
    {
        return pump.Send(Window(), msg, wParam, lParam);
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
            Send(Msg::Char, static_cast<unsigned char>(c));
    }

    TestSupport::LogCapture log;
};

TEST(RemoteSettings, SetPrefixWritesTheSettingAndEveryTextAnswers1)
{
    Started rig(true);
    Platform::FakeRemoteEndpoint remote;
    rig.pump.SetRemoteEndpoint(&remote);
    struct Case
    {
        const char* text;
        const char* key;
        const char* value; // what the key holds afterwards ("" for absent)
    };
    // Only texts starting with [set] change a setting. The key is whatever lies before the first
    // '=', and a key with no '=' stays absent.
    const Case cases[] = {
        {"[set]GUI.Language=1", "GUI.Language", "1"},
        {"GUI.Language=2", "GUI.Language", "1"},   // no prefix: ignored
        {"[set]=5", "", ""},                        // an empty key is ignored
        {"[set]No.Equals", "No.Equals", ""},
        {"[set]FX.Volume=500", "FX.Volume", "500"}, // stored, applied clamped
        {"[set]Game.Name=a=b", "Game.Name", "a=b"}, // split at the first '='
    };
    for (const Case& c : cases)
    {
        remote.pending.push_back(c.text);
        Platform::Message message;
        ASSERT_TRUE(rig.pump.Peek(message, true)) << c.text;
        ASSERT_EQ(message.msg, Msg::CopyData);
        // Each pending text arrives as one CopyData message, which Dispatch answers with 1
        // whatever the text holds.
        EXPECT_EQ(rig.pump.Dispatch(message), 1) << c.text;
        EXPECT_EQ(rig.app->GetValue(c.key), c.value) << c.text;
    }
    rig.pump.SetRemoteEndpoint(nullptr);
    EXPECT_FALSE(rig.app->HasValue(""));
    EXPECT_EQ(rig.app->GetDatabase().GetLanguage(), 1) << "the language switched";
    // FX.Volume holds 500, but the effects volume and the sound device's volume are both applied
    // at 100.
    EXPECT_EQ(rig.app->GetEffectsVolume(), 100);
    EXPECT_EQ(rig.sound.volume, 100);
}

TEST(Console, CommandsTypedIntoTheWindow)
{
    Started rig(true);
    // F11 opens the console. Typed characters then go to its input line, and '\r' runs the line.
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    ASSERT_TRUE(rig.app->IsOpen());

    rig.Type("Music.Volume=40\r");
    EXPECT_EQ(rig.music.volume, 40);
    EXPECT_EQ(rig.app->History().back(), "Music.Volume set to 40");

    // None of these lines changes the last history entry or starts quitting: an empty key, QUIT in
    // capitals, quit after a space, and an unknown word.
    rig.Type("=7\r");
    rig.Type("QUIT\r");
    rig.Type(" quit\r");
    rig.Type("hello\r"); // nothing, not even an echo
    EXPECT_EQ(rig.app->History().back(), "Music.Volume set to 40");
    EXPECT_FALSE(rig.app->IsQuitting());

    // reset writes the settings into the history, so Music.Volume=40 appears there. The absence of
    // QUIT=7 shows the earlier lines stored no setting.
    rig.Type("reset\r");
    const auto& history = rig.app->History();
    EXPECT_NE(std::find(history.begin(), history.end(), "Music.Volume=40"), history.end());
    EXPECT_EQ(std::find(history.begin(), history.end(), "QUIT=7"), history.end());

    // Two backspaces turn "quiz" into "qu", and "it" completes "quit". That quits with exit code 0
    // and leaves the input line empty.
    rig.Type("quiz\b\bit\r");
    EXPECT_TRUE(rig.app->IsQuitting());
    EXPECT_EQ(rig.app->GetExitCode(), 0);
    EXPECT_EQ(rig.app->InputLine(), "");
}

TEST(Console, DrawnWithTheRendererNewestLineLowest)
{
    Started rig(true);
    for (int i = 1; i <= 60; ++i)
        rig.app->Print("line %d", i);
    // After 60 prints the history holds 49 lines, so the oldest ones are gone.
    ASSERT_EQ(rig.app->History().size(), 49u);
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    rig.Type("abc");

    // The first frame only requests the font. Text is drawn from the second frame on, with the
    // same font.
    ASSERT_TRUE(rig.app->DrawFrame());
    EXPECT_EQ(rig.gl.fontRequests, 1);
    EXPECT_TRUE(rig.gl.texts.empty()) << "the first frame only fetches the font";
    ASSERT_TRUE(rig.app->DrawFrame());
    EXPECT_EQ(rig.gl.fontRequests, 1) << "the font is kept";

    // 800x600 display (the window's size, as no settings were read): the
    // newest line at 570, older ones 14 higher, down to -14; the input line
    // 15 above the bottom edge.
    const std::vector<TextCall>& texts = rig.gl.texts;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, "line 60");
    EXPECT_EQ(texts.front().y, 600 - 30);
    EXPECT_EQ(texts[1].text, "line 59");
    EXPECT_EQ(texts[1].y, 600 - 30 - 14);
    const TextCall& input = texts.back();
    EXPECT_EQ(input.text, "abc_");
    EXPECT_EQ(input.x, 4);
    EXPECT_EQ(input.y, 585);
    // Going from 570 down to -4 in steps of 14 gives (570 + 4) / 14 + 1 = 42 history lines. The
    // input line, drawn last with its "_" mark, makes 43.
    EXPECT_EQ(texts.size(), 42u + 1u) << "lines down to y -4, then the input line";
    EXPECT_EQ(texts[texts.size() - 2].y, -4);
    for (const TextCall& t : texts)
        EXPECT_EQ(t.font, &rig.gl.font);

    // A resize drops the cached font: it may belong to a renderer state that is gone.
    rig.Send(Msg::Size);
    rig.app->DrawFrame();
    EXPECT_EQ(rig.gl.fontRequests, 2);
}

// Text stays UTF-8 inside the program: typed code points enter the input line
// as UTF-8, which is what the renderer's DrawText reads.
TEST(Console, TypedLettersReachTheRendererInUtf8)
{
    Started rig(true);
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    // The values need one to four UTF-8 bytes, and the last lies past the final Unicode code
    // point. The expected text shows what the input line keeps of them.
    for (const Platform::WParam code : {0xE9u, 0x20ACu, 0x1F600u, 0x110000u})
        rig.Send(Msg::Char, code);
    // Two frames are drawn: the first fetches the font and the second draws the text.
    rig.app->DrawFrame();
    ASSERT_TRUE(rig.app->DrawFrame());
    ASSERT_FALSE(rig.gl.texts.empty());
    EXPECT_EQ(rig.gl.texts.back().text, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80_");
    // After a backspace and a return, the input line is empty.
    rig.Send(Msg::Char, 8);
    rig.Send(Msg::Char, 13);
    EXPECT_EQ(rig.app->InputLine(), "");
}

TEST(Console, WithoutARendererItIsPaintedIntoTheWindowPicture)
{
    Started rig(false);
    Platform::HeadlessWindow* window = rig.Window();
    ASSERT_NE(window, nullptr);
    // Start-up showed the loading screen, then asked for a paint.
    EXPECT_GE(window->PicturesShown(), 1);
    rig.Pump();

    rig.app->Print("hello");
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    rig.Type("x");
    Platform::Message paint;
    // Typing asks for a repaint, which is the next queued message.
    ASSERT_TRUE(rig.pump.Peek(paint, true));
    ASSERT_EQ(paint.msg, Msg::Paint);
    rig.pump.Dispatch(paint);

    ASSERT_EQ(window->PictureWidth(), 800);
    ASSERT_EQ(window->PictureHeight(), 600);
    // Counts pixels whose low 24 bits are all set, in rows top up to bottom - 1 of the
    // 800-pixel-wide picture.
    const auto whiteIn = [&](int top, int bottom)
    {
        int white = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 800; ++x)
                white += (window->Picture()[static_cast<std::size_t>(y) * 800 + x] & 0xFFFFFF) == 0xFFFFFF;
        return white;
    };
    EXPECT_GT(whiteIn(586, 600), 0) << "the input line, 15 above the bottom edge";
    EXPECT_GT(whiteIn(570, 586), 0) << "the newest history line";
    EXPECT_EQ(whiteIn(100, 400), 0) << "black elsewhere";

    // Closing it paints the window black again.
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    ASSERT_TRUE(rig.pump.Peek(paint, true));
    rig.pump.Dispatch(paint);
    EXPECT_EQ(whiteIn(0, 600), 0);
}

TEST(WindowMessages, AltReturnSwitchesFullscreenOnlyWithARenderer)
{
    {
        Started rig(false);
        // Without a renderer, Alt+Return (SysChar 13) answers 0 and the frame stays windowed.
        EXPECT_EQ(rig.Send(Msg::SysChar, 13), 0);
        EXPECT_FALSE(rig.app->Frame().fullscreen);
    }
    Started rig(true);
    std::vector<int> events;
    struct Recorder : Zubo::EventListener<tXFrameEvent>
    {
        explicit Recorder(std::vector<int>& e) : events(e) {}
        bool OnEvent(const tXFrameEvent& e) override
        {
            events.push_back(e.type);
            return false;
        }
        std::vector<int>& events;
    } recorder(events);
    rig.app->AddListener(&recorder);
    rig.Send(Msg::SysChar, 13);
    // With a renderer, the switch reaches the GL device as SetDisplayMode(fullscreen).
    EXPECT_TRUE(rig.app->Frame().fullscreen);
    EXPECT_NE(std::find(rig.journal.begin(), rig.journal.end(), "gl.SetDisplayMode(fullscreen)"),
              rig.journal.end());
    rig.Send(Msg::SysChar, 13);
    EXPECT_FALSE(rig.app->Frame().fullscreen);
    rig.app->RemoveListener(&recorder);
    // Each switch, into fullscreen and back, raises frame event 10 and then 11.
    EXPECT_EQ(events, (std::vector<int>{10, 11, 10, 11}));
}

TEST(WindowMessages, CloseOnlyAsksTheLoopToEnd)
{
    Started rig(false);
    // Close answers 0 and only sets the quitting flag; the window stays open.
    EXPECT_EQ(rig.Send(Msg::Close), 0);
    EXPECT_TRUE(rig.app->IsQuitting());
    ASSERT_NE(rig.Window(), nullptr);
    EXPECT_TRUE(rig.Window()->IsOpen());
}

TEST(WindowMessages, HandlersAddedToTheChainSeeMessagesFirst)
{
    Started rig(false);
    int seen = 0;
    Torvex::SubclassManager& chain = rig.app->MainWindow().Subclasses();
    // The handler runs ahead of the application's own. Because it returns for Close without
    // calling CallNext, the application never sees Close, while every other message is passed on.
    chain.AddHandler("Overlay", 0,
                     [&](std::intptr_t, Platform::IWindow* w, Msg m, Platform::WParam wp, Platform::LParam lp)
                     {
                         if (m == Msg::Close)
                         {
                             ++seen;
                             return Platform::LResult{0}; // swallowed
                         }
                         return chain.CallNext(w, m, wp, lp);
                     });
    rig.Send(Msg::Close);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(rig.app->IsQuitting());
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    EXPECT_TRUE(rig.app->IsOpen()) << "other messages reach the application";
    chain.RemoveHandler("Overlay");
}

TEST(SwitchRenderer, StartsTheNewModuleOrGoesBack)
{
    Started rig(true);
    ASSERT_EQ(rig.app->GetRenderer(), static_cast<XRenderer*>(&rig.gl));
    rig.Send(Msg::KeyDown, Platform::kVirtualKeyF11);
    rig.app->DrawFrame(); // caches the GL font

    // The console command loads the module by file name. The new renderer is initialised for the
    // current 800-pixel mode and fetches its own font instead of reusing the GL one cached above.
    rig.Type("SwitchRenderer RendererSoft.so\r");
    EXPECT_EQ(rig.app->GetRenderer(), static_cast<XRenderer*>(&rig.soft));
    EXPECT_EQ(rig.app->rendererModule, "RendererSoft.so");
    EXPECT_EQ(rig.soft.initWidth, 800) << "initialised for the current mode";
    rig.app->DrawFrame();
    rig.app->DrawFrame();
    EXPECT_EQ(rig.soft.fontRequests, 1) << "the old renderer's font is not used";
    EXPECT_FALSE(rig.soft.texts.empty());

    // A module that fails to start: the previous one comes back, started.
    rig.sdl.initializeResult = false;
    rig.journal.clear();
    rig.Type("SwitchRenderer RendererSDL.so\r");
    EXPECT_EQ(rig.app->GetRenderer(), static_cast<XRenderer*>(&rig.soft));
    EXPECT_EQ(rig.app->rendererModule, "RendererSoft.so");
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"soft.Release", "sdl.Initialize", "sdl.Release",
                                                     "soft.Initialize"}));

    // A path is refused; the default chain is tried instead.
    rig.Type("SwitchRenderer /tmp/evil.so\r");
    EXPECT_TRUE(rig.log.Contains("is not a file name in the program folder"));
    EXPECT_EQ(rig.app->GetRenderer(), static_cast<XRenderer*>(&rig.gl));
}

TEST(SwitchRenderer, WithoutDevicesTheDefaultModeIsUsed)
{
    Started rig(false);
    ASSERT_EQ(rig.app->GetRenderer(), nullptr);
    // With no renderer yet, the module is started at the window's client size with 16 bits, and
    // the window keeps that size.
    EXPECT_TRUE(rig.app->SwitchRenderer("RendererSoft.so"));
    EXPECT_EQ(rig.soft.initWidth, 800) << "the window's client size";
    EXPECT_EQ(rig.soft.initHeight, 600);
    EXPECT_EQ(rig.soft.initBits, 16);
    int width = 0, height = 0;
    rig.Window()->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST(SwitchRenderer, AskedForWhileDrawingWaitsForTheEndOfTheFrame)
{
    Started rig(true);
    // The switch is requested inside BeginScene. The GL renderer is released only after its frame
    // has been presented, and then the soft renderer takes over.
    rig.gl.onBeginScene = [&] { rig.app->SwitchRenderer("RendererSoft.so"); };
    rig.journal.clear();
    rig.app->DrawFrame();
    rig.gl.onBeginScene = nullptr;
    const auto at = [&](const char* what) { return std::find(rig.journal.begin(), rig.journal.end(), what); };
    ASSERT_NE(at("gl.Release"), rig.journal.end());
    EXPECT_LT(at("gl.Present"), at("gl.Release")) << "the renderer is not released inside its own frame";
    EXPECT_EQ(rig.app->GetRenderer(), static_cast<XRenderer*>(&rig.soft));
}

} // namespace
