// The software renderer as the application sees it: RendererSoft.so loaded
// from the program folder, driven through XRenderer, its picture read back
// through its own screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Screenshots.h"
#include "devices/ModuleSlot.h"
#include "devices/SectionRecord.h"
#include "devices/XFont.h"
#include "devices/XRenderer.h"
#include "devices/XTexture.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"
#include "platform/window.h"
#include "services/IService.h"
#include "support/LogCapture.h"
#include "support/RendererTestKit.h"
#include "support/SoftRendererModule.h"

namespace
{

using namespace Zubo::Gamebase;
using Torvex::Asset::SectionRecord;
using Zubo::Graphic::ImageData;
using namespace TestSupport;

// Opaque white in ARGB, passed as the tint wherever a test expects the texture's own colours to
// come through unchanged.
constexpr ArgbColour kWhite = 0xFFFFFFFFu;

// Every fixture takes its renderer from here; SetUp fails the test when it comes back null.
XRenderer* Module() { return TestSupport::SoftRenderer(); }

// SetUp starts the renderer without a window at the clip tests' picture size and opens a scene, so
// a test can draw at once. Tests that need another size call Start again on the same module.
// TearDown releases whatever the test left running.
class RendererSoftTest : public testing::Test
{
protected:
    static constexpr int kWidth = kClipWidth;
    static constexpr int kHeight = kClipHeight;

    void SetUp() override
    {
        renderer_ = Module();
        ASSERT_NE(renderer_, nullptr) << "RendererSoft.so did not load from the program folder";
        Start(kWidth, kHeight);
    }
    void TearDown() override
    {
        if (renderer_)
            renderer_->Release();
    }

    void Start(int width, int height)
    {
        // A null window handle makes a picture in memory only; both steps must succeed before
        // anything is drawn.
        ASSERT_TRUE(renderer_->Initialize(width, height, 32, nullptr, false, Zubo::GetEnvironment()));
        ASSERT_TRUE(renderer_->BeginScene());
    }

    Picture Shot()
    {
        // The running counter gives each call its own file (shot1.tga, shot2.tga, …), so no shot
        // overwrites an earlier one in the scratch folder.
        const std::string path = folder_.File("shot" + std::to_string(++shots_) + ".tga");
        EXPECT_TRUE(SaveScreenshot(*renderer_, path));
        return LoadPicture(path);
    }

    XRenderer& R() { return *renderer_; }

