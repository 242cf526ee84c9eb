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
#include "support/SoftRendererModule.h"

namespace
{

using namespace Zubo::Gamebase;
using Torvex::Asset::SectionRecord;
using Zubo::Graphic::ImageData;

constexpr ArgbColour kWhite = 0xFFFFFFFFu;

XRenderer* Module() { return TestSupport::SoftRenderer(); }

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "renderer-soft-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A picture as 0xRRGGBB words.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

Picture Load(const std::string& path)
{
    Picture picture;
    const std::unique_ptr<ImageData> image = Zubo::Graphic::GetImageFormatManager().LoadImage(path.c_str());
    if (!image || image->Format() != Zubo::Graphic::PF_R8G8B8)
        return picture;
    picture.width = image->Width();
    picture.height = image->Height();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.push_back(image->GetPixel(x, y));
    return picture;
}

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A texture from straight 0xAARRGGBB words, and the section of all of it.
SectionRecord MakeTexture(XRenderer& renderer, int width, int height, const std::vector<std::uint32_t>& argb,
                          bool mirrored = false)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(width, height, Zubo::Graphic::PF_A8R8G8B8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t c = argb[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* p = image.PixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
            p[3] = static_cast<std::uint8_t>(c >> 24);
        }
    SectionRecord section;
    section.texture = renderer.CreateTexture(width, height, Zubo::Graphic::PF_A8R8G8B8);
    EXPECT_NE(section.texture, nullptr);
    renderer.UpdateTexture(section.texture, image);
    section.width = width;
    section.height = height;
    section.flags = mirrored ? std::uint32_t{SectionRecord::Mirrored} : 0u;
    return section;
}

SectionRecord Solid(XRenderer& renderer, int width, int height, std::uint32_t argb)
{
    return MakeTexture(renderer, width, height,
                       std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

// Projection that makes world units the pixels of a width x height picture
// (y down), as the game's menu scene sets it up.
void PixelProjection(XRenderer& renderer, int width, int height)
{
    const float projection[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    renderer.SetTransform(XRenderer::World, identity);
    renderer.SetTransform(XRenderer::View, identity);
    renderer.SetTransform(XRenderer::Projection, projection);
}

class RendererSoftTest : public testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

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
        ASSERT_TRUE(renderer_->Initialize(width, height, 32, nullptr, false, Zubo::GetEnvironment()));
        ASSERT_TRUE(renderer_->BeginScene());
    }

    Picture Shot()
    {
        const std::string path = folder_.File("shot" + std::to_string(++shots_) + ".tga");
        EXPECT_TRUE(SaveScreenshot(*renderer_, path));
        return Load(path);
    }

    XRenderer& R() { return *renderer_; }

    XRenderer* renderer_ = nullptr;
    ScratchFolder folder_;
    int shots_ = 0;
};

// ---------------------------------------------------------------- the golden scene

// A fixed scene touching every kind of drawing; 240 x 160.
void DrawScene(XRenderer& r)
{
    constexpr int kW = 240;
    constexpr int kH = 160;
    std::vector<std::uint32_t> tile(16 * 16);
    std::vector<std::uint32_t> sprite(16 * 16);
    std::vector<std::uint32_t> arrow(8 * 8, 0x00000000u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            tile[y * 16 + x] = (x == 0 || y == 0) ? 0xFF1E4E1Eu : light ? 0xFF3C8C3Cu : 0xFF2E6E2Eu;
            const double d = std::hypot(x - 7.5, y - 7.5);
            sprite[y * 16 + x] = d < 6.0 ? 0xFFE08020u : d < 7.5 ? 0x80E0C040u : 0u;
            if (x >= 10 && x <= 11 && y >= 5 && y <= 6)
                sprite[y * 16 + x] = 0xFF000000u; // an eye on the right: shows which way it faces
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x <= y + 1 && x <= 8 - y) // a triangle pointing right
                arrow[y * 8 + x] = 0xFFFFFFFFu;

    const SectionRecord tiles = MakeTexture(r, 16, 16, tile);
    const SectionRecord ball = MakeTexture(r, 16, 16, sprite);
    const SectionRecord ballMirrored = MakeTexture(r, 16, 16, sprite, true);
    const SectionRecord pointer = MakeTexture(r, 8, 8, arrow);
    SectionRecord pointerMirrored = pointer;
    pointerMirrored.flags = SectionRecord::Mirrored;
    XFont* font = r.GetDefaultFont();

    const std::uint32_t record[5] = {0xFF101828u, 0xFF808080u, 0, 0, 0};
    r.SetColorRecord(record);
    ASSERT_TRUE(r.BeginScene());

    // A four-colour rectangle, opaque tiles, additive light over them.
    r.SetBlendMode(1);
    r.FillRect(0, 0, kW, 32, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 8; ++i)
            r.DrawSection(i * 16, 32 + j * 16, tiles);
    r.SetBlendMode(2);
    r.DrawSection(4, 36, pointer);
    r.DrawSection(16, 36, pointerMirrored);
    r.SetBlendMode(8);
    r.FillRect(64, 32, 64, 32, 0x80FF8000u);

    // Sprites with alpha: plain, mirrored, scaled, scaled mirrored and tinted.
    r.SetBlendMode(3);
    r.DrawSection(132, 36, ball);
    r.DrawSection(152, 36, ballMirrored);
    r.DrawSection(172, 32, ball, kWhite, 32, 32);
    r.DrawSection(208, 36, ballMirrored, 0xC080C0FFu, 24, 24);

    // Lines and frames.
    r.DrawLine({0, 70}, {120, 100}, 0xFFFFFF00u);
    r.DrawLine({0, 100}, {120, 70}, 0x80FFFFFFu);
    r.DrawLine({0, 104}, {119, 104}, 0xFF00FFFFu);
    r.DrawFrame({124, 68}, {40, 36}, 0xFFFF00FFu);
    r.DrawFrame({128, 72}, {32, 28}, 0x80FFFFFFu);

    // Clipped drawing.
    r.SetClipRect({170, 68, 60, 36});
    r.DrawSection(160, 60, ball, kWhite, 48, 48);
    r.DrawText(font, 168, 80, "CLIPPED", kWhite);
    r.DrawLine({160, 60}, {239, 110}, 0xFF40FF40u);
    r.SetClipRect({0, 0, kW, kH});

    // Text, plain and scaled.
    r.DrawText(font, 4, 108, "Corvanta \xC3\xA4\xC3\xB6\xC3\xBC", kWhite);
    r.DrawTextScaled(font, 4, 126, "x2", 2.0f, 2.0f, 0xFFFFC040u);
    r.DrawTextScaled(font, 40, 126, "wide", 1.5f, 1.0f, 0xC040FFC0u);

    // A tile receding in perspective (w = z).
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0};
    r.SetTransform(XRenderer::Projection, perspective);
    const XVector3 plane[4] = {{0.0833f, -0.8f, 2.0f}, {0.6333f, -0.8f, 2.0f}, {0.6333f, -0.95f, 1.0f},
                               {0.0833f, -0.95f, 1.0f}};
    r.DrawSection3D(plane, tiles, kWhite);

    // A four-colour quad and turned text in world pixels.
    r.SetTexture(0, nullptr);
    const float corners[8] = {202, 110, 238, 112, 236, 132, 204, 130};
    const float uv[8] = {};
    const ArgbColour colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    r.DrawQuad(corners, uv, colours);
    PixelProjection(r, kW, kH);
    const float angle = -0.35f;
    const float turn[16] = {std::cos(angle), std::sin(angle), 0, 0, -std::sin(angle), std::cos(angle), 0, 0, 0, 0, 1,
                            0, 206, 140, 0, 1};
    r.SetTransform(XRenderer::World, turn);
    r.DrawText3D(font, {0, 0, 0}, "3D", {1.5f, 1.5f, 0}, 0xFFFFFF80u);
    PixelProjection(r, kW, kH);
    r.EndScene();
}

TEST_F(RendererSoftTest, GoldenSceneMatchesTheReferenceAndRepeatsByteForByte)
{
    Start(240, 160);
    DrawScene(R());
    const std::string first = folder_.File("scene1.tga");
    ASSERT_TRUE(SaveScreenshot(R(), first));
    DrawScene(R());
    const std::string second = folder_.File("scene2.tga");
    ASSERT_TRUE(SaveScreenshot(R(), second));
    EXPECT_EQ(Bytes(first), Bytes(second));

    const std::string reference = std::string(CORVANTA_TEST_DATA) + "/RendererSoftScene.tga";
    if (std::getenv("CORVANTA_WRITE_GOLDEN"))
    {
        std::filesystem::copy_file(first, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written to " << reference;
    }
    const Picture expected = Load(reference);
    const Picture actual = Load(first);
    ASSERT_EQ(expected.width, 240) << "missing or unreadable " << reference;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // Pixel-exact: the renderer uses integer arithmetic for every colour.
    int differences = 0;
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
    XFont* font = R().GetDefaultFont();
    const SectionRecord big = Solid(R(), 80, 64, kWhite);
    const SectionRecord small = Solid(R(), 8, 8, kWhite);
    SectionRecord smallMirrored = small;
    smallMirrored.flags = SectionRecord::Mirrored;
    const XVector3 whole[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const XVector3 diamond[4] = {{0, 1.5f, 0}, {1.5f, 0, 0}, {0, -1.5f, 0}, {-1.5f, 0, 0}};
    const float fullQuad[8] = {-10, -10, 80, -10, 80, 60, -10, 60};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const ArgbColour white4[4] = {kWhite, kWhite, kWhite, kWhite};

    struct Case
    {
        const char* name;
        std::function<void(XRenderer&)> draw;
    };
    const Case cases[] = {
        {"section", [&](XRenderer& r) { r.DrawSection(-8, -8, big); }},
        {"scaled section", [&](XRenderer& r) { r.DrawSection(0, 0, small, kWhite, kWidth, kHeight); }},
        {"mirrored section", [&](XRenderer& r) { r.DrawSection(-4, -4, smallMirrored, kWhite, 72, 56); }},
        {"3-D rectangle", [&](XRenderer& r) { r.DrawSection3D(whole, small, kWhite); }},
        {"3-D turned quad", [&](XRenderer& r) { r.DrawSection3D(diamond, small, kWhite); }},
        {"textured quad",
         [&](XRenderer& r) {
             r.SetTexture(0, small.texture);
             r.DrawQuad(fullQuad, uv, white4);
         }},
        {"coloured quad",
         [&](XRenderer& r) {
             r.SetTexture(0, nullptr);
             r.DrawQuad(fullQuad, uv, white4);
         }},
        {"filled rectangle", [&](XRenderer& r) { r.FillRect(-5, -5, 100, 100, kWhite); }},
        {"gradient", [&](XRenderer& r) { r.FillRect(0, 0, kWidth, kHeight, kWhite, 0xFF00FF00u, 0xFF0000FFu, 0); }},
        {"lines",
         [&](XRenderer& r) {
             r.DrawLine({0, 0}, {63, 47}, kWhite);
             r.DrawLine({-10000, 30}, {10000, 30}, kWhite);
             r.DrawLine({30, -10000}, {30, 10000}, kWhite);
         }},
        {"frame", [&](XRenderer& r) { r.DrawFrame({20, 16}, {60, 60}, kWhite); }},
        {"text", [&](XRenderer& r) { r.DrawText(font, -4, 14, "WWWWWWWWWWWW", kWhite); }},
        {"scaled text", [&](XRenderer& r) { r.DrawTextScaled(font, -4, 0, "MMMMMM", 3.0f, 3.0f, kWhite); }},
        {"3-D text", [&](XRenderer& r) { r.DrawText3D(font, {-1.2f, -0.5f, 0}, "MMMMMMMMMM", {0.05f, 0.05f, 0}, kWhite); }},
    };
    const XRect clip{16, 12, 32, 24};
    for (const int mode : {1, 3})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", blend mode " << mode);
            ASSERT_TRUE(R().BeginScene());
            R().SetClipRect(clip);
            R().SetBlendMode(mode);
            c.draw(R());
            const Picture picture = Shot();
            ASSERT_EQ(picture.width, kWidth);
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    const bool in = x >= 16 && x < 48 && y >= 12 && y < 36;
                    if (picture.At(x, y) != 0)
                        ++(in ? inside : outside);
                }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 0);
        }

    // The clip is cut to the picture and given back as cut; a new scene
    // starts with the whole picture.
    XRect got;
    R().SetClipRect({-10, 40, 100, 100});
    R().GetClipRect(got);
    EXPECT_EQ(got.x, 0);
    EXPECT_EQ(got.y, 40);
    EXPECT_EQ(got.width, kWidth);
    EXPECT_EQ(got.height, kHeight - 40);
    ASSERT_TRUE(R().BeginScene());
    R().GetClipRect(got);
    EXPECT_EQ(got.width, kWidth);
    EXPECT_EQ(got.height, kHeight);
}

