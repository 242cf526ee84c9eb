#include "support/RendererTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "devices/XFont.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"

namespace TestSupport
{

using Torvex::Asset::SectionRecord;
using Zubo::Gamebase::ArgbColour;
using Zubo::Gamebase::XRenderer;
using Zubo::Graphic::ImageData;

Zubo::Gamebase::XRenderer* LoadRenderer(const char* moduleName)
{
    Platform::IModuleLoader& loader = Platform::SharedObjectLoader();
    void* module = loader.Load(moduleName);
    if (!module)
        return nullptr;
    const Platform::GetInterfaceFunction entry = loader.FindGetInterface(module);
    return entry ? XRenderer::FromModule(entry()) : nullptr;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "renderer-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

Picture LoadPicture(const std::string& path)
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

bool SavePicture(const Picture& picture, const std::string& path)
{
    Zubo::Graphic::IAbstractFormat* tga = Zubo::Graphic::GetImageFormatManager().FindFormat("TGA Image");
    ImageData image;
    if (!tga || !image.CreateData(picture.width, picture.height, Zubo::Graphic::PF_R8G8B8))
        return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const std::uint32_t c = picture.At(x, y);
            std::uint8_t* p = image.PixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    return tga->Save(path.c_str(), &image);
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SectionRecord MakeTexture(XRenderer& renderer, int width, int height, const std::vector<std::uint32_t>& argb,
                          bool mirrored)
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

SectionRecord SolidTexture(XRenderer& renderer, int width, int height, std::uint32_t argb)
{
    return MakeTexture(renderer, width, height,
                       std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

void PixelProjection(XRenderer& renderer, int width, int height)
{
    const float projection[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    renderer.SetTransform(XRenderer::World, identity);
    renderer.SetTransform(XRenderer::View, identity);
    renderer.SetTransform(XRenderer::Projection, projection);
}

std::string SceneReferencePath() { return std::string(CORVANTA_TEST_DATA) + "/RendererSoftScene.tga"; }

void DrawScene(XRenderer& r)
{
    constexpr int kW = kSceneWidth;
    constexpr int kH = kSceneHeight;
    constexpr ArgbColour kWhite = 0xFFFFFFFFu;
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
    Zubo::Gamebase::XFont* font = r.GetDefaultFont();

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
    const Zubo::Gamebase::XVector3 plane[4] = {
        {0.0833f, -0.8f, 2.0f}, {0.6333f, -0.8f, 2.0f}, {0.6333f, -0.95f, 1.0f}, {0.0833f, -0.95f, 1.0f}};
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
    for (const SectionRecord* s : {&tiles, &ball, &ballMirrored, &pointer})
        r.ReleaseTexture(s->texture);
}

Comparison ComparePictures(const Picture& actual, const Picture& expected, const Tolerance& tolerance)
{
    Comparison result;
    result.sameSize = actual.width == expected.width && actual.height == expected.height && actual.width > 0 &&
                      actual.rgb.size() == expected.rgb.size();
    if (!result.sameSize)
        return result;
    result.difference.width = actual.width;
    result.difference.height = actual.height;
    result.difference.rgb.resize(actual.rgb.size());
    for (std::size_t i = 0; i < actual.rgb.size(); ++i)
    {
        int largest = 0;
        std::uint32_t shown = 0;
        for (const int shift : {16, 8, 0})
        {
            const int a = static_cast<int>((actual.rgb[i] >> shift) & 0xFF);
            const int e = static_cast<int>((expected.rgb[i] >> shift) & 0xFF);
            const int d = std::abs(a - e);
            largest = std::max(largest, d);
            shown |= static_cast<std::uint32_t>(std::min(255, d * 4)) << shift;
        }
        result.difference.rgb[i] = shown;
        result.largestChannelDifference = std::max(result.largestChannelDifference, largest);
        if (largest > tolerance.channelTolerance)
            ++result.differingPixels;
    }
    result.differingShare = static_cast<double>(result.differingPixels) / static_cast<double>(actual.rgb.size());
    return result;
}

} // namespace TestSupport
