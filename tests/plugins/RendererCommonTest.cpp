// The renderer helper library: upload conversion of every pixel format, the
// default font's metrics, corner projection and the picture's place in the
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "devices/SectionRecord.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/CornerProjector.h"
#include "plugins/RendererCommon/DefaultFont.h"
#include "plugins/RendererCommon/PictureViewport.h"
#include "plugins/RendererCommon/PixelUpload.h"

namespace
{

using namespace Zubo::Gamebase;
using namespace Zubo::Gamebase::Render;
using Zubo::Graphic::ImageData;

// ---------------------------------------------------------------- uploads

struct FormatCase
{
    const char* name;
    int format;
    int width;
    std::vector<std::uint8_t> row; // the image's single row of bytes
    // Expected ARGB words, one per pixel, when alpha is stored straight.
    std::vector<std::uint32_t> straight;
    // Expected words when colour channels are stored scaled by alpha, so 0x30 under alpha 0x80
    // becomes 0x18.
    std::vector<std::uint32_t> premultiplied;
};

// Builds a one-row image of the case's format holding its bytes and, for palette formats, fills up
// to four entries.
ImageData OneRow(const FormatCase& c)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(c.width, 1, c.format));
    std::copy(c.row.begin(), c.row.end(), image.Data());
    if (ImageData::PaletteSizeOf(c.format) > 0)
    {
        // Entries 1, 2 and 3 are red, green and blue where the palette has them.
        const std::uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        // The bound is the palette's own size: an index1 palette gets only black and red.
        for (int i = 0; i < std::min(4, image.GetPalette().Count()); ++i)
            image.GetPalette().SetColor(i, colours[i][0], colours[i][1], colours[i][2]);
    }
    return image;
}

std::vector<std::uint32_t> Convert(const ImageData& image, AlphaStorage alpha)
{
    // The 0xDEADBEEF fill exposes any word the conversion leaves unwritten.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(image.Width()), 0xDEADBEEFu);
    EXPECT_TRUE(ConvertForUpload(image, out.data(), image.Width(), 1, image.Width(), alpha));
    return out;
}

TEST(PixelUpload, EveryPixelFormatBecomesArgbWords)
{
    // For index4, byte 0x12 gives index 1 and then 2 (high nibble first), so red then green;
    // index2 byte 0xE4 is 11 10 01 00, so blue, green, red, black; index1 byte 0xA0 gives 1, 0, 1.
    // The r8g8b8 bytes 10 20 30 read as blue, green, red, giving 0xFF302010.
    const std::vector<FormatCase> cases = {
        {"index8", Zubo::Graphic::PF_INDEX8, 2, {1, 3}, {0xFFFF0000, 0xFF0000FF}, {0xFFFF0000, 0xFF0000FF}},
        {"index4 high nibble first", Zubo::Graphic::PF_INDEX4, 2, {0x12}, {0xFFFF0000, 0xFF00FF00},
         {0xFFFF0000, 0xFF00FF00}},
        {"index2", Zubo::Graphic::PF_INDEX2, 4, {0xE4}, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000},
         {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000}},
        {"index1", Zubo::Graphic::PF_INDEX1, 3, {0xA0}, {0xFFFF0000, 0xFF000000, 0xFFFF0000},
         {0xFFFF0000, 0xFF000000, 0xFFFF0000}},
        {"a1r5g5b5 alpha bit", Zubo::Graphic::PF_A1R5G5B5, 2, {0x00, 0x7C, 0x00, 0xFC}, {0x00FF0000, 0xFFFF0000},
         {0x00000000, 0xFFFF0000}},
        {"x1r5g5b5 opaque", Zubo::Graphic::PF_X1R5G5B5, 1, {0xE0, 0x03}, {0xFF00FF00}, {0xFF00FF00}},
        {"r5g6b5 widened", Zubo::Graphic::PF_R5G6B5, 2, {0x1F, 0x00, 0x10, 0x84}, {0xFF0000FF, 0xFF848284},
         {0xFF0000FF, 0xFF848284}},
        {"r8g8b8", Zubo::Graphic::PF_R8G8B8, 1, {0x10, 0x20, 0x30}, {0xFF302010}, {0xFF302010}},
        {"x8r8g8b8 ignores its fourth byte", Zubo::Graphic::PF_X8R8G8B8, 1, {0x10, 0x20, 0x30, 0x00}, {0xFF302010},
         {0xFF302010}},
        {"a8r8g8b8", Zubo::Graphic::PF_A8R8G8B8, 1, {0x10, 0x20, 0x30, 0x80}, {0x80302010}, {0x80181008}},
        {"a8 is white with alpha", Zubo::Graphic::PF_A8, 2, {0x80, 0xFF}, {0x80FFFFFF, 0xFFFFFFFF},
         {0x80808080, 0xFFFFFFFF}},
        {"a4r4g4b4 widened", Zubo::Graphic::PF_A4R4G4B4, 1, {0x00, 0x8F}, {0x88FF0000}, {0x88880000}},
    };
    // Each case is converted both ways; for example, the r5g6b5 word 0x8410 has red 16 and green
    // 32, which widen by repeating their top bits to 0x84 and 0x82.
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ImageData image = OneRow(c);
        EXPECT_EQ(Convert(image, AlphaStorage::Straight), c.straight);
        EXPECT_EQ(Convert(image, AlphaStorage::Premultiplied), c.premultiplied);
    }
}