    XRenderer* renderer_ = nullptr;
    ScratchFolder folder_;
    int shots_ = 0;
};

// ---------------------------------------------------------------- the golden scene

TEST_F(RendererSoftTest, GoldenSceneMatchesTheReferenceAndRepeatsByteForByte)
{
    // 240 x 160 is the size the reference must have, as checked below.
    Start(240, 160);
    DrawScene(R());
    const std::string first = folder_.File("scene1.tga");
    ASSERT_TRUE(SaveScreenshot(R(), first));
    // The second pass runs on the same renderer without a new Start; equal files show the scene
    // gives the same bytes when repeated.
    DrawScene(R());
    const std::string second = folder_.File("scene2.tga");
    ASSERT_TRUE(SaveScreenshot(R(), second));
    EXPECT_EQ(FileBytes(first), FileBytes(second));

    const std::string reference = SceneReferencePath();
    // With this variable set to any value, the first shot becomes the new reference (the same file
    // the GPU renderer tests compare against), and the comparison is skipped.
    if (std::getenv("CORVANTA_WRITE_GOLDEN"))
    {
        std::filesystem::copy_file(first, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written to " << reference;
    }
    const Picture expected = LoadPicture(reference);
    const Picture actual = LoadPicture(first);
    // A missing or unreadable reference fails here rather than in the pixel loop.
    ASSERT_EQ(expected.width, 240) << "missing or unreadable " << reference;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // Pixel-exact: the renderer uses integer arithmetic for every colour.
    int differences = 0;
    // Every differing pixel is counted, but only the first five are reported, so a wholesale
    // mismatch does not flood the output; the count gives the total.
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y) && ++differences <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << actual.At(x, y) << " instead of "
                              << expected.At(x, y);
    EXPECT_EQ(differences, 0);
}

// ---------------------------------------------------------------- clipping

TEST_F(RendererSoftTest, EveryDrawingCallKeepsInsideTheClipRectangle)
{
    // Each case runs in mode 1, the opaque mode, and in mode 3.
    const std::vector<DrawCase> cases = ClipCases(R());
    for (const int mode : {1, 3})
        for (const DrawCase& c : cases)
            ExpectInsideClip(R(), c, mode, true, [this] { return Shot(); });

    // The clip is cut to the picture and given back as cut; a new scene
    // starts with the whole picture.
    XRect got;
    // x below zero is raised to 0, and the right and bottom edges are cut to the picture, so the
    // expected size is the full width and the height less the 40 rows above y.
    R().SetClipRect({-10, 40, 100, 100});
    R().GetClipRect(got);
    EXPECT_EQ(got.x, 0);
    EXPECT_EQ(got.y, 40);
    EXPECT_EQ(got.width, kWidth);
    EXPECT_EQ(got.height, kHeight - 40);
    // A new scene must drop the cut clip and go back to the whole picture.
    ASSERT_TRUE(R().BeginScene());
    R().GetClipRect(got);
    EXPECT_EQ(got.width, kWidth);
    EXPECT_EQ(got.height, kHeight);
}

TEST_F(RendererSoftTest, ExtremeCoordinatesAndScalesStayInsideTheClip)
{
    // {kMin, kMin, kMax, kMax} ends at kMin + kMax = -1, wholly left of and above the picture;
    // {kMax, kMax, kMax, kMax} starts beyond any picture. Both must come back empty.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const DrawCase& c : ExtremeCases(R()))
        ExpectInsideClip(R(), c, 3, false, [this] { return Shot(); });

    XRect got;
    R().SetClipRect({kMin, kMin, kMax, kMax});
    R().GetClipRect(got);
    // A zero product accepts either side being empty.
    EXPECT_EQ(got.width * got.height, 0);
    R().SetClipRect({kMax, kMax, kMax, kMax});
    R().GetClipRect(got);
    EXPECT_EQ(got.width * got.height, 0);
}

// ---------------------------------------------------------------- mirroring

TEST_F(RendererSoftTest, MirroredSectionsRunRightToLeftInEveryPath)
{
    // One 4 x 1 texture; the mirrored record shares it and differs only in its flag. Each row of
    // the picture tests one drawing path.
    const std::vector<std::uint32_t> stripes = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    const SectionRecord plain = MakeTexture(R(), 4, 1, stripes);
    SectionRecord mirrored = plain;
    mirrored.flags = SectionRecord::Mirrored;

    R().SetBlendMode(1);
    R().DrawSection(0, 0, plain);
    R().DrawSection(0, 1, mirrored);
    // Drawn 8 x 1, each texel covers two pixels, which gives backwardWide.
    R().DrawSection(0, 2, mirrored, kWhite, 8, 1);
    // The 3D corners below count in pixels of the picture, as the expected rows assume.
    PixelProjection(R(), kWidth, kHeight);
    const XVector3 row3[4] = {{0, 3, 0}, {4, 3, 0}, {4, 4, 0}, {0, 4, 0}};
    R().DrawSection3D(row3, mirrored, kWhite);
    // Corners given right to left mirror as well; with the flag they cancel out.
    const XVector3 row4[4] = {{4, 4, 0}, {0, 4, 0}, {0, 5, 0}, {4, 5, 0}};
    R().DrawSection3D(row4, mirrored, kWhite);
    // A turned quad goes through the rasteriser; it mirrors alike.
    const XVector3 row5[4] = {{0, 5, 0}, {4, 5, 0}, {4, 6.01f, 0}, {0, 6, 0}};
    // The state is changed only for this one quad and restored after, so later draws run as
    // before.
    R().SetState(0, 0, 0);
    R().DrawSection3D(row5, mirrored, kWhite);
    R().SetState(0, 1, 0);

    const Picture p = Shot();
    // Screenshots carry no alpha, so expected colours are 24-bit.
    const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    const std::vector<std::uint32_t> forward = {red, green, blue, white};
    const std::vector<std::uint32_t> backward = {white, blue, green, red};
    const std::vector<std::uint32_t> backwardWide = {white, white, blue, blue, green, green, red, red};
    auto row = [&](int y, int n) {
        std::vector<std::uint32_t> out;
        for (int x = 0; x < n; ++x)
            out.push_back(p.At(x, y));
        return out;
    };
    EXPECT_EQ(row(0, 4), forward);
    EXPECT_EQ(row(1, 4), backward);
    EXPECT_EQ(row(2, 8), backwardWide);
    EXPECT_EQ(row(3, 4), backward);
    EXPECT_EQ(row(4, 4), forward);
    EXPECT_EQ(row(5, 4), backward);
}

TEST_F(RendererSoftTest, ProjectedTilesLandExactlyWhereSectionsDo)
{
    // A multiplicative scramble of each index, forced opaque, makes neighbouring pixels differ, so
    // a shift by one pixel or a seam shows up.
    std::vector<std::uint32_t> pattern(20 * 20);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    const SectionRecord tile = MakeTexture(R(), 20, 20, pattern);
    R().SetBlendMode(1);
    R().DrawSection(0, 0, tile);
    PixelProjection(R(), kWidth, kHeight);
    // Two tiles side by side as the menu frame draws them: no seam, no overlap.
    const XVector3 a[4] = {{20, 0, 0}, {40, 0, 0}, {40, 20, 0}, {20, 20, 0}};
    const XVector3 b[4] = {{40, 0, 0}, {60, 0, 0}, {60, 20, 0}, {40, 20, 0}};
    R().DrawSection3D(a, tile, 0x80FFFFFFu); // opaque mode ignores the alpha
    R().DrawSection3D(b, tile, kWhite);
    const Picture p = Shot();
    // Both projected tiles must equal the section drawn at 0,0 pixel for pixel. ASSERT stops at
    // the first mismatch.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            ASSERT_EQ(p.At(x + 20, y), p.At(x, y)) << x << "," << y;
            ASSERT_EQ(p.At(x + 40, y), p.At(x, y)) << x << "," << y;
        }
    // The row below the tiles stays black: the projected tiles spill nothing downward.
    EXPECT_EQ(p.At(0, 20), 0u);
}

