/*
 * Tests ImageData and Palette. ImageData's checks cover row and palette sizes per format, one size
 * limit shared by CreateData, CreateDataUnfilled, Attach and FitsLimit, attached memory versus
 * owned copies, and the fallback of out-of-range pixel access. Conversion tests run a single-pixel
 * table of format pairs, indexed sources through their palette, pairs with no conversion and their
 * log lines, clipping of source and target rectangles, and in-place ConvertSelfTo. Palette tests
 * cover nearest colour, strict index checks, and loading 256 entries from a stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/ImageData.h"
#include "io/MemoryStream.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;

namespace
{

// A 1 x 1 image of the format holding the given bytes.
ImageData Pixel(int format, std::vector<std::uint8_t> bytes)
{
    // The vector must not be larger than one pixel of the format, since memcpy copies all of it.
    ImageData image;
    EXPECT_TRUE(image.CreateData(1, 1, format));
    std::memcpy(image.Data(), bytes.data(), bytes.size());
    return image;
}

std::vector<std::uint8_t> Bytes(const ImageData& image, int count)
{
    // Reads from Data(), so a count up to the row size covers only row 0.
    return std::vector<std::uint8_t>(image.Data(), image.Data() + count);
}

TEST(ImageData, CreateDataSizesRowsAndPalettesByFormat)
{
    struct Case
    {
        // Width and expected row size in bytes; sub-byte formats round up, e.g. 9 pixels at 1 bit
        // take 2 bytes.
        int format, width, rowSize, paletteEntries;
    } cases[] = {
        {PF_INDEX8, 3, 3, 256}, {PF_A1R5G5B5, 3, 6, 0},  {PF_X1R5G5B5, 3, 6, 0}, {PF_R5G6B5, 3, 6, 0},
        {PF_R8G8B8, 3, 9, 0},   {PF_X8R8G8B8, 3, 12, 0}, {PF_A8R8G8B8, 3, 12, 0}, {PF_A8, 3, 3, 0},
        {PF_A4R4G4B4, 3, 6, 0}, {PF_INDEX4, 3, 2, 16},   {PF_INDEX1, 9, 2, 2},   {PF_INDEX2, 5, 2, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        ImageData image;
        // Pitch 0 asks for packed rows, so pitch equals row size.
        ASSERT_TRUE(image.CreateData(c.width, 2, c.format, 0));
        EXPECT_EQ(image.RowSize(), c.rowSize);
        EXPECT_EQ(image.Pitch(), c.rowSize);
        EXPECT_EQ(image.GetPalette().Count(), c.paletteEntries);
        EXPECT_TRUE(image.OwnsData());
        for (int i = 0; i < 2 * c.rowSize; ++i)
            ASSERT_EQ(image.Data()[i], 0);
        for (int i = 0; i < c.paletteEntries; ++i)
            ASSERT_EQ(image.GetPalette().Color(i), 0u);
        // Unfilled: the same rows and palette, the pixels left to the writer.
        ImageData unfilled;
        ASSERT_TRUE(unfilled.CreateDataUnfilled(c.width, 2, c.format));
        EXPECT_EQ(unfilled.RowSize(), c.rowSize);
        EXPECT_EQ(unfilled.Pitch(), c.rowSize);
        EXPECT_EQ(unfilled.GetPalette().Count(), c.paletteEntries);
        EXPECT_TRUE(unfilled.OwnsData());
    }
    ImageData padded;
    ASSERT_TRUE(padded.CreateData(3, 2, PF_R8G8B8, 12));
    EXPECT_EQ(padded.Pitch(), 12);
    EXPECT_EQ(padded.RowSize(), 9);
}

TEST(ImageData, OneSizeLimitForEveryImage)
{
    TestSupport::LogCapture log;
    struct Case
    {
        int width, height, format, pitch;
        bool ok;
    } cases[] = {
        {0, 5, PF_INDEX8, 0, false},         {5, 0, PF_INDEX8, 0, false},        {-1, 5, PF_INDEX8, 0, false},
        {16385, 1, PF_INDEX8, 0, false},     {1, 16385, PF_INDEX8, 0, false},    {16384, 1, PF_A8R8G8B8, 0, true},
        {16384, 16384, PF_INDEX8, 0, true},  // exactly 256 MiB
        {16384, 16384, PF_R5G6B5, 0, false}, // 512 MiB
        {8192, 8193, PF_A8R8G8B8, 0, false}, {4, 4, PF_R8G8B8, 11, false}, // pitch below the row size
        {4, 4, PF_R8G8B8, -12, false},       {4, 4, 10, 0, false},          {4, 4, 14, 0, false},
        {1, 16384, PF_INDEX8, 16385, false}, // the pitch counts, not the row size
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        ImageData image;
        EXPECT_EQ(image.CreateData(c.width, c.height, c.format, c.pitch), c.ok);
        EXPECT_EQ(image.IsEmpty(), !c.ok);
        EXPECT_EQ(ImageData::FitsLimit(c.width, c.height, c.format, c.pitch), c.ok);
        if (c.pitch == 0)
        {
            ImageData unfilled;
            EXPECT_EQ(unfilled.CreateDataUnfilled(c.width, c.height, c.format), c.ok);
        }
        std::uint8_t block[4];
        ImageData attached;
        // Attach is held to the same limit as creation.
        EXPECT_EQ(attached.Attach(c.width, c.height, c.pitch, c.format, block), c.ok);
    }
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, PF_R8G8B8));
    // The image already holds data; the failed call must still leave it empty.
    EXPECT_FALSE(image.CreateData(2, 0, PF_R8G8B8));
    EXPECT_TRUE(image.IsEmpty()); // a failed create leaves nothing half made
    EXPECT_EQ(image.Width(), 0);
}

TEST(ImageData, AttachUsesForeignMemoryAndCopiesOwnTheirs)
{
    // Two rows with pitch 8 and a row size of 6.
    std::uint8_t block[2 * 8] = {};
    block[8] = 0x11; // first pixel of row 1
    {
        ImageData attached;
        ASSERT_TRUE(attached.Attach(2, 2, 8, PF_R8G8B8, block));
        EXPECT_FALSE(attached.OwnsData());
        EXPECT_EQ(attached.RowSize(), 6);
        attached.GetPalette().Create(2);
        attached.GetPalette().SetColor(1, 1, 2, 3);
        attached.SetTransparentColor(0x123456);

        ImageData copy(attached);
        EXPECT_TRUE(copy.OwnsData());
        EXPECT_EQ(copy.Pitch(), 6); // rows are packed in the copy
        // The copy packs rows yet keeps the attached image's pixel at (0, 1).
        EXPECT_EQ(copy.GetPixel(0, 1), 0x11u);
        EXPECT_EQ(copy.GetPalette().Color(1), 0x010203u);
        EXPECT_TRUE(copy.HasTransparentColor());
        EXPECT_EQ(copy.TransparentColor(), 0x123456u);

        ImageData assigned;
        assigned = copy;
        EXPECT_EQ(assigned.GetPixel(0, 1), 0x11u);
    }
    EXPECT_EQ(block[8], 0x11); // the attached block was not freed or touched
}

TEST(ImageData, PixelAccessFallsBackToTheFirstPixel)
{
    ImageData image = Pixel(PF_R8G8B8, {0x10, 0x20, 0x30});
    EXPECT_EQ(image.GetPixel(0, 0), 0x302010u);
    // Coordinates outside the image read or address the first pixel instead.
    EXPECT_EQ(image.GetPixel(5, -1), 0x302010u);
    EXPECT_EQ(image.PixelAddress(9, 9), image.Data());
    EXPECT_EQ(image.RowAddress(-3), image.Data());

    ImageData bits;
    ASSERT_TRUE(bits.CreateData(16, 2, PF_INDEX1));
    // Width 16 at 1 bit gives 2-byte rows, and x = 9 lies in byte 1 of row 1.
    EXPECT_EQ(bits.PixelAddress(9, 1), bits.Data() + 2 + 1);

    TestSupport::LogCapture log;
    EXPECT_EQ(bits.GetPixel(0, 0), 0u);
    EXPECT_TRUE(log.Contains("ImageData::GetPixel unsupported format 12"));
}

TEST(ImageData, FormatForDepth)
{
    // Depth 12 has no format and maps to 0.
    const int expected[][2] = {{1, 12}, {2, 13}, {4, 11}, {8, 1}, {15, 3}, {16, 4}, {24, 5}, {32, 6}, {12, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(ImageData::FormatForDepth(e[0]), e[1]) << e[0];
}

struct ConvertCase
{
    const char* name;
    int from;
    std::vector<std::uint8_t> source;
    int to;
    bool useKey;
    std::uint32_t key;
    std::vector<std::uint8_t> expected; // target prefilled with 0xAB
};

TEST(ImageData, ConvertsSinglePixels)
{
    // Source and expected bytes are in memory order with blue first, keys are 0xRRGGBB, and 0xAB
    // marks a byte left untouched. A worked case: bytes 0x10, 0x20, 0x30 give red 6, green 4, blue
    // 2 in 5 bits, plus the alpha bit: 0x9882, stored as 0x82, 0x98.
    const ConvertCase cases[] = {
        {"15-bit white to 24", PF_X1R5G5B5, {0xFF, 0x7F}, PF_R8G8B8, false, 0, {255, 255, 255}},
        {"15-bit 0x0421 to 24", PF_X1R5G5B5, {0x21, 0x04}, PF_R8G8B8, false, 0, {8, 8, 8}},
        {"24 black with key 0 loses alpha bit", PF_R8G8B8, {0, 0, 0}, PF_A1R5G5B5, true, 0, {0x00, 0x00}},
        {"24 colour keeps alpha bit", PF_R8G8B8, {0x10, 0x20, 0x30}, PF_A1R5G5B5, true, 0, {0x82, 0x98}},
        {"24 key is compared without useKey", PF_R8G8B8, {0, 0, 0}, PF_A1R5G5B5, false, 0, {0x00, 0x00}},
        {"A1 with alpha to 32", PF_A1R5G5B5, {0x1F, 0x80}, PF_A8R8G8B8, false, 0, {255, 0, 0, 255}},
        {"A1 without alpha to 32", PF_A1R5G5B5, {0xFF, 0x7F}, PF_A8R8G8B8, false, 0, {255, 255, 255, 0}},
        {"A1 key turns transparent", PF_A1R5G5B5, {0x1F, 0x80}, PF_A8R8G8B8, true, 0x0000FF, {255, 0, 0, 0}},
        {"A1 without alpha to 565 is 0", PF_A1R5G5B5, {0xFF, 0x7F}, PF_R5G6B5, false, 0x123456, {0, 0}},
        {"A1 to 565 widens green", PF_A1R5G5B5, {0xE0, 0x83}, PF_R5G6B5, false, 0x123456, {0xE0, 0x07}},
        {"X1 to 4444", PF_X1R5G5B5, {0xFF, 0x7F}, PF_A4R4G4B4, false, 0, {0xFF, 0xFF}},
        {"X1 key to 32 clears all", PF_X1R5G5B5, {0x1F, 0x00}, PF_A8R8G8B8, true, 0x0000FF, {0, 0, 0, 0}},
        {"X1 to X8 leaves the fourth byte", PF_X1R5G5B5, {0x1F, 0x00}, PF_X8R8G8B8, false, 0, {255, 0, 0, 0xAB}},
        {"565 key pixel is not written", PF_R5G6B5, {0x00, 0xF8}, PF_A1R5G5B5, true, 0xFF0000, {0xAB, 0xAB}},
        {"565 other pixel", PF_R5G6B5, {0x1F, 0x00}, PF_A1R5G5B5, true, 0xFF0000, {0x1F, 0x80}},
        {"565 to 555 narrows green", PF_R5G6B5, {0xE0, 0x07}, PF_X1R5G5B5, false, 0, {0xE0, 0x03}},
        {"24 to 32", PF_R8G8B8, {1, 2, 3}, PF_A8R8G8B8, false, 0, {1, 2, 3, 255}},
        {"24 key to 32", PF_R8G8B8, {1, 2, 3}, PF_A8R8G8B8, true, 0x030201, {1, 2, 3, 0}},
        {"X8 to alpha with key", PF_X8R8G8B8, {1, 2, 3, 9}, PF_A8, true, 0x030201, {0}},
        {"X8 to alpha other", PF_X8R8G8B8, {1, 2, 4, 9}, PF_A8, true, 0x030201, {255}},
        {"X8 key keeps unused byte as alpha", PF_X8R8G8B8, {1, 2, 4, 9}, PF_A8R8G8B8, true, 0x030201, {1, 2, 4, 9}},
        {"X8 to 4444 with key", PF_X8R8G8B8, {0x10, 0x20, 0x30, 0}, PF_A4R4G4B4, true, 0x302010, {0x21, 0x03}},
        {"32 to 565", PF_A8R8G8B8, {0xFF, 0x00, 0xFF, 0x80}, PF_R5G6B5, false, 0, {0x1F, 0xF8}},
        {"32 to 555 alpha bit follows alpha", PF_A8R8G8B8, {0, 0, 0, 0x80}, PF_A1R5G5B5, false, 0, {0, 0x80}},
        {"32 to 555 transparent", PF_A8R8G8B8, {0, 0, 0, 0x7F}, PF_A1R5G5B5, false, 0, {0, 0}},
        {"32 key to 32", PF_A8R8G8B8, {1, 2, 3, 200}, PF_A8R8G8B8, true, 0x030201, {1, 2, 3, 0}},
        {"32 to 4444", PF_A8R8G8B8, {0x10, 0x20, 0x30, 0x40}, PF_A4R4G4B4, false, 0, {0x21, 0x43}},
        {"alpha to 32", PF_A8, {0x40}, PF_A8R8G8B8, false, 0, {255, 255, 255, 0x40}},
        {"alpha to 565", PF_A8, {1}, PF_R5G6B5, false, 0, {0x1F, 0xF8}},
    };
    for (const ConvertCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ImageData source = Pixel(c.from, c.source);
        ImageData target;
        ASSERT_TRUE(target.CreateData(1, 1, c.to));
        // Prefilling with 0xAB shows which bytes a conversion leaves alone.
        std::memset(target.Data(), 0xAB, static_cast<std::size_t>(target.RowSize()));
        ASSERT_TRUE(source.ConvertInto(&target, c.useKey, c.key));
        EXPECT_EQ(Bytes(target, target.RowSize()), c.expected);
    }
}

TEST(ImageData, IndexedConversionsGoThroughThePalette)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(3, 1, PF_INDEX8));
    source.GetPalette().SetColor(1, 0x30, 0x20, 0x10);
    // Indices 1 and 2 share the key colour; only index 1 is cleared, and index 0, black, stays
    // opaque.
    source.GetPalette().SetColor(2, 0x30, 0x20, 0x10); // same colour, later index
    source.Data()[0] = 1;
    source.Data()[1] = 2;
    source.Data()[2] = 0;

    ImageData argb;
    ASSERT_TRUE(argb.CreateData(3, 1, PF_A8R8G8B8));
    ASSERT_TRUE(source.ConvertInto(&argb, true, 0x302010));
    // only the first entry of the key colour becomes transparent
    EXPECT_EQ(Bytes(argb, 12), (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0, 0x10, 0x20, 0x30, 255, 0, 0, 0, 255}));

    ImageData xrgb;
    ASSERT_TRUE(xrgb.CreateData(3, 1, PF_X8R8G8B8));
    std::memset(xrgb.Data(), 0x77, 12);
    ASSERT_TRUE(source.ConvertInto(&xrgb, false, 0));
    // An X8 target keeps its fourth byte, 0x77.
    EXPECT_EQ(Bytes(xrgb, 4), (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x77}));

    // A 4-bit image: one byte per pixel, its 16 colours first, the rest black.
    ImageData nibbles;
    ASSERT_TRUE(nibbles.CreateData(3, 2, PF_INDEX4));
    for (int i = 0; i < 16; ++i)
        nibbles.GetPalette().SetColor(i, static_cast<std::uint8_t>(i + 1), 0, 0);
    // Rows are 2 bytes: 0x1F, 0xA0 give 1, 15, 10 with the last nibble unused, and 0x23, 0x40 give
    // 2, 3, 4.
    nibbles.Data()[0] = 0x1F;
    nibbles.Data()[1] = 0xA0;
    nibbles.Data()[2] = 0x23;
    nibbles.Data()[3] = 0x40;
    ImageData bytes;
    ASSERT_TRUE(bytes.CreateData(3, 2, PF_INDEX8));
    bytes.GetPalette().SetColor(200, 9, 9, 9);
    ASSERT_TRUE(nibbles.ConvertInto(&bytes, false, 0));
    EXPECT_EQ(Bytes(bytes, 6), (std::vector<std::uint8_t>{1, 15, 10, 2, 3, 4}));
    // Entry 15 holds red 16, i.e. 0x100000.
    EXPECT_EQ(bytes.GetPalette().Color(15), 0x100000u);
    EXPECT_EQ(bytes.GetPalette().Color(200), 0x090909u); // entries past 16 are left alone

    ImageData converted(nibbles);
    ASSERT_TRUE(converted.ConvertSelfTo(PF_INDEX8));
    EXPECT_EQ(Bytes(converted, 6), (std::vector<std::uint8_t>{1, 15, 10, 2, 3, 4}));
    EXPECT_EQ(converted.GetPalette().Count(), 256);
    EXPECT_EQ(converted.GetPalette().Color(15), 0x100000u);
    EXPECT_EQ(converted.GetPalette().Color(16), 0u);

    // A 1-bit image of width 9: 9 bytes per row, each 0 or 1.
    ImageData bits;
    ASSERT_TRUE(bits.CreateData(9, 1, PF_INDEX1));
    // 0xA5 is 10100101, highest bit first, and 0x80 supplies the ninth pixel.
    bits.Data()[0] = 0xA5;
    bits.Data()[1] = 0x80;
    ASSERT_TRUE(bits.ConvertSelfTo(PF_INDEX8));
    EXPECT_EQ(bits.RowSize(), 9);
    EXPECT_EQ(Bytes(bits, 9), (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 1, 0, 1, 1}));
}

TEST(ImageData, UnsupportedPairsFailWithTheirMessage)
{
    TestSupport::LogCapture log;
    const struct
    {
        int from, to;
        bool useKey;
    } pairs[] = {{PF_R5G6B5, PF_A8R8G8B8, false}, {PF_R8G8B8, PF_R8G8B8, true}, {PF_INDEX4, PF_A8R8G8B8, false},
                 {PF_A4R4G4B4, PF_A8R8G8B8, false}, {PF_INDEX8, PF_INDEX8, true}};
    for (const auto& p : pairs)
    {
        ImageData source;
        ImageData target;
        ASSERT_TRUE(source.CreateData(1, 1, p.from));
        ASSERT_TRUE(target.CreateData(1, 1, p.to));
        log.Clear();
        EXPECT_FALSE(source.ConvertInto(&target, p.useKey, 0));
        EXPECT_TRUE(log.Contains("ImageData::ConvertInto missing conversion code from " + std::to_string(p.from) +
                                 " to " + std::to_string(p.to)));
    }
    ImageData source;
    ASSERT_TRUE(source.CreateData(1, 1, PF_R5G6B5));
    // A null target fails and logs its own line.
    EXPECT_FALSE(source.ConvertInto(nullptr, false, 0));
    EXPECT_TRUE(log.Contains("ImageData::ConvertInto no targetdata"));

    source.Data()[0] = 0x42;
    // On failure the format and pixel bytes stay as they were.
    EXPECT_FALSE(source.ConvertSelfTo(PF_A8R8G8B8, 0, true, 0xABCDEF));
    EXPECT_TRUE(log.Contains("ImageData::ConvertSelfTo Unsupported Conversion 4 to 7 (1,abcdef)."));
    EXPECT_EQ(source.Format(), PF_R5G6B5); // unchanged
    EXPECT_EQ(source.Data()[0], 0x42);
}

TEST(ImageData, ConvertIntoClipsToSourceAndTarget)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(4, 4, PF_R8G8B8));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.PixelAddress(x, y)[0] = static_cast<std::uint8_t>(16 * y + x);

    ImageData small;
    ASSERT_TRUE(small.CreateData(2, 2, PF_A8R8G8B8));
    // With no rectangle given, the 2 x 2 target takes source (1, 1) = 16 + 1 as its blue byte,
    // with full alpha.
    ASSERT_TRUE(source.ConvertInto(&small, false, 0)); // whole image into a 2 x 2 target
    EXPECT_EQ(small.GetPixel(1, 1), 0xFF000011u);

    ImageData large;
    ASSERT_TRUE(large.CreateData(5, 5, PF_A8R8G8B8));
    // x 2, y 3 with size 10 clips to a 2 x 1 block; source (2, 3) = 0x32 lands at (0, 0) and the
    // rest of the target stays 0.
    ASSERT_TRUE(source.ConvertInto(&large, false, 0, 2, 3, 10, 10)); // rectangle past the source
    EXPECT_EQ(large.GetPixel(0, 0), 0xFF000032u);
    EXPECT_EQ(large.GetPixel(1, 0), 0xFF000033u);
    EXPECT_EQ(large.GetPixel(2, 0), 0u);
    EXPECT_EQ(large.GetPixel(0, 1), 0u);

    ImageData same;
    ASSERT_TRUE(same.CreateData(3, 1, PF_R8G8B8));
    ASSERT_TRUE(source.ConvertInto(&same, false, 0, 1, 2, 8, 8)); // same-format copy clips too
    EXPECT_EQ(same.GetPixel(0, 0), 0x21u);
    EXPECT_EQ(same.GetPixel(2, 0), 0x23u);

    ImageData bits;
    ASSERT_TRUE(bits.CreateData(12, 1, PF_INDEX1));
    bits.Data()[0] = 0x0F;
    bits.Data()[1] = 0xF0;
    ImageData part;
    ASSERT_TRUE(part.CreateData(4, 1, PF_INDEX8));
    // Bits 6 to 9 span both bytes: the last two of 0x0F and the first two of 0xF0.
    ASSERT_TRUE(bits.ConvertInto(&part, false, 0, 6, 0, 4, 1)); // the rectangle applies to sub-byte rows
    EXPECT_EQ(Bytes(part, 4), (std::vector<std::uint8_t>{1, 1, 1, 1}));
}

TEST(ImageData, ConvertSelfTo)
{
    ImageData same = Pixel(PF_X8R8G8B8, {1, 2, 3, 4});
    const std::uint8_t* block = same.Data();
    EXPECT_TRUE(same.ConvertSelfTo(PF_X8R8G8B8, 0, true, 0x030201));
    EXPECT_EQ(same.Data(), block); // no alpha in format 6: nothing happens
    EXPECT_EQ(Bytes(same, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));

    ImageData keyed = Pixel(PF_A8R8G8B8, {1, 2, 3, 4});
    // The key clears alpha of the matching pixel and is stored as the transparent colour.
    EXPECT_TRUE(keyed.ConvertSelfTo(PF_A8R8G8B8, 0, true, 0x030201));
    EXPECT_EQ(Bytes(keyed, 4), (std::vector<std::uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(keyed.TransparentColor(), 0x030201u);

    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, PF_R8G8B8));
    image.PixelAddress(2, 1)[0] = 0x55;
    // Arguments: pitch 16, no key, rectangle x 1, y 1, 2 x 1; source pixel (2, 1) becomes (1, 0)
    // of the 8-byte row.
    ASSERT_TRUE(image.ConvertSelfTo(PF_A8R8G8B8, 16, false, 0, 1, 1, 2, 1));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 1);
    EXPECT_EQ(image.Pitch(), 16);
    EXPECT_EQ(image.RowSize(), 8);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000055u);
    EXPECT_TRUE(image.OwnsData());
}

TEST(Palette, FindNearest)
{
    Palette palette;
    ASSERT_TRUE(palette.Create(2));
    palette.SetColor(1, 255, 255, 255);
    // Black and white both differ from 0x808080 by about 128 per channel, so the fallback index 0
    // is returned.
    EXPECT_EQ(palette.FindNearest(0x808080), 0); // both farther than the limit
    EXPECT_EQ(palette.FindNearest(0xFFFFFF), 1);
    EXPECT_EQ(palette.FindNearest(0xF0F0F0), 1); // 3 x 45 = 135: close enough
    palette.Create(4);
    palette.SetColor(0, 10, 10, 10);
    palette.SetColor(1, 20, 20, 20);
    palette.SetColor(2, 20, 20, 20);
    palette.SetColor(3, 15, 15, 15);
    EXPECT_EQ(palette.FindNearest(0x141414), 1); // first exact entry
    // 0x111111 is 2 per channel from entry 3, 3 from the 20s and 7 from entry 0.
    EXPECT_EQ(palette.FindNearest(0x111111), 3);
    // An empty palette gives 0.
    EXPECT_EQ(Palette().FindNearest(0x123456), 0);
}

TEST(Palette, IndexChecksAreStrict)
{
    TestSupport::LogCapture log;
    Palette palette;
    EXPECT_FALSE(palette.SetColor(0, 1, 2, 3));
    EXPECT_TRUE(log.Contains("Fehler: Palette.SetColor Keine Palette da."));
    EXPECT_EQ(palette.Red(0), 0);
    EXPECT_TRUE(log.Contains("Fehler: Palette.GetRed Keine Palette da."));

    ASSERT_TRUE(palette.Create(4));
    EXPECT_FALSE(palette.SetColor(4, 1, 2, 3)); // the count itself is outside
    EXPECT_TRUE(log.Contains("Palette::SetColor Index out of bounds (4>4)"));
    EXPECT_FALSE(palette.SetColor(-1, 1, 2, 3));
    EXPECT_TRUE(log.Contains("Palette::SetColor Index out of bounds (-1>4)"));
    EXPECT_EQ(palette.Green(4), 0);
    EXPECT_TRUE(log.Contains("Palette::Green Index out of bounds (4 > 4)"));
    EXPECT_EQ(palette.Blue(-2), 0);
    EXPECT_TRUE(log.Contains("Palette::Blue Index out of bounds (-2 > 4)"));
    EXPECT_TRUE(palette.SetColor(3, 7, 8, 9));
    EXPECT_EQ(palette.Red(3), 7);
    EXPECT_EQ(palette.Green(3), 8);
    EXPECT_EQ(palette.Blue(3), 9);
}

TEST(Palette, LoadAtMakesRoomForAllEntries)
{
    std::vector<std::uint8_t> bytes(768);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    Palette palette;
    ASSERT_TRUE(palette.Create(2));
    Zubo::IO::MemoryStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 768, 1));
    // Created with 2 entries, the palette grows to 256 to take 768 bytes.
    ASSERT_TRUE(palette.LoadAt(stream));
    EXPECT_EQ(palette.Count(), 256);
    // Entry 255 is bytes 765, 766, 767, read as red, green, blue.
    EXPECT_EQ(palette.Color(255), 0xFDFEFFu);

    TestSupport::LogCapture log;
    Zubo::IO::MemoryStream closed;
    EXPECT_FALSE(palette.LoadAt(closed));
    EXPECT_TRUE(log.Contains("Fehler: Palette.LoadAt Could'nt load Palette."));
    Zubo::IO::MemoryStream shortStream;
    ASSERT_TRUE(shortStream.Open(bytes.data(), 100, 1));
    // 100 bytes are too few for 256 entries.
    EXPECT_FALSE(palette.LoadAt(shortStream));
}

} // namespace