TEST(PixelUpload, TransparentColourBecomesTransparentBlack)
{
    // The first pixel reads 0x302010 and matches the key set below; the second differs only in its
    // low byte, so it stays opaque.
    FormatCase rgb{"", Zubo::Graphic::PF_R8G8B8, 2, {0x10, 0x20, 0x30, 0x11, 0x20, 0x30}, {}, {}};
    ImageData image = OneRow(rgb);
    image.SetTransparentColor(0x302010);
    EXPECT_EQ(Convert(image, AlphaStorage::Straight), (std::vector<std::uint32_t>{0, 0xFF302011}));

    // Indexed images name their key by palette index, whatever its colour.
    FormatCase indexed{"", Zubo::Graphic::PF_INDEX8, 3, {1, 2, 3}, {}, {}};
    ImageData keyed = OneRow(indexed);
    // Index 2 is green in this palette, so only the middle pixel becomes 0, while red and blue
    // stay opaque.
    keyed.SetTransparentColor(2);
    EXPECT_EQ(Convert(keyed, AlphaStorage::Premultiplied),
              (std::vector<std::uint32_t>{0xFFFF0000, 0, 0xFF0000FF}));
}

TEST(PixelUpload, ConvertsOnlyTheAreaBothShareAndRefusesBadInput)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 3, Zubo::Graphic::PF_X8R8G8B8));
    // A 2 x 4 target against a 3 x 3 image shares only 2 columns and 3 rows, so the fourth target
    // row must keep its fill.
    std::vector<std::uint32_t> target(2 * 4, 0x12345678u); // 2 x 4, pitch 2
    ASSERT_TRUE(ConvertForUpload(image, target.data(), 2, 4, 2, AlphaStorage::Straight));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(target[static_cast<std::size_t>(y * 2 + x)], y < 3 ? 0xFF000000u : 0x12345678u) << x << "," << y;

    // An empty image, a null target and a pitch smaller than the width are each refused.
    EXPECT_FALSE(ConvertForUpload(ImageData(), target.data(), 2, 4, 2, AlphaStorage::Straight));
    EXPECT_FALSE(ConvertForUpload(image, nullptr, 2, 4, 2, AlphaStorage::Straight));
    EXPECT_FALSE(ConvertForUpload(image, target.data(), 2, 4, 1, AlphaStorage::Straight));
}

// ---------------------------------------------------------------- default font

TEST(DefaultFont, MeasuresCellsOfTheWidestLine)
{
    // Each character is an 8-pixel cell: "abc" is 24, and of "ab", "cdef" and "g" the widest line
    // has 4 cells, so 32.
    const DefaultFont font;
    EXPECT_EQ(font.GetTextWidth("abc"), 24);
    EXPECT_EQ(font.GetTextWidth(""), 0);
    EXPECT_EQ(font.GetTextWidth(nullptr), 0);
    EXPECT_EQ(font.GetTextWidth("ab\ncdef\ng"), 32);
    // UTF-8 counts characters, not bytes; what Latin-1 cannot hold is one '?'.
    EXPECT_EQ(font.GetTextWidth("Gr\xC3\xBC\xC3\x9F" "e"), 40);
    EXPECT_EQ(font.GetTextWidth("\xE2\x82\xAC"), 8);

    // With no text, the height is that of one 16-pixel line.
    EXPECT_EQ(font.GetTextHeight(), 16);
    EXPECT_EQ(font.GetTextHeight("one line"), 16);
    EXPECT_EQ(font.GetTextHeight("two\nlines"), 32);
    EXPECT_EQ(font.GetCharSpacing(), 0);
}