// ---------------------------------------------------------------- text

TEST_F(RendererSoftTest, DefaultFontWidthIsTheWidthThatIsDrawn)
{
    // The picture is wide enough for the widest case. For example, "Hello" at scale 2 spans 80
    // pixels if each glyph is 8 wide.
    Start(200, 80);
    XFont* font = R().GetDefaultFont();
    ASSERT_NE(font, nullptr);
    // Repeated calls must hand back the same font object.
    EXPECT_EQ(R().GetDefaultFont(), font);
    struct Case
    {
        const char* text;
        float scale;
    };
    // Cases include multi-byte UTF-8 sequences, a newline and fractional scale. The measured width
    // must match the ink in each.
    const Case cases[] = {
        {"Hello", 1.0f}, {"W", 1.0f}, {"Gr\xC3\xB6\xC3\x9F" "e", 1.0f}, {"two\nlonger line", 1.0f},
        {"Hello", 2.0f}, {"scaled", 1.5f},
    };
    constexpr int x0 = 4;
    constexpr int y0 = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " at scale " << c.scale);
        ASSERT_TRUE(R().BeginScene());
        R().SetBlendMode(3);
        R().DrawTextScaled(font, x0, y0, c.text, c.scale, c.scale, kWhite);
        const Picture p = Shot();
        // The sentinel 1 << 20 exceeds any coordinate here, so the first inked pixel always
        // replaces it.
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.At(x, y) != 0)
                {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        // Worked example: if GetTextWidth("Hello") is 40, at scale 2 width is 80 and cell is 16.
        // Ink must then end at an x within [4 + 80 - 16, 4 + 80).
        const int width = static_cast<int>(std::lround(font->GetTextWidth(c.text) * c.scale));
        const int height = static_cast<int>(std::lround(font->GetTextHeight(c.text) * c.scale));
        // lround keeps fractional scales whole: 8 × 1.5 gives 12.
        const int cell = static_cast<int>(std::lround(8 * c.scale));
        ASSERT_GE(maxX, 0) << "nothing drawn";
        EXPECT_GE(minX, x0);
        EXPECT_LT(maxX, x0 + width);
        EXPECT_GE(maxX, x0 + width - cell); // the last cell of the longest line has ink
        EXPECT_GE(minY, y0);
        EXPECT_LT(maxY, y0 + height);
    }

    // Glyphs are masks: in the opaque mode the cell around them keeps the
    // background, and a null font draws nothing.
    ASSERT_TRUE(R().BeginScene());
    R().SetBlendMode(1);
    // Opaque mode over a coloured background shows whether glyph cells overwrite it.
    R().FillRect(0, 0, 40, 20, 0xFF204060u);
    R().DrawText(font, 0, 0, "I", 0xFFFF0000u);
    R().DrawText(nullptr, 16, 0, "I", 0xFFFF0000u);
    const Picture p = Shot();
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const std::uint32_t c = p.At(x, y);
            // Red may appear only within the first 8-pixel cell. The null-font draw at x = 16 must
            // leave the background untouched.
            EXPECT_TRUE(c == 0x204060u || (c == 0xFF0000u && x < 8)) << x << "," << y;
            ink += c == 0xFF0000u;
        }
    EXPECT_GT(ink, 0);
}