TEST_F(RendererSoftTest, ExtremeCoordinatesAndScalesStayInsideTheClip)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr float kHuge = 1e30f;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    XFont* font = R().GetDefaultFont();
    const SectionRecord s = Solid(R(), 8, 8, kWhite);
    SectionRecord outside = s;
    outside.x = 6;
    outside.y = -3;
    outside.width = 40;
    outside.height = 40;
    const ArgbColour colours[4] = {kWhite, 0xFF00FF00u, 0xFF0000FFu, 0x80FF0000u};
    const float uvHuge[8] = {-kHuge, 0, kHuge, 0, kInf, kHuge, -kInf, 1};
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};

    const std::function<void(XRenderer&)> cases[] = {
        [&](XRenderer& r) { r.FillRect(kMin, kMin, kMax, kMax, kWhite); },
        [&](XRenderer& r) { r.FillRect(kMin, kMin, kMax, kMax, kWhite, 0xFF000001u, 0xFF0000FFu, 0); },
        [&](XRenderer& r) { r.FillRect(kMax, kMax, kMax, kMax, kWhite); },
        [&](XRenderer& r) { r.DrawLine({kMin, kMin}, {kMax, kMax}, kWhite); },
        [&](XRenderer& r) { r.DrawLine({kMin, 20}, {kMax, 21}, kWhite); },
        [&](XRenderer& r) { r.DrawLine({kMax, kMin}, {kMin, kMax}, kWhite); },
        [&](XRenderer& r) { r.DrawFrame({kMin, kMin}, {kMax, kMax}, kWhite); },
        [&](XRenderer& r) { r.DrawFrame({kMax, kMax}, {kMax, kMax}, kWhite); },
        [&](XRenderer& r) { r.DrawSection(kMax, kMax, s); },
        [&](XRenderer& r) { r.DrawSection(kMin, kMin, s, kWhite, kMax, kMax); },
        [&](XRenderer& r) { r.DrawSection(kMax - 4, 0, s, kWhite, kMax, 30); },
        [&](XRenderer& r) { r.DrawSection(20, 20, outside); },
        [&](XRenderer& r) { r.DrawSection(20, 20, outside, kWhite, 3, 1000); },
        [&](XRenderer& r) {
            const float corners[8] = {-kHuge, -kHuge, kHuge, -kHuge, kHuge, kHuge, -kHuge, kHuge};
            r.DrawQuad(corners, uvHuge, colours);
        },
        [&](XRenderer& r) {
            const float corners[8] = {-3e6f, 20, 30, -5e6f, 9e6f, 4e6f, 20, 40};
            r.SetTexture(0, s.texture);
            r.SetState(2, 1, 0);
            r.DrawQuad(corners, uvHuge, colours);
            r.SetState(2, 0, 0);
            r.SetTexture(0, nullptr);
        },
        [&](XRenderer& r) {
            const float corners[8] = {kNaN, 0, 10, 0, 10, 10, 0, kInf};
            r.DrawQuad(corners, uvHuge, colours);
        },
        [&](XRenderer& r) { r.DrawTextScaled(font, 0, 0, "MM", kHuge, kHuge, kWhite); },
        [&](XRenderer& r) { r.DrawTextScaled(font, 0, 0, "MM", kNaN, 2.0f, kWhite); },
        [&](XRenderer& r) { r.DrawTextScaled(font, 0, 0, "MM", -2.0f, 2.0f, kWhite); },
        [&](XRenderer& r) { r.DrawTextScaled(font, kMax, kMin, "MM", 4000.0f, 4000.0f, kWhite); },
        [&](XRenderer& r) { r.DrawText(font, kMax - 3, kMax - 3, "MMMM\nMM", kWhite); },
        [&](XRenderer& r) { r.DrawText3D(font, {0, 0, 0}, "MM", {kHuge, kHuge, 0}, kWhite); },
        [&](XRenderer& r) { r.DrawText3D(font, {kNaN, 0, 0}, "MM", {0.1f, 0.1f, 0}, kWhite); },
        [&](XRenderer& r) {
            const XVector3 huge[4] = {{-kHuge, kHuge, 0}, {kHuge, kHuge, 0}, {kHuge, -kHuge, 0}, {-kHuge, -kHuge, 0}};
            r.DrawSection3D(huge, s, kWhite);
        },
        [&](XRenderer& r) {
            // One corner behind the eye: the quad is not drawn.
            r.SetTransform(XRenderer::Projection, perspective);
            const XVector3 behind[4] = {{-1, 1, 1}, {1, 1, 1}, {1, -1, -1}, {-1, -1, 1}};
            r.DrawSection3D(behind, s, kWhite);
            PixelProjection(r, kWidth, kHeight);
        },
    };
    int index = 0;
    for (const auto& draw : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << index++);
        ASSERT_TRUE(R().BeginScene());
        R().SetClipRect({16, 12, 32, 24});
        R().SetBlendMode(3);
        draw(R());
        const Picture picture = Shot();
        ASSERT_EQ(picture.width, kWidth);
        int outsideClip = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (picture.At(x, y) != 0 && !(x >= 16 && x < 48 && y >= 12 && y < 36))
                    ++outsideClip;
        EXPECT_EQ(outsideClip, 0);
    }

    XRect got;
    R().SetClipRect({kMin, kMin, kMax, kMax});
    R().GetClipRect(got);
    EXPECT_EQ(got.width * got.height, 0);
    R().SetClipRect({kMax, kMax, kMax, kMax});
    R().GetClipRect(got);
    EXPECT_EQ(got.width * got.height, 0);
}