TEST(DefaultFont, AtlasHoldsEveryGlyphInItsCell)
{
    ImageData atlas;
    // Each glyph row is a byte whose top bit is the leftmost pixel; a set bit must read 255 in the
    // A8 atlas and a clear bit 0, at the cell AtlasCell gives for that code.
    ASSERT_TRUE(DefaultFont::BuildAtlas(atlas));
    ASSERT_EQ(atlas.Format(), Zubo::Graphic::PF_A8);
    for (const unsigned char code : {0x41, 0x67, 0xE9}) // 'A', 'g', e acute
    {
        int x0 = 0;
        int y0 = 0;
        DefaultFont::AtlasCell(code, x0, y0);
        const unsigned char* glyph = DefaultFont::Glyph(code);
        for (int row = 0; row < DefaultFont::kCellHeight; ++row)
            for (int bit = 0; bit < DefaultFont::kCellWidth; ++bit)
                EXPECT_EQ(atlas.GetPixel(x0 + bit, y0 + row), (glyph[row] & (0x80 >> bit)) ? 255u : 0u);
    }
    // A space counts as blank and a letter does not.
    EXPECT_TRUE(DefaultFont::IsBlank(' '));
    EXPECT_FALSE(DefaultFont::IsBlank('A'));
}

// ---------------------------------------------------------------- projection

// Projection and view that make world units screen pixels on 800 x 600:
// x' = 2x/800 - 1, y' = 1 - 2y/600 (the camera looks down +z with -y up).
constexpr float kPixelProjection[16] = {2.0f / 800, 0, 0, 0, 0, -2.0f / 600, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1};
// Matrices are 16 floats with the translation in elements 12 to 14, as the -1 and 1 in
// kPixelProjection and the World check of element 12 show.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(CornerProjector, TakesWorldThroughViewAndProjectionToPixels)
{
    CornerProjector projector;
    ScreenCorner c;
    // Identity everywhere: the point is already in -1..1 coordinates.
    ASSERT_TRUE(projector.Project({0.5f, 0.5f, 0.0f}, 800, 600, c));
    EXPECT_FLOAT_EQ(c.x, 600.0f);
    EXPECT_FLOAT_EQ(c.y, 150.0f);

    ASSERT_TRUE(projector.SetTransform(XRenderer::Projection, kPixelProjection));
    // x 100 gives 2 * 100 / 800 - 1 = -0.75, which maps back to pixel 100, so this projection
    // makes world units pixels.
    ASSERT_TRUE(projector.Project({100.0f, 50.0f, 0.0f}, 800, 600, c));
    EXPECT_NEAR(c.x, 100.0f, 1e-3f);
    EXPECT_NEAR(c.y, 50.0f, 1e-3f);

    // The world transform applies first: a translation by (10, 20).
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
    ASSERT_TRUE(projector.SetTransform(XRenderer::World, move));
    ASSERT_TRUE(projector.Project({100.0f, 50.0f, 0.0f}, 800, 600, c));
    EXPECT_NEAR(c.x, 110.0f, 1e-3f);
    EXPECT_NEAR(c.y, 70.0f, 1e-3f);

    // Slot 3 is out of range and a null matrix is refused; neither call disturbs the World matrix,
    // whose element 12 is still 10.
    EXPECT_FALSE(projector.SetTransform(3, kIdentity));
    EXPECT_FALSE(projector.SetTransform(XRenderer::View, nullptr));
    EXPECT_EQ(projector.Transform(XRenderer::World)[12], 10.0f);
}