// ---------------------------------------------------------------- blend modes

TEST_F(RendererSoftTest, BlendModesMixAsDocumented)
{
    for (const BlendCase& c : BlendCases())
    {
        SCOPED_TRACE(c.name);
        DrawBlendCase(R(), c);
        const Picture p = Shot();
        // Exact equality here, where the GPU modules are allowed ±2 per channel.
        EXPECT_EQ(p.At(0, 0), c.expected) << std::hex << p.At(0, 0);
        EXPECT_EQ(p.At(3, 3), c.expected);
        // The pixel just outside the drawn square must stay black.
        EXPECT_EQ(p.At(4, 4), 0u);
    }
}

TEST_F(RendererSoftTest, FillRectCornersGetTheirColoursAndZeroTakesTheFirst)
{
    R().SetBlendMode(1);
    // Corner colours go in the order top-left, top-right, bottom-left, bottom-right, as the
    // expected pixels show.
    R().FillRect(0, 0, 11, 5, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFFFFu);
    // Zero corner colours take the first colour, so the square is solid.
    R().FillRect(20, 0, 3, 3, 0xFF123456u, 0, 0, 0);
    const Picture p = Shot();
    EXPECT_EQ(p.At(0, 0), 0xFF0000u);
    EXPECT_EQ(p.At(10, 0), 0x0000FFu);
    EXPECT_EQ(p.At(0, 4), 0x00FF00u);
    EXPECT_EQ(p.At(10, 4), 0xFFFFFFu);
    // At x = 5 of 0..10, red falls from 255 and blue rises from 0, each to 127.5. Both land on
    // 0x80.
    EXPECT_EQ(p.At(5, 0), 0x800080u); // half way along the top
    EXPECT_EQ(p.At(22, 2), 0x123456u);
}