// ---------------------------------------------------------------- mirroring

TEST_F(RendererSoftTest, MirroredSectionsRunRightToLeftInEveryPath)
{
    const std::vector<std::uint32_t> stripes = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    const SectionRecord plain = MakeTexture(R(), 4, 1, stripes);
    SectionRecord mirrored = plain;
    mirrored.flags = SectionRecord::Mirrored;

    R().SetBlendMode(1);
    R().DrawSection(0, 0, plain);
    R().DrawSection(0, 1, mirrored);
    R().DrawSection(0, 2, mirrored, kWhite, 8, 1);
    PixelProjection(R(), kWidth, kHeight);
    const XVector3 row3[4] = {{0, 3, 0}, {4, 3, 0}, {4, 4, 0}, {0, 4, 0}};
    R().DrawSection3D(row3, mirrored, kWhite);
    // Corners given right to left mirror as well; with the flag they cancel out.
    const XVector3 row4[4] = {{4, 4, 0}, {0, 4, 0}, {0, 5, 0}, {4, 5, 0}};
    R().DrawSection3D(row4, mirrored, kWhite);
    // A turned quad goes through the rasteriser; it mirrors alike.
    const XVector3 row5[4] = {{0, 5, 0}, {4, 5, 0}, {4, 6.01f, 0}, {0, 6, 0}};
    R().SetState(0, 0, 0);
    R().DrawSection3D(row5, mirrored, kWhite);
    R().SetState(0, 1, 0);

    const Picture p = Shot();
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
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            ASSERT_EQ(p.At(x + 20, y), p.At(x, y)) << x << "," << y;
            ASSERT_EQ(p.At(x + 40, y), p.At(x, y)) << x << "," << y;
        }
    EXPECT_EQ(p.At(0, 20), 0u);
}

