// The GPU-side renderer modules as the application uses them: RendererGL.so
// on a window of the headless "offscreen" video driver (OpenGL through
// Mesa's software rasteriser) and RendererSDL.so on SDL's renderers,
// driven through XRenderer and compared with the software renderer's
// pictures. Under CI=true a renderer that cannot start fails its test;
// elsewhere (no GL on the machine) the test is skipped with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <dlfcn.h>

#include "app/Screenshots.h"
#include "assets/XAssetLoader.h"
#include "devices/IAssetLoader.h"
#include "devices/SectionRecord.h"
#include "devices/XAsset.h"
#include "devices/XRenderer.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"
#include "platform/window.h"
#include "services/LocalRegistry.h"
#include "services/Service.h"
#include "services/IService.h"
#include "support/LoadedLibraries.h"
#include "support/LogCapture.h"
#include "support/RendererTestKit.h"

namespace
{

using namespace Zubo::Gamebase;
using namespace TestSupport;
using Torvex::Asset::SectionRecord;

// OpenGL tests keep out of the user's shader cache, and Mesa then keeps no
// cache-writing thread that may still run when the process ends.
void UseNoShaderCache() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 1); }

bool OnCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// A window of one of SDL's headless video drivers.
struct HeadlessWindow
{
    HeadlessWindow(const char* driver, int width, int height)
    {
        setenv("SDL_VIDEODRIVER", driver, 1);
        UseNoShaderCache();
        video = std::make_unique<Platform::VideoSystem>();
        if (video->IsReady())
        {
            pump = Platform::CreateSdlMessagePump();
            window = pump->OpenWindow({width, height, "RendererModulesTest", false});
        }
    }
    ~HeadlessWindow()
    {
        window.reset();
        pump.reset();
        video.reset();
    }
    void* Handle() const { return window ? window->NativeHandle() : nullptr; }

    std::unique_ptr<Platform::VideoSystem> video;
    std::unique_ptr<Platform::IMessagePump> pump;
    std::unique_ptr<Platform::IWindow> window;
};

struct ModuleCase
{
    const char* module;
    const char* videoDriver;
    // How far its golden scene may stray from the software renderer's.
    Tolerance tolerance;
};

void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.module << " on " << c.videoDriver; }

std::string CaseName(const testing::TestParamInfo<ModuleCase>& info)
{
    std::string name = std::string(info.param.module) + "_" + info.param.videoDriver;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class RendererModuleTest : public testing::TestWithParam<ModuleCase>
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<HeadlessWindow>(GetParam().videoDriver, kSceneWidth, kSceneHeight);
        ASSERT_NE(window_->Handle(), nullptr) << "no window on the " << GetParam().videoDriver << " video driver";
        renderer_ = LoadRenderer(GetParam().module);
        ASSERT_NE(renderer_, nullptr) << GetParam().module << " did not load from the program folder";
        const bool started =
            renderer_->Initialize(kSceneWidth, kSceneHeight, 32, window_->Handle(), false, Zubo::GetEnvironment());
        KeepLoadedLibraries();
        if (!started)
        {
            renderer_ = nullptr;
            if (OnCi())
                FAIL() << GetParam().module << " cannot start on " << GetParam().videoDriver;
            GTEST_SKIP() << GetParam().module << " cannot start on " << GetParam().videoDriver << " here";
        }
    }

    void TearDown() override
    {
        if (renderer_)
            renderer_->Release();
        window_.reset();
    }

    XRenderer& R() { return *renderer_; }

    // A new picture of width x height on the same window.
    void Restart(int width, int height)
    {
        R().Release();
        ASSERT_TRUE(R().Initialize(width, height, 32, window_->Handle(), false, Zubo::GetEnvironment()));
        EXPECT_EQ(R().GetWidth(), width);
        EXPECT_EQ(R().GetHeight(), height);
    }

    Picture Shot()
    {
        const std::string path = folder_.File("shot" + std::to_string(++shots_) + ".tga");
        EXPECT_TRUE(SaveScreenshot(R(), path));
        return LoadPicture(path);
    }

    std::unique_ptr<HeadlessWindow> window_;
    XRenderer* renderer_ = nullptr;
    ScratchFolder folder_;
    int shots_ = 0;
};

