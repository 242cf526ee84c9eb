/*
 * Exercises ContextDescriptor as a pixel surface: single-pixel reads and writes at each listed
 * depth, conversion between packed pixels and 0xRRGGBB colours, and CopyArea, which converts the
 * source surface itself to the target's format and clips against both clip rectangles. Further
 * cases cover copies that overlap within one surface, filling, copying with a skipped colour key,
 * and surfaces attached to memory the descriptor does not own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/ContextDescriptor.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;

namespace
{

TEST(ContextDescriptor, DirectPixelsByDepth)
{
    const struct
    {
        int format;
        std::uint32_t value;
        int x;
    } cases[] = {{PF_INDEX1, 1, 9},          {PF_INDEX4, 0xA, 3},        {PF_INDEX8, 0xC4, 2},
                 {PF_X1R5G5B5, 0x7C1F, 1},   {PF_R5G6B5, 0xF81F, 1},    {PF_R8G8B8, 0x123456, 2},
                 {PF_A8R8G8B8, 0x89ABCDEF, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        ContextDescriptor surface;
        ASSERT_TRUE(surface.CreateData(10, 2, c.format));
        EXPECT_FALSE(surface.IsEmptyContext());
        surface.PutDirectPixel(c.x, 1, c.value);
        EXPECT_EQ(surface.GetDirectPixel(c.x, 1), c.value);
        EXPECT_EQ(surface.GetDirectPixel(c.x - 1, 1), 0u); // neighbours untouched
        EXPECT_EQ(surface.GetDirectPixel(c.x + 1, 1), 0u);
        surface.PutDirectPixel(10, 0, c.value); // outside: ignored
        surface.PutDirectPixel(-1, 0, c.value);
        EXPECT_EQ(surface.GetDirectPixel(0, 0), 0u);
        EXPECT_EQ(surface.GetDirectPixel(0, 2), 0u);
    }
    ContextDescriptor bits;
    ASSERT_TRUE(bits.CreateData(16, 1, PF_INDEX1));
    bits.PutDirectPixel(0, 0, 1);
    // Pixel 9 is the second bit from the top of byte 1, hence 0x40.
    bits.PutDirectPixel(9, 0, 1);
    EXPECT_EQ(bits.Data()[0], 0x80); // most significant bit first
    EXPECT_EQ(bits.Data()[1], 0x40);

    TestSupport::LogCapture log;
    ContextDescriptor twoBit;
    // A 2-bit surface can be created, but reading returns 0 and logs, and writing logs.
    ASSERT_TRUE(twoBit.CreateData(4, 1, PF_INDEX2));
    EXPECT_EQ(twoBit.GetDirectPixel(0, 0), 0u);
    EXPECT_TRUE(log.Contains("ContextDescriptor::GetDirectPixel unsupported depth 2"));
    twoBit.PutDirectPixel(0, 0, 1);
    EXPECT_TRUE(log.Contains("ContextDescriptor::PutDirectPixel unsupported depth 2"));

    ContextDescriptor empty;
    EXPECT_TRUE(empty.IsEmptyContext());
    EXPECT_EQ(empty.GetDirectPixel(0, 0), 0u);
    empty.PutDirectPixel(0, 0, 1);
}

TEST(ContextDescriptor, ColoursByDepth)
{
    ContextDescriptor s15;
    ASSERT_TRUE(s15.CreateData(1, 1, PF_X1R5G5B5));
    // Fields 31, 16, 1 become FF, 83, 08: 16 * 255 / 31 = 131.6 truncates to 131 = 0x83, and 1 *
    // 255 / 31 gives 8.
    s15.PutDirectPixel(0, 0, (31 << 10) | (16 << 5) | 1);
    EXPECT_EQ(s15.GetPixelRGB(0, 0), 0xFF8308u);
    EXPECT_EQ(s15.MapColor(0xFF8308), (31u << 10) | (16u << 5) | 1u);

    ContextDescriptor s16;
    ASSERT_TRUE(s16.CreateData(1, 1, PF_R5G6B5));
    // The 6-bit green 32 becomes 32 * 255 / 63 = 129 = 0x81.
    s16.PutDirectPixel(0, 0, (1 << 11) | (32 << 5) | 31);
    EXPECT_EQ(s16.GetPixelRGB(0, 0), 0x0881FFu);
    EXPECT_EQ(s16.MapColor(0x0881FF), (1u << 11) | (32u << 5) | 31u);

    ContextDescriptor s24;
    ASSERT_TRUE(s24.CreateData(1, 1, PF_R8G8B8));
    // MapColor drops the top byte at 24 bits but keeps it at 32, while GetPixelRGB returns only
    // the low three bytes.
    EXPECT_EQ(s24.MapColor(0xAB123456), 0x123456u);
    ContextDescriptor s32;
    ASSERT_TRUE(s32.CreateData(1, 1, PF_X8R8G8B8));
    EXPECT_EQ(s32.MapColor(0xAB123456), 0xAB123456u);
    s32.PutDirectPixel(0, 0, 0xAB123456);
    EXPECT_EQ(s32.GetPixelRGB(0, 0), 0x123456u);

    ContextDescriptor s8;
    ASSERT_TRUE(s8.CreateData(1, 1, PF_INDEX8));
    s8.GetPalette().SetColor(7, 0x10, 0x20, 0x30);
    s8.PutDirectPixel(0, 0, 7);
    EXPECT_EQ(s8.GetPixelRGB(0, 0), 0x102030u);
    // A colour one step off entry 7 still maps to 7; with the palette cleared the result is 0.
    EXPECT_EQ(s8.MapColor(0x102031), 7u);
    s8.GetPalette().Clear();
    EXPECT_EQ(s8.MapColor(0x102030), 0u);
}

TEST(ContextDescriptor, CopyAreaConvertsTheSourceToTheDestinationFormat)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(2, 2, PF_X1R5G5B5));
    source.PutDirectPixel(1, 1, 0x7C00);
    ContextDescriptor target;
    ASSERT_TRUE(target.CreateData(4, 4, PF_X8R8G8B8));
    // The source is converted in place to 32 bits; its 0x7C00 at (1, 1) lands at target (3, 3) as
    // 0xFF0000, and source (0, 0) gives 0 at (2, 2).
    source.CopyArea(0, 0, 2, 2, 2, 2, &target);
    EXPECT_EQ(source.Format(), PF_X8R8G8B8);
    EXPECT_EQ(source.Depth(), 32);
    EXPECT_EQ(target.GetPixelRGB(3, 3), 0xFF0000u);
    EXPECT_EQ(target.GetDirectPixel(2, 2), 0u);

    // 5-6-5 has no conversion to 32 bits: both messages, nothing copied.
    TestSupport::LogCapture log;
    ContextDescriptor argb;
    ASSERT_TRUE(argb.CreateData(2, 2, PF_A8R8G8B8));
    ContextDescriptor rgb565;
    ASSERT_TRUE(rgb565.CreateData(2, 2, PF_R5G6B5));
    rgb565.CopyArea(0, 0, 2, 2, 0, 0, &argb);
    EXPECT_TRUE(log.Contains("CopyArea: ConvertSelfTo failed"));
    EXPECT_TRUE(log.Contains("Format not matching  (4 != 7)"));
    EXPECT_EQ(rgb565.Format(), PF_R5G6B5);
}

TEST(ContextDescriptor, CopyAreaIsClippedToBothClipRectangles)
{
    ContextDescriptor source;
    ASSERT_TRUE(source.CreateData(4, 4, PF_INDEX8));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.PutDirectPixel(x, y, static_cast<std::uint32_t>(10 * y + x + 1));
    // Right and bottom are inclusive: {1, 1, 3, 3} keeps columns and rows 1 to 3, as the expected
    // 32 from row 3 shows.
    source.SetClipRect({1, 1, 3, 3});

    ContextDescriptor target;
    ASSERT_TRUE(target.CreateData(3, 3, PF_INDEX8));
    target.SetClipRect({0, 0, 1, 2});
    // From (-1, 0): the source clip cuts two columns and one row, moving the
    // destination to (1, 0), and keeps three columns and rows; the target clip
    // then keeps one column.
    source.CopyArea(-1, 0, 10, 10, -1, -1, &target);
    const std::uint8_t expected[3][3] = {{0, 12, 0}, {0, 22, 0}, {0, 32, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(target.GetDirectPixel(x, y), expected[y][x]) << x << "," << y;

    source.CopyArea(0, 0, 4, 4, 50, 50, &target); // nothing left: nothing happens
    // A negative width copies nothing, so column 1 keeps its 12.
    source.CopyArea(0, 0, -3, 2, 0, 0, &target);
    EXPECT_EQ(target.GetDirectPixel(1, 0), 12u);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 0u);
}

TEST(ContextDescriptor, CopyAreaWithinOneSurfaceOverlaps)
{
    // 24-bit pixels span three bytes and 4-bit pixels share a byte, and both must survive
    // overlapping copies; values 1 to 15 fit in four bits.
    for (int format : {PF_R8G8B8, PF_INDEX4})
    {
        SCOPED_TRACE(format);
        ContextDescriptor surface;
        ASSERT_TRUE(surface.CreateData(5, 5, format));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                surface.PutDirectPixel(x, y, static_cast<std::uint32_t>((y * 5 + x) % 15 + 1));
        ContextDescriptor before(surface);
        surface.CopyArea(0, 0, 4, 4, 1, 1); // down and right over itself
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 5; ++x)
                ASSERT_EQ(surface.GetDirectPixel(x, y), before.GetDirectPixel(x - 1, y - 1)) << x << "," << y;
        // Copying the moved block back to (0, 0) must restore the original top-left 4 x 4,
        // overlapping the other way.
        surface.CopyArea(1, 1, 4, 4, 0, 0); // and back up
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(surface.GetDirectPixel(x, y), before.GetDirectPixel(x, y)) << x << "," << y;
    }
}

TEST(ContextDescriptor, SkipCopyAndFill)
{
    ContextDescriptor surface;
    ASSERT_TRUE(surface.CreateData(4, 1, PF_INDEX8));
    surface.FillArea(-5, -5, 7, 10, 9); // clipped to columns 0..1
    EXPECT_EQ(surface.GetDirectPixel(1, 0), 9u);
    EXPECT_EQ(surface.GetDirectPixel(2, 0), 0u);
    ContextDescriptor target;
    ASSERT_TRUE(target.CreateData(4, 1, PF_INDEX8));
    target.FillArea(0, 0, 4, 1, 5);
    // With key 0, source pixels equal to 0 are skipped, so column 3 keeps the fill of 5 while
    // column 0 takes 9.
    surface.CopyAreaSkip(0, 0, 4, 1, 0, 0, &target, 0);
    EXPECT_EQ(target.GetDirectPixel(0, 0), 9u);
    EXPECT_EQ(target.GetDirectPixel(3, 0), 5u); // source 0 skipped
}

TEST(ContextDescriptor, AttachSurfaces)
{
    std::uint8_t pixels[4 * 8] = {};
    pixels[2 * 8 + 3] = 0x77; // (3, 2) of an 8-bit surface with pitch 8
    // The checks below show this desc yields depth 8, pitch 8, a transparent colour and a clip
    // right edge of 5; OwnsData is false, so the caller's array must outlive the context.
    SurfaceDesc desc{pixels, 6, 4, 8, 8, true, 5};
    ContextDescriptor whole;
    ASSERT_TRUE(whole.AttachSurface(desc));
    EXPECT_FALSE(whole.OwnsData());
    EXPECT_EQ(whole.Depth(), 8);
    EXPECT_EQ(whole.Pitch(), 8);
    EXPECT_EQ(whole.GetDirectPixel(3, 2), 0x77u);
    EXPECT_TRUE(whole.HasTransparentColor());
    EXPECT_EQ(whole.GetClipRect().right, 5);

    ContextDescriptor view;
    // Offset (2, 1) shrinks 6 x 4 to 4 x 3 and shifts coordinates: original (3, 2) reads as (1,
    // 1), and clip {0, 0, 3, 2} becomes right 1, bottom 1, left clamped to 0.
    ASSERT_TRUE(view.AttachSurfaceDesc(desc, ClipRect{0, 0, 3, 2}, 2, 1));
    EXPECT_EQ(view.Width(), 4);
    EXPECT_EQ(view.Height(), 3);
    EXPECT_EQ(view.GetDirectPixel(1, 1), 0x77u);
    EXPECT_EQ(view.GetClipRect().left, 0);
    EXPECT_EQ(view.GetClipRect().right, 1);
    EXPECT_EQ(view.GetClipRect().bottom, 1);

    // An x offset of 6 leaves no columns, so the attach fails and view is left empty, reading 0.
    EXPECT_FALSE(view.AttachSurfaceDesc(desc, ClipRect{0, 0, 5, 3}, 6, 0));
    EXPECT_TRUE(view.IsEmptyContext());
    EXPECT_EQ(view.GetDirectPixel(0, 0), 0u);
}

} // namespace