// ---------------------------------------------------------------- text

TEST_F(RendererSoftTest, DefaultFontWidthIsTheWidthThatIsDrawn)
{
    Start(200, 80);
    XFont* font = R().GetDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(R().GetDefaultFont(), font);
    struct Case
    {
        const char* text;
        float scale;
    };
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
        const int width = static_cast<int>(std::lround(font->GetTextWidth(c.text) * c.scale));
        const int height = static_cast<int>(std::lround(font->GetTextHeight(c.text) * c.scale));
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
    R().FillRect(0, 0, 40, 20, 0xFF204060u);
    R().DrawText(font, 0, 0, "I", 0xFFFF0000u);
    R().DrawText(nullptr, 16, 0, "I", 0xFFFF0000u);
    const Picture p = Shot();
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const std::uint32_t c = p.At(x, y);
            EXPECT_TRUE(c == 0x204060u || (c == 0xFF0000u && x < 8)) << x << "," << y;
            ink += c == 0xFF0000u;
        }
    EXPECT_GT(ink, 0);
}

// ---------------------------------------------------------------- blend modes

TEST_F(RendererSoftTest, BlendModesMixAsDocumented)
{
    const std::uint32_t background = 0xFF204060u;
    struct Case
    {
        const char* name;
        int mode;
        std::uint32_t tint;
        std::uint32_t colour;
        std::uint32_t texel; // 0: a plain FillRect
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"opaque ignores alpha", 1, 0xFF808080u, 0x10FF0000u, 0, 0xFF0000},
        {"tested, below half", 2, 0xFF808080u, 0x7FFF0000u, 0, 0x204060},
        {"tested, from half", 2, 0xFF808080u, 0x80FF0000u, 0, 0xFF0000},
        {"alpha", 3, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"colour alpha, fill", 4, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"tinted, neutral tint", 6, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"tinted, doubled blue", 6, 0xFF8080FFu, 0xFF102030u, 0, 0x102060},
        {"additive saturates", 8, 0xFF808080u, 0xFF80C0C0u, 0, 0xA0FFFF},
        {"additive weighs by alpha", 8, 0xFF808080u, 0x80FF0000u, 0, 0xA04060},
        {"unknown acts as alpha", 5, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"alpha, half texel", 3, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x90A0B0},
        {"colour alpha ignores the texel's", 4, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x808080},
        {"colour alpha fades evenly", 4, 0xFF808080u, 0x80FFFFFFu, 0x80FFFFFFu, 0x506070},
        {"opaque writes the texel", 1, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x808080},
        {"modulated texel", 3, 0xFF808080u, 0xFF8080FFu, 0xFFFFFFFFu, 0x8080FF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(R().BeginScene());
        const std::uint32_t record[5] = {0, c.tint, 0, 0, 0};
        R().SetColorRecord(record);
        R().SetBlendMode(1);
        R().FillRect(0, 0, 4, 4, background);
        R().SetBlendMode(c.mode);
        if (c.texel == 0)
            R().FillRect(0, 0, 4, 4, c.colour);
        else
            R().DrawSection(0, 0, Solid(R(), 4, 4, c.texel), c.colour);
        const Picture p = Shot();
        EXPECT_EQ(p.At(0, 0), c.expected) << std::hex << p.At(0, 0);
        EXPECT_EQ(p.At(3, 3), c.expected);
        EXPECT_EQ(p.At(4, 4), 0u);
    }
}

