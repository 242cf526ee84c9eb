#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "services/Environment.h"
#include "support/LogCapture.h"

namespace
{

using namespace FrameTest;

TEST(CommandLine, SplitsAtSpacesAndKeepsQuotedRuns)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> expected;
    };
    // Runs of whitespace separate words, and quotes are removed. A quote inside a word joins the
    // quoted run to it, so a"b c"d gives ab c, and the closing quote ends the argument, so d
    // starts a new one. An unterminated quote runs to the end of the line, and an empty line gives
    // no words.
    const Case cases[] = {
        {"corvanta -w -f", {"corvanta", "-w", "-f"}},
        {"  corvanta   /log:a,b  ", {"corvanta", "/log:a,b"}},
        {"\"/opt/my games/corvanta\" -f", {"/opt/my games/corvanta", "-f"}},
        {"corvanta \"\" x", {"corvanta", "", "x"}}, // a quoted empty argument is an argument
        {"a\"b c\"d", {"ab c", "d"}},               // the closing quote ends the argument
        {"corvanta \"unterminated run", {"corvanta", "unterminated run"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.expected) << c.text;
}

TEST(CommandLine, WindowSwitchesSkipTheProgramPathAndWindowedWins)
{
    struct Case
    {
        const char* line;
        bool fullscreen;
    };
    // The first word is the program path, so "-w -f" holds only the switch f.
    const Case cases[] = {
        {"-w -f", true},
        {"/f /w", false},
        {"corvanta -w -f", false},
        {"corvanta /f", true},
        {"corvanta -fullscreen --f f", false},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh rig, so each InitDevices starts with unloaded modules and
        // untouched fakes.
        FrameRig rig;
        TestSupport::LogCapture log;
        rig.app->SetCommandLine(c.line);
        ASSERT_TRUE(rig.app->InitDevices()) << c.line;
        EXPECT_EQ(rig.gl.initFullscreen, c.fullscreen) << c.line;
        EXPECT_EQ(rig.app->Frame().fullscreen, c.fullscreen) << c.line;
    }
}

// The renderer chain with the module table: which modules are tried in which
// order, what start-up answers, and whether the user is shown a box.
TEST(PluginChain, RendererFallbackOrderAndFailures)
{
    struct Case
    {
        const char* what;
        std::string configured;
        std::vector<std::string> failInitialize; // fakes whose Initialize fails
        std::vector<std::string> missing;        // modules not in the table
        bool result;
        std::vector<std::string> tried; // renderers whose Initialize ran, in order
        std::string kept;               // the configured name afterwards
        std::size_t boxes;
        const char* logged;
    };
    // The default chain is gl, sdl, soft. A configured module is tried first and the rest of the
    // chain follows, so a failing sdl leads to gl and then to soft. After a failed chain, the name
    // left is the last one tried. A box appears only when no module loads at all, not when every
    // Initialize fails. A name missing from the table, or a path, is passed over and the chain
    // starts at gl. When the input module is missing, no renderer's Initialize runs.
    const Case cases[] = {
        {"the default starts", "", {}, {}, true, {"gl"}, "RendererGL.so", 0, nullptr},
        {"the second fails: the first, then the third", "RendererSDL.so", {"sdl", "gl"}, {}, true,
         {"sdl", "gl", "soft"}, "RendererSoft.so", 0, "RenderClass Initialize failed"},
        {"all fail Initialize: no box", "", {"gl", "sdl", "soft"}, {}, false, {"gl", "sdl", "soft"},
         "RendererSoft.so", 0, "-no fallback left"},
        {"nothing loads: a box", "", {}, {"RendererGL.so", "RendererSDL.so", "RendererSoft.so"}, false, {},
         "RendererSoft.so", 1, "-no fallback left"},
        {"an unknown bare name is tried first", "RendererOld.so", {}, {}, true, {"gl"}, "RendererGL.so", 0,
         nullptr},
        {"a path is refused for the default chain", "../lib/RendererSDL.so", {}, {}, true, {"gl"},
         "RendererGL.so", 0, "is not a file name in the program folder"},
        {"no input module: a box", "", {}, {"InputSDL.so"}, false, {}, "RendererGL.so", 1, nullptr},
        {"an input module named as the renderer is refused, not called", "InputSDL.so", {}, {}, true, {"gl"},
         "RendererGL.so", 0, "is an input module (interface version 1), refused as the renderer module"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameRig rig;
        TestSupport::LogCapture log;
        const std::pair<const char*, FakeRenderer*> renderers[] = {
            {"gl", &rig.gl}, {"sdl", &rig.sdl}, {"soft", &rig.soft}};
        for (const auto& [name, fake] : renderers)
            if (std::find(c.failInitialize.begin(), c.failInitialize.end(), name) != c.failInitialize.end())
                fake->initializeResult = false;
        // The entry exports null, so the module yields no interface and counts as missing.
        for (const std::string& name : c.missing)
            rig.loader.Add(name, [] { return static_cast<void*>(nullptr); });
        rig.app->rendererModule = c.configured;

        EXPECT_EQ(rig.app->InitDevices(), c.result);

        std::vector<std::string> tried;
        // Only the renderer fakes log "name.Initialize" under their own short name. Sound, music
        // and input lines are dropped, and the part before the dot gives gl, sdl or soft.
        for (const std::string& line : rig.journal)
            if (line.ends_with(".Initialize") && !line.starts_with("sound") && !line.starts_with("music") &&
                !line.starts_with("input"))
                tried.push_back(line.substr(0, line.find('.')));
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(rig.app->rendererModule, c.kept);
        EXPECT_EQ(rig.box.shown.size(), c.boxes);
        if (c.boxes > 0)
        {
            EXPECT_EQ(rig.box.shown[0].caption, "Initialisation Error!");
            EXPECT_EQ(rig.box.shown[0].text, "An error occurred. Please rerun the setup.");
        }
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        // A renderer that did not start is never left in place.
        if (!c.result)
        {
            EXPECT_EQ(rig.app->GetRenderer(), nullptr);
        }
        else
        {
            // On success, the environment's Renderer service is the same object the application
            // uses.
            EXPECT_EQ(Zubo::GetEnvironment()->GetService("Renderer"), rig.app->GetRenderer());
        }
    }
}

TEST(PluginChain, SilentStandInsAndFrameEvents)
{
    FrameRig rig;
    TestSupport::LogCapture log;
    rig.sound.initializeResult = false;
    rig.loader.Add("MusicOgg.so", [] { return static_cast<void*>(nullptr); });
    struct Recorder : Zubo::EventListener<tXFrameEvent>
    {
        bool OnEvent(const tXFrameEvent& e) override
        {
            types.push_back(e.type);
            return false;
        }
        std::vector<int> types;
    } recorder;
    rig.app->AddListener(&recorder);
    ASSERT_TRUE(rig.app->InitDevices());
    rig.app->RemoveListener(&recorder);

    // Sound, input, music, then the renderer.
    EXPECT_EQ(recorder.types, (std::vector<int>{2, 3, 9, 1}));
    // The getters are not null even though neither module gave a working device.
    ASSERT_NE(rig.app->GetSound(), nullptr);
    EXPECT_NE(rig.app->GetSound(), static_cast<XSound*>(&rig.sound)) << "the silent sound stands in";
    EXPECT_EQ(Zubo::GetEnvironment()->GetService("Sound"), nullptr);
    ASSERT_NE(rig.app->GetMusic(), nullptr);
    EXPECT_EQ(Zubo::GetEnvironment()->GetService("Music"), nullptr);
    EXPECT_EQ(Zubo::GetEnvironment()->GetService("Input"), static_cast<Zubo::IService*>(&rig.input));
    // The failed sound module was released and freed; input and renderer stay.
    EXPECT_NE(std::find(rig.journal.begin(), rig.journal.end(), "sound.Release"), rig.journal.end());
    // Two modules stay loaded, input and the renderer, because the failed sound module was freed;
    // UnloadDevices frees both.
    EXPECT_EQ(rig.loader.LoadedCount(), 2);
    rig.app->UnloadDevices();
    EXPECT_EQ(rig.loader.LoadedCount(), 0);
}

// Modules named in the wrong place, as a hand-edited settings file or the
// console can name them: refused with a log line, the stand-ins or the chain
// take over, and the refused name is not kept for the settings file.
TEST(PluginChain, ModulesOfTheWrongKindAreRefusedAndForgotten)
{
    // One log capture spans both rigs. The inner block destroys the first rig before the second is
    // built, since the module entries reach only the one live rig.
    TestSupport::LogCapture log;
    {
        FrameRig rig;
        rig.app->soundModule = "RendererSoft.so";
        rig.app->musicModule = "InputSDL.so";
        ASSERT_TRUE(rig.app->InitDevices());
        EXPECT_EQ(rig.app->soundModule, "");
        EXPECT_EQ(rig.app->musicModule, "");
        EXPECT_NE(rig.app->GetSound(), static_cast<XSound*>(&rig.sound)) << "the silent sound stands in";
        EXPECT_NE(rig.app->GetMusic(), static_cast<XMusic*>(&rig.music)) << "the silent music stands in";
        EXPECT_TRUE(log.Contains("RendererSoft.so is a renderer module (interface version 1), refused as the sound"));
        EXPECT_EQ(rig.loader.LoadedCount(), 2) << "the refused modules were freed again";

        // The console's switch to an input module keeps the running renderer.
        EXPECT_FALSE(rig.app->SwitchRenderer("InputSDL.so"));
        EXPECT_EQ(rig.app->GetRenderer(), static_cast<XRenderer*>(&rig.gl));
        EXPECT_EQ(rig.app->rendererModule, "RendererGL.so");
    }
    FrameRig rig;
    rig.app->inputModule = "RendererSoft.so";
    EXPECT_FALSE(rig.app->InitDevices());
    EXPECT_EQ(rig.app->inputModule, "");
    EXPECT_EQ(rig.box.shown.size(), 1u);
}

TEST(Settings, RoundTripThroughTheFrame)
{
    TestSupport::LogCapture log;
    FrameRig rig;
    rig.app->Bindings().SetBinding(0, 203);
    rig.app->Bindings().SetBinding(2, 216);
    rig.app->SetValue("FX.Volume", "55");
    rig.app->SetValue("Music.Volume", "250"); // clamped where applied and saved
    rig.app->rendererModule = "RendererSoft.so";
    rig.app->inputModule = "InputSDL.so";
    rig.app->Frame().displayWidth = 1024;
    rig.app->Frame().displayHeight = 768;
    rig.app->Frame().pixelFormat = 6;
    rig.app->Frame().fullscreen = true;
    // After a successful save, the check below expects no torvex.cfg.tmp left in the folder.
    ASSERT_TRUE(rig.app->SaveSettingsFile());
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "torvex.cfg.tmp"));

    // A new application on the same folder reads the file back. The volume 250 comes back as 100
    // both from the getter and as the stored value string.
    rig.RenewApp();
    ASSERT_TRUE(rig.app->LoadSettingsFile());
    EXPECT_EQ(rig.app->Bindings().All(), (std::map<int, int>{{0, 203}, {2, 216}}));
    EXPECT_EQ(rig.app->GetEffectsVolume(), 55);
    EXPECT_EQ(rig.app->GetMusicVolume(), 100);
    EXPECT_EQ(rig.app->GetValue("FX.Volume"), "55");
    EXPECT_EQ(rig.app->GetValue("Music.Volume"), "100");
    EXPECT_EQ(rig.app->rendererModule, "RendererSoft.so");
    EXPECT_EQ(rig.app->inputModule, "InputSDL.so");
    // soundModule was never set, so it is still empty after the round trip.
    EXPECT_EQ(rig.app->soundModule, "");
    EXPECT_EQ(rig.app->Frame().displayWidth, 1024);
    EXPECT_EQ(rig.app->Frame().displayHeight, 768);
    EXPECT_EQ(rig.app->Frame().pixelFormat, 6);
    EXPECT_TRUE(rig.app->Frame().fullscreen);
}