// ---------------------------------------------------------------- textures and life cycle

TEST_F(RendererSoftTest, TexturesConvertOnUploadAndReleasedOnesAreNotDrawn)
{
    // A 16-bit texture filled from a 16-bit image: converted once, drawn widened.
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 1, Zubo::Graphic::PF_R5G6B5));
    // Two little-endian RGB565 pixels: 0x001F is all-ones blue and 0xF800 all-ones red. Widened to
    // 8 bits, each channel becomes 0xFF.
    image.Data()[0] = 0x1F; // blue
    image.Data()[1] = 0x00;
    image.Data()[2] = 0x00; // red
    image.Data()[3] = 0xF8;
    XTexture* texture = R().CreateTexture(2, 1, Zubo::Graphic::PF_R5G6B5);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 2);
    R().UpdateTexture(texture, image);
    SectionRecord section;
    section.texture = texture;
    section.width = 2;
    section.height = 1;
    R().DrawSection(0, 0, section);
    Picture p = Shot();
    EXPECT_EQ(p.At(0, 0), 0x0000FFu);
    EXPECT_EQ(p.At(1, 0), 0xFF0000u);

    // The capture starts before the release, so the later failed draw's log line is seen.
    TestSupport::LogCapture log;
    R().ReleaseTexture(texture);
    ASSERT_TRUE(R().BeginScene());
    // The section still points at the released texture; the draw must leave black and log rather
    // than read it.
    R().DrawSection(0, 0, section);
    p = Shot();
    EXPECT_EQ(p.At(0, 0), 0u);
    EXPECT_TRUE(log.Contains("not drawn"));

    // An unknown format, zero width and an oversized width each give null.
    EXPECT_EQ(R().CreateTexture(4, 4, 10), nullptr);
    EXPECT_EQ(R().CreateTexture(0, 4, Zubo::Graphic::PF_A8R8G8B8), nullptr);
    EXPECT_EQ(R().CreateTexture(100000, 4, Zubo::Graphic::PF_A8R8G8B8), nullptr);
}

TEST_F(RendererSoftTest, InitializeNeverFailsAndNothingDrawsWithoutAPicture)
{
    EXPECT_EQ(R().GetWidth(), kWidth);
    EXPECT_EQ(R().GetPixelFormat(), Zubo::Graphic::PF_X8R8G8B8);
    // Starting at 1 proves GetPixelOffset wrote the zeros.
    float ox = 1;
    float oy = 1;
    R().GetPixelOffset(ox, oy);
    EXPECT_EQ(ox, 0.0f);
    EXPECT_EQ(oy, 0.0f);
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // A zero size or an out-of-range size falls back to 800 x 600. A 16-bit depth is still
    // accepted.
    for (const Case c : {Case{0, 0, 800, 600}, Case{-5, 100000, 800, 600}, Case{320, 200, 320, 200}})
    {
        EXPECT_TRUE(R().Initialize(c.width, c.height, 16, nullptr, false, Zubo::GetEnvironment()));
        EXPECT_EQ(R().GetWidth(), c.expectedWidth);
        EXPECT_EQ(R().GetHeight(), c.expectedHeight);
    }
    // Without a window there is nothing to make fullscreen.
    EXPECT_FALSE(R().SetDisplayMode({320, 200, Zubo::Graphic::PF_X8R8G8B8, true}));
    EXPECT_FALSE(R().IsFullscreen());
    // A windowed mode change resizes the picture itself.
    EXPECT_TRUE(R().SetDisplayMode({160, 100, Zubo::Graphic::PF_X8R8G8B8, false}));
    EXPECT_EQ(R().GetWidth(), 160);

    // After Release the size reads 0, and every drawing call that follows must do nothing.
    R().Release();
    EXPECT_EQ(R().GetWidth(), 0);
    EXPECT_FALSE(R().BeginScene());
    R().FillRect(0, 0, 10, 10, kWhite);
    R().DrawText(R().GetDefaultFont(), 0, 0, "x", kWhite);
    R().Present(nullptr, nullptr);
    // The capture keeps the failed readback's log line out of the test output.
    TestSupport::LogCapture log;
    ImageData none;
    EXPECT_FALSE(R().ReadPixels(none));
    // No textures either: Release would not be there to drop them.
    EXPECT_EQ(R().CreateTexture(8, 8, Zubo::Graphic::PF_X8R8G8B8), nullptr);
}