TEST_F(RendererSoftTest, FillRectCornersGetTheirColoursAndZeroTakesTheFirst)
{
    R().SetBlendMode(1);
    R().FillRect(0, 0, 11, 5, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFFFFu);
    R().FillRect(20, 0, 3, 3, 0xFF123456u, 0, 0, 0);
    const Picture p = Shot();
    EXPECT_EQ(p.At(0, 0), 0xFF0000u);
    EXPECT_EQ(p.At(10, 0), 0x0000FFu);
    EXPECT_EQ(p.At(0, 4), 0x00FF00u);
    EXPECT_EQ(p.At(10, 4), 0xFFFFFFu);
    EXPECT_EQ(p.At(5, 0), 0x800080u); // half way along the top
    EXPECT_EQ(p.At(22, 2), 0x123456u);
}

// ---------------------------------------------------------------- textures and life cycle

TEST_F(RendererSoftTest, TexturesConvertOnUploadAndReleasedOnesAreNotDrawn)
{
    // A 16-bit texture filled from a 16-bit image: converted once, drawn widened.
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 1, Zubo::Graphic::PF_R5G6B5));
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

    TestSupport::LogCapture log;
    R().ReleaseTexture(texture);
    ASSERT_TRUE(R().BeginScene());
    R().DrawSection(0, 0, section);
    p = Shot();
    EXPECT_EQ(p.At(0, 0), 0u);
    EXPECT_TRUE(log.Contains("not drawn"));

    EXPECT_EQ(R().CreateTexture(4, 4, 10), nullptr);
    EXPECT_EQ(R().CreateTexture(0, 4, Zubo::Graphic::PF_A8R8G8B8), nullptr);
    EXPECT_EQ(R().CreateTexture(100000, 4, Zubo::Graphic::PF_A8R8G8B8), nullptr);
}