TEST_P(RendererModuleTest, GoldenSceneMatchesTheSoftwareRenderersPicture)
{
    DrawScene(R());
    R().Present(nullptr, nullptr);
    const Picture actual = Shot();
    const Picture expected = LoadPicture(SceneReferencePath());
    ASSERT_EQ(expected.width, kSceneWidth) << "missing or unreadable " << SceneReferencePath();
    const Tolerance& tolerance = GetParam().tolerance;
    const Comparison c = ComparePictures(actual, expected, tolerance);
    if (!c.Within(tolerance))
    {
        const std::string base = std::filesystem::current_path() / (CaseName({GetParam(), 0}) + "-scene");
        SavePicture(actual, base + ".tga");
        SavePicture(c.difference, base + "-difference.tga");
        ADD_FAILURE() << GetParam().module << ": " << c.differingPixels << " pixels ("
                      << c.differingShare * 100.0 << "%) differ by more than " << tolerance.channelTolerance
                      << " per channel (at most " << tolerance.differingShare * 100.0
                      << "% may); the largest channel difference is " << c.largestChannelDifference
                      << ". Picture and difference written to " << base << ".tga and " << base
                      << "-difference.tga";
    }
}

TEST_P(RendererModuleTest, BlendModesMixAsTheSoftwareRendererMixes)
{
    for (const BlendCase& c : BlendCases())
    {
        SCOPED_TRACE(c.name);
        DrawBlendCase(R(), c);
        const Picture p = Shot();
        ASSERT_EQ(p.width, kSceneWidth);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 3}})
            for (const int shift : {16, 8, 0})
            {
                const int got = static_cast<int>((p.At(x, y) >> shift) & 0xFF);
                const int want = static_cast<int>((c.expected >> shift) & 0xFF);
                EXPECT_NEAR(got, want, 2) << std::hex << "0x" << p.At(x, y) << " instead of 0x" << c.expected;
            }
        EXPECT_EQ(p.At(4, 4), 0u);
    }
}

TEST_P(RendererModuleTest, EveryDrawingCallKeepsInsideTheClipRectangle)
{
    Restart(kClipWidth, kClipHeight);
    const std::vector<DrawCase> cases = ClipCases(R());
    for (const int mode : {1, 3})
        for (const DrawCase& c : cases)
            ExpectInsideClip(R(), c, mode, true, [this] { return Shot(); });
}

TEST_P(RendererModuleTest, ExtremeCoordinatesAndScalesStayInsideTheClip)
{
    Restart(kClipWidth, kClipHeight);
    for (const DrawCase& c : ExtremeCases(R()))
        ExpectInsideClip(R(), c, 3, false, [this] { return Shot(); });
}

TEST_P(RendererModuleTest, TexturesUpToTheLimitWorkAndLargerOnesFailWithOneLogLine)
{
    struct Case
    {
        int width, height, format;
        bool made;
    };
    const int argb = Zubo::Graphic::PF_A8R8G8B8;
    for (const Case c : {Case{16384, 16, argb, true}, Case{16385, 16, argb, false}, Case{16384, 16384, argb, false},
                         Case{0, 8, argb, false}, Case{8, 8, 99, false}})
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        TestSupport::LogCapture log;
        XTexture* texture = R().CreateTexture(c.width, c.height, c.format);
        EXPECT_EQ(texture != nullptr, c.made);
        EXPECT_EQ(log.Lines().size(), c.made ? 0u : 1u);
        R().ReleaseTexture(texture);
    }
}

TEST_P(RendererModuleTest, VsyncIsOnUnlessTheSettingTurnsItOff)
{
    Zubo::LocalRegistry settings;
    Zubo::IEnvironment* env = Zubo::GetEnvironment();
    env->SetService("GlobalRegistry", &settings);
    settings.SetValue("Video.VSync", "0");
    Restart(64, 48);
    EXPECT_FALSE(R().PresentsWithVsync());
    R().Present(nullptr, nullptr);
    env->RemoveService("GlobalRegistry");
}

class Gui final : public Zubo::Service::Service
{
public:
    std::vector<std::string> messages;
    bool OnMessage(const char* text, std::intptr_t) override
    {
        messages.emplace_back(text);
        return true;
    }
};