// ---------------------------------------------------------------- screenshots

TEST_F(RendererSoftTest, ScreenshotIsATgaTheEngineReadsBack)
{
    R().SetBlendMode(1);
    R().FillRect(0, 0, kWidth, kHeight, 0xFF102030u);
    // In opaque mode the half-transparent colour is stored as given; the TGA carries no alpha, so
    // only FFEEDD is read back.
    R().FillRect(5, 7, 1, 1, 0x80FFEEDDu); // alpha never reaches the file
    const std::string path = folder_.File("shot.tga");
    ASSERT_TRUE(SaveScreenshot(R(), path));
    // Checked by the engine's own format detection, not just by the extension.
    EXPECT_EQ(Zubo::Graphic::GetImageFormatManager().IdentifyFile(path.c_str()), "TGA Image");
    const Picture p = LoadPicture(path);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_EQ(p.At(0, 0), 0x102030u);
    EXPECT_EQ(p.At(5, 7), 0xFFEEDDu);

    TestSupport::LogCapture log;
    // A folder that does not exist and an empty path both fail without throwing. Their log lines
    // are captured.
    EXPECT_FALSE(SaveScreenshot(R(), folder_.File("missing/folder/shot.tga")));
    EXPECT_FALSE(SaveScreenshot(R(), ""));
}

// ---------------------------------------------------------------- with a window

TEST_F(RendererSoftTest, PresentsInAWindowAndLeavesTheWindowFreeForOthers)
{
    // The last argument 0 keeps any video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Platform::VideoSystem video;
    ASSERT_TRUE(video.IsReady());
    std::unique_ptr<Platform::IMessagePump> pump = Platform::CreateSdlMessagePump();
    std::unique_ptr<Platform::IWindow> window = pump->OpenWindow({800, 600, "RendererSoft", false});
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(R().Initialize(800, 600, 32, window->NativeHandle(), false, Zubo::GetEnvironment()));
    ASSERT_TRUE(R().BeginScene());
    R().FillRect(0, 0, 800, 600, 0xFF336699u);
    R().EndScene();
    R().Present(nullptr, nullptr);
    const XRect part{0, 0, 400, 300};
    // A partial present with a source rectangle must also work.
    R().Present(&part, nullptr);

    EXPECT_TRUE(R().SetDisplayMode({800, 600, Zubo::Graphic::PF_X8R8G8B8, true}));
    EXPECT_TRUE(R().IsFullscreen());
    // Resize after going fullscreen must not change the picture size.
    R().Resize();
    R().Present(nullptr, nullptr);
    EXPECT_EQ(R().GetWidth(), 800); // the picture keeps its size
    EXPECT_TRUE(R().SetDisplayMode({800, 600, Zubo::Graphic::PF_X8R8G8B8, false}));
    EXPECT_FALSE(R().IsFullscreen());
    R().Present(nullptr, nullptr);

    // The module gave its SDL renderer back: another one can still be made
    // for the window (it could not, had the window surface been taken).
    R().Release();
    // A 16 x 16 picture with a pitch of 64 bytes, 16 pixels of 4 bytes each.
    const std::vector<std::uint32_t> pixels(16 * 16, 0xFF000000u);
    EXPECT_TRUE(window->ShowPicture(pixels.data(), 16, 16, 64));
    // The window goes before the pump that opened it; the video system is destroyed last, at the
    // end of the scope.
    window.reset();
    pump.reset();
}

} // namespace
