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

#include "devices/XRenderer.h"
#include "platform/window.h"
#include "services/IService.h"
#include "support/LogCapture.h"
#include "support/RendererTestKit.h"

namespace
{

using namespace Zubo::Gamebase;
using namespace TestSupport;

bool OnCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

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
        setenv("SDL_VIDEODRIVER", GetParam().videoDriver, 1);
        video_ = std::make_unique<Platform::VideoSystem>();
        ASSERT_TRUE(video_->IsReady()) << "no " << GetParam().videoDriver << " video driver";
        pump_ = Platform::CreateSdlMessagePump();
        window_ = pump_->OpenWindow({kSceneWidth, kSceneHeight, "RendererModuleTest", false});
        ASSERT_NE(window_, nullptr);
        renderer_ = LoadRenderer(GetParam().module);
        ASSERT_NE(renderer_, nullptr) << GetParam().module << " did not load from the program folder";
        if (!renderer_->Initialize(kSceneWidth, kSceneHeight, 32, window_->NativeHandle(), false,
                                   Zubo::GetEnvironment()))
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
        pump_.reset();
        video_.reset();
    }

    XRenderer& R() { return *renderer_; }

    // A new picture of width x height on the same window.
    void Restart(int width, int height)
    {
        R().Release();
        ASSERT_TRUE(R().Initialize(width, height, 32, window_->NativeHandle(), false, Zubo::GetEnvironment()));
        EXPECT_EQ(R().GetWidth(), width);
        EXPECT_EQ(R().GetHeight(), height);
    }

    Picture Shot()
    {
        const std::string path = folder_.File("shot" + std::to_string(++shots_) + ".tga");
        EXPECT_TRUE(R().SaveScreenshot(path.c_str()));
        return LoadPicture(path);
    }

    std::unique_ptr<Platform::VideoSystem> video_;
    std::unique_ptr<Platform::IMessagePump> pump_;
    std::unique_ptr<Platform::IWindow> window_;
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
        {
            SCOPED_TRACE(testing::Message() << c.name << ", blend mode " << mode);
            ASSERT_TRUE(R().BeginScene());
            R().SetClipRect(kClipRect);
            R().SetBlendMode(mode);
            c.draw(R());
            R().EndScene();
            const Picture picture = Shot();
            ASSERT_EQ(picture.width, kClipWidth);
            int inside = 0;
            int outside = 0;
            CountLit(picture, kClipRect, inside, outside);
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 0);
        }
}

TEST_P(RendererModuleTest, ExtremeCoordinatesAndScalesStayInsideTheClip)
{
    Restart(kClipWidth, kClipHeight);
    for (const DrawCase& c : ExtremeCases(R()))
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(R().BeginScene());
        R().SetClipRect(kClipRect);
        R().SetBlendMode(3);
        c.draw(R());
        R().EndScene();
        const Picture picture = Shot();
        ASSERT_EQ(picture.width, kClipWidth);
        int inside = 0;
        int outside = 0;
        CountLit(picture, kClipRect, inside, outside);
        EXPECT_EQ(outside, 0);
    }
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

} // namespace