TEST_P(RendererModuleTest, MakesTheAssetObjectsOnceAndGivesTheSlotsBack)
{
    Zubo::Graphic::ImageData sheet;
    ASSERT_TRUE(sheet.CreateData(32, 16, Zubo::Graphic::PF_R8G8B8));
    ASSERT_TRUE(Zubo::Graphic::GetImageFormatManager().SaveImage(folder_.File("sheet.tga").c_str(), &sheet));
    Torvex::Asset::XAssetLoader loader;
    ASSERT_TRUE(loader.LoadProjectText(R"(<AssetProject>
        <AssetGroup Type="Image"><I Name="Sheet" File="sheet.tga"/></AssetGroup>
        <AssetGroup Type="ImageSection"><S Name="Tile" Image="Sheet" X="16" Y="0" W="16" H="16"/></AssetGroup>
        </AssetProject>)",
                                       folder_.File("")));
    Gui gui;
    Zubo::IEnvironment* env = Zubo::GetEnvironment();
    env->SetService(Torvex::Asset::IAssetLoader::kServiceName, &loader);
    env->SetService("GUI", &gui);
    Restart(64, 48);
    Torvex::Asset::XAsset* section = loader.GetAssetData(Torvex::Asset::AssetImageSection, "Tile");
    ASSERT_NE(section, nullptr);
    const auto* record = static_cast<const Torvex::Asset::SectionRecord*>(section->Get("Section"));
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->texture, nullptr);
    EXPECT_EQ(record->x, 16);
    EXPECT_EQ(gui.messages, std::vector<std::string>{"AssetLoader.AssetsLoaded"});
    R().Release();
    EXPECT_EQ(loader.GetAssetData(Torvex::Asset::AssetImage, "Sheet"), nullptr);
    EXPECT_EQ(loader.GetAssetData(Torvex::Asset::AssetImageSection, "Tile"), nullptr);
    env->RemoveService("GUI");
    env->RemoveService(Torvex::Asset::IAssetLoader::kServiceName);
    renderer_ = nullptr;
}

// Pixels differ where edges of turned or perspective quads land on other
// pixels, and by rounding where colours are mixed in floating point.
const ModuleCase kModules[] = {
    {"RendererGL.so", "offscreen", {2, 0.005}},
    {"RendererSDL.so", "offscreen", {8, 0.005}},
    // SDL's software back end samples scaled textures and textured
    // triangles by rules of its own.
    {"RendererSDL.so", "dummy", {8, 0.04}},
};

INSTANTIATE_TEST_SUITE_P(Modules, RendererModuleTest, testing::ValuesIn(kModules), CaseName);

// Without OpenGL (the "dummy" video driver makes windows without it) the
// OpenGL renderer says no once and leaves the window to the next renderer.
TEST(RendererGLStart, FailsCleanlyWhereNoContextCanBeMade)
{
    const HeadlessWindow window("dummy", 320, 200);
    ASSERT_NE(window.Handle(), nullptr);
    XRenderer* gl = LoadRenderer("RendererGL.so");
    ASSERT_NE(gl, nullptr);
    for (void* handle : {static_cast<void*>(nullptr), window.Handle()})
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(gl->Initialize(320, 200, 32, handle, false, Zubo::GetEnvironment()));
        EXPECT_EQ(log.Lines().size(), 1u);
        // Nothing was made, and every operation does nothing.
        EXPECT_EQ(gl->CreateTexture(8, 8, Zubo::Graphic::PF_A8R8G8B8), nullptr);
        EXPECT_FALSE(gl->BeginScene());
        gl->SetClipRect({0, 0, 10, 10});
        gl->FillRect(0, 0, 10, 10, 0xFFFFFFFFu, 0xFF000000u);
        gl->DrawLine({0, 0}, {9, 9}, 0xFFFFFFFFu);
        gl->DrawText(gl->GetDefaultFont(), 0, 0, "x", 0xFFFFFFFFu);
        gl->EndScene();
        EXPECT_FALSE(gl->SetDisplayMode({320, 200, Zubo::Graphic::PF_X8R8G8B8, true}));
        gl->Present(nullptr, nullptr);
        Zubo::Graphic::ImageData none;
        EXPECT_FALSE(gl->ReadPixels(none));
        gl->Release();
    }
    XRenderer* sdl = LoadRenderer("RendererSDL.so");
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(sdl->Initialize(320, 200, 32, window.Handle(), false, Zubo::GetEnvironment()));
    sdl->Release();
}