TEST(Settings, SavingAgainReplacesTheFile)
{
    TestSupport::LogCapture log;
    FrameRig rig;
    rig.app->SetValue("FX.Volume", "30");
    ASSERT_TRUE(rig.app->SaveSettingsFile());
    // The second save replaces the first, so loading gives 5 rather than 30, and no temporary file
    // is left behind.
    rig.app->SetValue("FX.Volume", "5");
    ASSERT_TRUE(rig.app->SaveSettingsFile());
    rig.RenewApp();
    ASSERT_TRUE(rig.app->LoadSettingsFile());
    EXPECT_EQ(rig.app->GetEffectsVolume(), 5);
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "torvex.cfg.tmp"));
}

TEST(Settings, AForeignFileGivesTheDefaultMode)
{
    TestSupport::LogCapture log;
    FrameRig rig;
    {
        // A chunk with another tag, payload claiming a full-screen 1024x768 mode.
        std::ofstream out(rig.folder / "torvex.cfg", std::ios::binary);
        const unsigned char bytes[] = {0x01, 0xF1, 8, 0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // The failed load overwrites the earlier 10: it leaves the defaults, 100 for effects and 80
    // for music.
    rig.app->SetValue("FX.Volume", "10");
    EXPECT_FALSE(rig.app->LoadSettingsFile());
    EXPECT_EQ(rig.app->GetMusicVolume(), 80);
    EXPECT_EQ(rig.app->GetEffectsVolume(), 100);
    // With no display mode from the file, the renderer starts windowed at the window's 800x600
    // client size with 16 bits. Format 4 is what FakeRenderer::Initialize reports back, and the
    // fakes receive the default volumes.
    ASSERT_TRUE(rig.app->InitDevices());
    EXPECT_EQ(rig.gl.initWidth, 800) << "the window's client size";
    EXPECT_EQ(rig.gl.initHeight, 600);
    EXPECT_EQ(rig.gl.initBits, 16);
    EXPECT_EQ(rig.app->Frame().pixelFormat, 4);
    EXPECT_FALSE(rig.gl.initFullscreen);
    EXPECT_EQ(rig.sound.volume, 100);
    EXPECT_EQ(rig.music.volume, 80);
}

TEST(Settings, MissingUserFolderWritesNothing)
{
    TestSupport::LogCapture log;
    FrameRig rig;
    // With an empty user folder there is no settings path, and both save and load fail.
    rig.app->Storage().SetUserFolder("");
    EXPECT_EQ(rig.app->SettingsFilePath(), "");
    EXPECT_FALSE(rig.app->SaveSettingsFile());
    EXPECT_FALSE(rig.app->LoadSettingsFile());
}

TEST(Application, RegistersItsServicesAndRemovesThem)
{
    Zubo::IEnvironment* env = Zubo::GetEnvironment();
    // The application built by the rig's RenewApp registers each of these names, and destroying
    // the rig removes all of them again.
    const char* names[] = {"Application", "GlobalRegistry", "GlobalQueue", "ImageLoader", "Logger",
                           "WindowFrame", "ValueStorage",   "Window",      "SubclassManager"};
    {
        FrameRig rig;
        for (const char* name : names)
            EXPECT_NE(env->GetService(name), nullptr) << name;
        EXPECT_EQ(Framework::From(env->GetService("Application")), rig.app.get());
        // Application and GlobalRegistry are one object under two names.
        EXPECT_EQ(env->GetService("GlobalRegistry"), env->GetService("Application"));
    }
    for (const char* name : names)
        EXPECT_EQ(env->GetService(name), nullptr) << name;
}

} // namespace