TEST_F(RendererSoftTest, InitializeNeverFailsAndNothingDrawsWithoutAPicture)
{
    EXPECT_EQ(R().GetWidth(), kWidth);
    EXPECT_EQ(R().GetPixelFormat(), Zubo::Graphic::PF_X8R8G8B8);
    float ox = 1;
    float oy = 1;
    R().GetPixelOffset(ox, oy);
    EXPECT_EQ(ox, 0.0f);
    EXPECT_EQ(oy, 0.0f);
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Case c : {Case{0, 0, 800, 600}, Case{-5, 100000, 800, 600}, Case{320, 200, 320, 200}})
    {
        EXPECT_TRUE(R().Initialize(c.width, c.height, 16, nullptr, false, Zubo::GetEnvironment()));
        EXPECT_EQ(R().GetWidth(), c.expectedWidth);
        EXPECT_EQ(R().GetHeight(), c.expectedHeight);
    }
    // Without a window there is nothing to make fullscreen.
    EXPECT_FALSE(R().SetDisplayMode({320, 200, Zubo::Graphic::PF_X8R8G8B8, true}));
    EXPECT_FALSE(R().IsFullscreen());
    EXPECT_TRUE(R().SetDisplayMode({160, 100, Zubo::Graphic::PF_X8R8G8B8, false}));
    EXPECT_EQ(R().GetWidth(), 160);

    R().Release();
    EXPECT_EQ(R().GetWidth(), 0);
    EXPECT_FALSE(R().BeginScene());
    R().FillRect(0, 0, 10, 10, kWhite);
    R().DrawText(R().GetDefaultFont(), 0, 0, "x", kWhite);
    R().Present(nullptr, nullptr);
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
    R().FillRect(5, 7, 1, 1, 0x80FFEEDDu); // alpha never reaches the file
    const std::string path = folder_.File("shot.tga");
    ASSERT_TRUE(SaveScreenshot(R(), path));
    EXPECT_EQ(Zubo::Graphic::GetImageFormatManager().IdentifyFile(path.c_str()), "TGA Image");
    const Picture p = Load(path);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_EQ(p.At(0, 0), 0x102030u);
    EXPECT_EQ(p.At(5, 7), 0xFFEEDDu);

    TestSupport::LogCapture log;
    EXPECT_FALSE(SaveScreenshot(R(), folder_.File("missing/folder/shot.tga")));
    EXPECT_FALSE(SaveScreenshot(R(), ""));
}

// ---------------------------------------------------------------- with a window

TEST_F(RendererSoftTest, PresentsInAWindowAndLeavesTheWindowFreeForOthers)
{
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
    R().Present(&part, nullptr);

    EXPECT_TRUE(R().SetDisplayMode({800, 600, Zubo::Graphic::PF_X8R8G8B8, true}));
    EXPECT_TRUE(R().IsFullscreen());
    R().Resize();
    R().Present(nullptr, nullptr);
    EXPECT_EQ(R().GetWidth(), 800); // the picture keeps its size
    EXPECT_TRUE(R().SetDisplayMode({800, 600, Zubo::Graphic::PF_X8R8G8B8, false}));
    EXPECT_FALSE(R().IsFullscreen());
    R().Present(nullptr, nullptr);

    // The module gave its SDL renderer back: another one can still be made
    // for the window (it could not, had the window surface been taken).
    R().Release();
    const std::vector<std::uint32_t> pixels(16 * 16, 0xFF000000u);
    EXPECT_TRUE(window->ShowPicture(pixels.data(), 16, 16, 64));
    window.reset();
    pump.reset();
}

} // namespace