// The play-like frame of the renderer benchmark: 40 x 30 opaque tiles from
// one texture, 40 sprites blended over them, two lines of scaled text. Each
// texture needs one draw call; blend modes and sections never split a batch.
TEST(RendererGLBatching, ThePlayLikeFrameTakesOneDrawCallPerTexture)
{
    const HeadlessWindow window("offscreen", 800, 600);
    ASSERT_NE(window.Handle(), nullptr);
    XRenderer* gl = LoadRenderer("RendererGL.so");
    ASSERT_NE(gl, nullptr);
    const bool started = gl->Initialize(800, 600, 32, window.Handle(), false, Zubo::GetEnvironment());
    KeepLoadedLibraries();
    if (!started)
    {
        if (OnCi())
            FAIL() << "RendererGL.so cannot start on the offscreen video driver";
        GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    void* module = Platform::SharedObjectLoader().Load("RendererGL.so");
    const auto drawCalls = reinterpret_cast<int (*)()>(dlsym(module, "RendererGLDrawCalls"));
    ASSERT_NE(drawCalls, nullptr);
    SectionRecord tile = SolidTexture(*gl, 80, 20, 0xFF3C8C3Cu);
    tile.width = 20;
    const SectionRecord sprite = SolidTexture(*gl, 40, 40, 0x80E08020u);
    ASSERT_TRUE(gl->BeginScene());
    gl->SetBlendMode(1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            tile.x = ((x + y) % 4) * 20;
            gl->DrawSection(x * 20, y * 20, tile);
        }
    gl->SetBlendMode(3);
    for (int i = 0; i < 40; ++i)
        gl->DrawSection((i * 97) % 760, (i * 53 + 17) % 560, sprite);
    gl->DrawTextScaled(gl->GetDefaultFont(), 16, 16, "SCORE 00124750   LIVES 3", 2.0f, 2.0f, 0xFFFFFFFFu);
    gl->DrawTextScaled(gl->GetDefaultFont(), 16, 52, "LEVEL 12   DIAMONDS 37", 2.0f, 2.0f, 0xFFFFFFFFu);
    gl->EndScene();
    EXPECT_EQ(drawCalls(), 3);
    gl->Release();
}

// The console's renderer switch: each module gives the window back in
// Release, so the next one, of whatever kind, can draw on it.
void TakeTurnsOnOneWindow()
{
    const HeadlessWindow window("offscreen", 320, 200);
    ASSERT_NE(window.Handle(), nullptr);
    ScratchFolder folder;
    int turn = 0;
    for (const char* name : {"RendererGL.so", "RendererSDL.so", "RendererSoft.so", "RendererGL.so", "RendererSDL.so"})
    {
        SCOPED_TRACE(name);
        XRenderer* r = LoadRenderer(name);
        ASSERT_NE(r, nullptr);
        const bool started = r->Initialize(32, 16, 32, window.Handle(), false, Zubo::GetEnvironment());
        KeepLoadedLibraries();
        if (!started && !OnCi() && std::string(name) == "RendererGL.so")
            continue; // no OpenGL 3.3 here
        ASSERT_TRUE(started);
        const std::uint32_t colour = 0xFF000000u | (0x102030u * static_cast<std::uint32_t>(++turn));
        ASSERT_TRUE(r->BeginScene());
        r->FillRect(0, 0, 32, 16, colour);
        r->EndScene();
        r->Present(nullptr, nullptr);
        const std::string shot = folder.File("turn" + std::to_string(turn) + ".tga");
        ASSERT_TRUE(SaveScreenshot(*r, shot));
        EXPECT_EQ(LoadPicture(shot).At(31, 15), colour & 0xFFFFFFu);
        r->Release();
    }
}

// In a process of its own: after several OpenGL contexts came and went on
// one window, the sanitizer build's leak check at exit trips over the
// drivers' thread-local storage (the renderer modules' other tests keep it).
TEST(RendererSwitch, RenderersTakeTurnsOnOneWindow)
{
    EXPECT_EXIT(
        {
            TakeTurnsOnOneWindow();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