TEST(CornerProjector, PerspectiveDividesAndRefusesPointsBehindTheEye)
{
    // w = z: points twice as far away land twice as close to the centre.
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    CornerProjector projector;
    ASSERT_TRUE(projector.SetTransform(XRenderer::Projection, perspective));
    ScreenCorner near;
    ScreenCorner far;
    // Near: w is 1, so x' 1 lands at 200. Far: w is 2, so x' 0.5 lands at (0.5 + 1) / 2 * 200 =
    // 150, y' 0.5 at (1 - 0.5) / 2 * 100 = 25, and q is 1 / w = 0.5.
    ASSERT_TRUE(projector.Project({1.0f, 1.0f, 1.0f}, 200, 100, near));
    ASSERT_TRUE(projector.Project({1.0f, 1.0f, 2.0f}, 200, 100, far));
    EXPECT_FLOAT_EQ(near.x, 200.0f);
    EXPECT_FLOAT_EQ(far.x, 150.0f);
    EXPECT_FLOAT_EQ(far.y, 25.0f);
    EXPECT_FLOAT_EQ(far.q, 0.5f);

    ScreenCorner behind;
    // A w of zero or below means the point is at or behind the eye, so it is refused.
    EXPECT_FALSE(projector.Project({1.0f, 1.0f, 0.0f}, 200, 100, behind));
    EXPECT_FALSE(projector.Project({1.0f, 1.0f, -1.0f}, 200, 100, behind));
}

TEST(CornerProjector, SectionTexCoordsFollowCornerOrderAndMirroring)
{
    Torvex::Asset::SectionRecord section;
    section.x = 16;
    section.y = 8;
    section.width = 16;
    section.height = 24;
    float uv[8];
    // U runs 16 / 64 = 0.25 to 32 / 64 = 0.5, and V runs 8 / 32 = 0.25 to 32 / 32 = 1; the corners
    // go top-left, top-right, bottom-right, bottom-left.
    SectionTexCoords(section, 64, 32, uv);
    const float expected[8] = {0.25f, 0.25f, 0.5f, 0.25f, 0.5f, 1.0f, 0.25f, 1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(uv[i], expected[i]) << i;

    // Mirrored swaps the U values of the left and right corners.
    section.flags = Torvex::Asset::SectionRecord::Mirrored;
    SectionTexCoords(section, 64, 32, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.5f);
    EXPECT_FLOAT_EQ(uv[2], 0.25f);

    // A texture width of 0 gives U 0 instead of dividing by zero.
    SectionTexCoords(section, 0, 32, uv);
    EXPECT_FLOAT_EQ(uv[4], 0.0f);
}

// ---------------------------------------------------------------- window mapping

TEST(PictureViewport, LetterboxesAndMapsTheMouseBack)
{
    // Gives a window size, a point in it, whether that point lies on the picture, and the picture
    // point expected, clamped to 0..799 and 0..599 when outside.
    struct Case
    {
        int windowW, windowH, windowX, windowY;
        bool inside;
        int pictureX, pictureY;
    };
    // An 800 x 600 picture on a 1920 x 1080 desktop: 1440 x 1080 at x 240.
    const Case cases[] = {
        {1920, 1080, 240, 0, true, 0, 0},
        {1920, 1080, 1679, 1079, true, 799, 599},
        {1920, 1080, 960, 540, true, 400, 300},
        {1920, 1080, 100, 540, false, 0, 300},   // left bar: clamped
        {1920, 1080, 1800, 540, false, 799, 300}, // right bar
        {800, 600, 123, 456, true, 123, 456},     // a window of the picture's size is 1:1
        {800, 700, 10, 60, true, 10, 10},         // bars above and below: 50 pixels each
        {800, 700, 10, 20, false, 10, 0},
    };
    // On 1920 x 1080 the scale is 1080 / 600 = 1.8, so the picture is 1440 wide with 240-pixel
    // bars; window x 960 gives (960 - 240) / 1.8 = 400, and 1679 gives 799.4, which floors to 799.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " at " << c.windowX << "," << c.windowY);
        const PictureViewport viewport(c.windowW, c.windowH, 800, 600);
        // Starting at -1 catches a call that writes nothing.
        int x = -1;
        int y = -1;
        EXPECT_EQ(viewport.ToPicture(c.windowX, c.windowY, x, y), c.inside);
        EXPECT_EQ(x, c.pictureX);
        EXPECT_EQ(y, c.pictureY);
    }

    const PictureViewport desktop(1920, 1080, 800, 600);
    // Area reads left, top, right, bottom, so 240 + 1440 = 1680.
    EXPECT_EQ(desktop.Area(), (Platform::Rect{240, 0, 1680, 1080}));
    int wx = 0;
    int wy = 0;
    desktop.ToWindow(400, 300, wx, wy);
    EXPECT_EQ(wx, 960);
    EXPECT_EQ(wy, 540);

    int x = -1;
    int y = -1;
    // A zero-sized window maps no point.
    EXPECT_FALSE(PictureViewport(0, 0, 800, 600).ToPicture(5, 5, x, y));
}

} // namespace
