#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image/CFormatBMP.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/MemoryStream.h"
#include "support/LogCapture.h"
#include "tests/image/ImageFixtures.h"
#include "tests/image/OutsideDecoders.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

struct BmpHeader
{
    std::int32_t width = 1;
    std::int32_t height = 1;
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t infoSize = 40;
    // Red, green, blue (and alpha): behind a 40-byte header, inside longer ones.
    std::vector<std::uint32_t> masks = {};
    // Bytes between the colour table and the pixels, counted in the data offset.
    int gap = 0;
};

// A bitmap file: both headers, the masks, the colour table entries (0xRRGGBB),
// the gap and the pixel bytes exactly as given.
Bytes BmpFile(const BmpHeader& h, const std::vector<std::uint32_t>& colours, const Bytes& pixels)
{
    Bytes b;
    const std::int64_t masksBehind = h.infoSize == 40 ? 4 * static_cast<std::int64_t>(h.masks.size()) : 0;
    const std::int64_t offset = 14 + h.infoSize + masksBehind + 4 * static_cast<std::int64_t>(colours.size()) + h.gap;
    Append(b, {'B', 'M'});
    Put32(b, offset + static_cast<std::int64_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, h.infoSize);
    Put32(b, h.width);
    Put32(b, h.height);
    Put16(b, 1);
    Put16(b, h.bits);
    Put32(b, h.compression);
    Put32(b, static_cast<std::int64_t>(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, h.colorsUsed);
    Put32(b, 0);
    for (std::uint32_t m : h.masks)
        Put32(b, m);
    if (h.infoSize > 40)
        b.resize(14 + h.infoSize, 0);
    for (std::uint32_t c : colours)
        Append(b, {int(c & 0xFF), int((c >> 8) & 0xFF), int(c >> 16), 0});
    b.insert(b.end(), static_cast<std::size_t>(h.gap), 0xEE);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

std::unique_ptr<ImageData> Load(const Bytes& file)
{
    CFormatBMP codec;
    return LoadWith(codec, file, "test.bmp");
}

Bytes Saved(const ImageData& image)
{
    CFormatBMP codec;
    return SavedWith(codec, image);
}

std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// An image of the format filled with varied bytes and, when indexed, a palette
// of varied colours.
ImageData Sample(int format, int width, int height)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(width, height, format));
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(format);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < image.RowSize(); ++i)
        {
            seed = seed * 1103515245u + 12345u;
            image.RowAddress(y)[i] = static_cast<std::uint8_t>(seed >> 16);
        }
    for (int i = 0; i < image.GetPalette().Count(); ++i)
        image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
                                    static_cast<std::uint8_t>(i * 7));
    return image;
}

TEST(Bmp, SaveWritesHeadersTableAndPaddedBottomUpRows)
{
    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(3, 1, PF_R8G8B8));
    for (int i = 0; i < 9; ++i)
        rgb.Data()[i] = static_cast<std::uint8_t>(i + 1);
    const Bytes file = Saved(rgb);
    Bytes expected = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    expected.resize(54, 0);
    for (int i = 0; i < 9; ++i)
        expected.push_back(static_cast<std::uint8_t>(i + 1));
    Append(expected, {0, 0, 0});
    EXPECT_EQ(file, expected);

    // The table of an indexed image holds the depth's full count of entries, as
    // blue, green, red, 0; rows go bottom first.
    struct Case
    {
        int format, width, bits;
        std::uint32_t dataOffset, fileSize;
    } cases[] = {
        {PF_INDEX8, 3, 8, 1078, 1078 + 2 * 4},  {PF_INDEX4, 9, 4, 54 + 64, 54 + 64 + 2 * 8},
        {PF_INDEX1, 33, 1, 54 + 8, 54 + 8 + 2 * 8}, {PF_X1R5G5B5, 3, 16, 54, 54 + 2 * 8},
        {PF_X8R8G8B8, 2, 32, 54, 54 + 2 * 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const ImageData image = Sample(c.format, c.width, 2);
        const Bytes bytes = Saved(image);
        ASSERT_EQ(bytes.size(), c.fileSize);
        EXPECT_EQ(U32(bytes, 2), c.fileSize);
        EXPECT_EQ(U32(bytes, 10), c.dataOffset);
        EXPECT_EQ(bytes[28], c.bits);
        for (int at = 30; at < 54; ++at)
            ASSERT_EQ(bytes[at], 0) << at;
        if (c.bits <= 8)
        {
            const std::uint32_t last = image.GetPalette().Color((1 << c.bits) - 1);
            const std::size_t at = 54 + 4 * ((std::size_t(1) << c.bits) - 1);
            EXPECT_EQ(bytes[at], last & 0xFF);
            EXPECT_EQ(bytes[at + 1], (last >> 8) & 0xFF);
            EXPECT_EQ(bytes[at + 2], last >> 16);
            EXPECT_EQ(bytes[at + 3], 0);
        }
        const Bytes bottom(bytes.begin() + c.dataOffset, bytes.begin() + c.dataOffset + image.RowSize());
        EXPECT_EQ(bottom, Row(image, 1));
    }
}

TEST(Bmp, RoundTripsEveryFormatItSaves)
{
    TempDir dir;
    CFormatBMP codec;
    for (int format : {PF_INDEX1, PF_INDEX4, PF_INDEX8, PF_X1R5G5B5, PF_R8G8B8, PF_X8R8G8B8})
    {
        for (int width : {1, 5, 7, 13})
        {
            SCOPED_TRACE(std::to_string(format) + " width " + std::to_string(width));
            const ImageData image = Sample(format, width, 3);
            const std::string path = dir.File("round.bmp");
            ASSERT_TRUE(codec.Save(path.c_str(), &image));
            const std::unique_ptr<ImageData> back = codec.Load(path.c_str());
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->Format(), format);
            ASSERT_EQ(back->Width(), width);
            ASSERT_EQ(back->Height(), 3);
            for (int y = 0; y < 3; ++y)
                ASSERT_EQ(Row(*back, y), Row(image, y)) << "row " << y;
            EXPECT_EQ(back->GetPalette(), image.GetPalette());
        }
    }
    for (int format : {PF_A1R5G5B5, PF_R5G6B5, PF_A8R8G8B8, PF_A8, PF_A4R4G4B4, PF_INDEX2})
    {
        const ImageData image = Sample(format, 2, 2);
        EXPECT_FALSE(codec.CanSave(&image)) << format;
    }
    const ImageData empty;
    EXPECT_FALSE(codec.CanSave(&empty));
    EXPECT_FALSE(codec.CanSave(nullptr));
}

TEST(Bmp, HeightSignChoosesRowOrder)
{
    const Bytes pixels = {1, 2, 3, 0, 4, 5, 6, 0}; // two stored rows of one pixel, padded
    for (int height : {2, -2})
    {
        SCOPED_TRACE(height);
        BmpHeader h;
        h.height = height;
        const std::unique_ptr<ImageData> image = Load(BmpFile(h, {}, pixels));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Height(), 2);
        const int firstStored = height < 0 ? 0 : 1;
        EXPECT_EQ(Row(*image, firstStored), (Bytes{1, 2, 3}));
        EXPECT_EQ(Row(*image, 1 - firstStored), (Bytes{4, 5, 6}));
    }
}

TEST(Bmp, SixteenBitPixels)
{
    // Pixels 0xFFFF, 0x07E0, 0x0020, 0xF81F as stored.
    const Bytes pixels = {0xFF, 0xFF, 0xE0, 0x07, 0x20, 0x00, 0x1F, 0xF8};
    auto words = [](const ImageData& image) {
        std::vector<int> out;
        for (int x = 0; x < image.Width(); ++x)
            out.push_back(static_cast<int>(image.GetPixel(x, 0)));
        return out;
    };
    BmpHeader h;
    h.width = 4;
    h.bits = 16;
    // With 5-6-5 masks green loses its lowest bit. (The masks go in with the
    // pixel bytes, so the data offset points at them and says nothing: the
    // pixels follow the masks.)
    h.compression = 3;
    Bytes masked;
    for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        Put32(masked, mask);
    masked.insert(masked.end(), pixels.begin(), pixels.end());
    std::unique_ptr<ImageData> image = Load(BmpFile(h, {}, masked));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Format(), PF_X1R5G5B5);
    EXPECT_EQ(words(*image), (std::vector<int>{0x7FFF, 0x03E0, 0x0000, 0x7C1F}));

    // 5-5-5 masks, and no masks at all, take the words as they are.
    Bytes masks555;
    for (std::uint32_t mask : {0x7C00u, 0x03E0u, 0x001Fu})
        Put32(masks555, mask);
    masks555.insert(masks555.end(), pixels.begin(), pixels.end());
    image = Load(BmpFile(h, {}, masks555));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(words(*image), (std::vector<int>{0xFFFF, 0x07E0, 0x0020, 0xF81F}));
    h.compression = 0;
    image = Load(BmpFile(h, {}, pixels));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(words(*image), (std::vector<int>{0xFFFF, 0x07E0, 0x0020, 0xF81F}));
}

TEST(Bmp, PixelsAreReadAtTheDataOffsetBehindAnyHeaderSize)
{
    // 2 x 2 pictures whose pixels lie behind a gap, or whose colour table is
    // cut short by the offset.
    const struct
    {
        const char* name;
        std::uint32_t infoSize;
        int bits;
        int gap;
        std::vector<std::uint32_t> colours;
        Bytes pixels; // stored rows, bottom first
        Bytes top;    // image row 0
    } cases[] = {
        {"40-byte, 24-bit, gap", 40, 24, 6, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, {7, 8, 9, 10, 11, 12}},
        {"52-byte, 24-bit", 52, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, {7, 8, 9, 10, 11, 12}},
        {"108-byte, 24-bit, gap", 108, 24, 2, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0},
         {7, 8, 9, 10, 11, 12}},
        {"124-byte, 8-bit, 3 of 256 entries", 124, 8, 0, {0x102030, 0x405060, 0x708090}, {1, 2, 0, 0, 2, 0, 0, 0},
         {2, 0}},
        {"124-byte, 1-bit, gap", 124, 1, 3, {0, 0xFFFFFF}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {0x80}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BmpHeader h;
        h.width = 2;
        h.height = 2;
        h.bits = c.bits;
        h.infoSize = c.infoSize;
        h.gap = c.gap;
        const std::unique_ptr<ImageData> image = Load(BmpFile(h, c.colours, c.pixels));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Row(*image, 0), c.top);
        for (std::size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(image->GetPalette().Color(static_cast<int>(i)), c.colours[i]);
        if (c.bits == 8)
        {
            EXPECT_EQ(image->GetPalette().Color(3), 0u);
        }
    }
}

TEST(Bmp, BitFieldMasksAreApplied)
{
    // One pixel per case, stored little-endian; the result as the image holds it.
    const struct
    {
        const char* name;
        std::uint32_t infoSize;
        std::uint32_t compression;
        int bits;
        std::vector<std::uint32_t> masks;
        Bytes pixel;
        int format;
        Bytes loaded;
    } cases[] = {
        {"ARGB 8-8-8-8", 124, 3, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4}, PF_A8R8G8B8, {1, 2, 3, 4}},
        {"XRGB 8-8-8", 108, 3, 32, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3, 4}, PF_X8R8G8B8, {1, 2, 3, 4}},
        {"ABGR 8-8-8-8", 124, 3, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x10, 0x20, 0x30, 0x80}, PF_A8R8G8B8,
         {0x30, 0x20, 0x10, 0x80}},
        {"alpha fields behind a 40-byte header", 40, 6, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         {0x10, 0x20, 0x30, 0x80}, PF_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}},
        {"RGB 10-10-10", 124, 3, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0}, {0xFF, 0x03, 0xF0, 0x3F},
         PF_X8R8G8B8, {255, 0, 255, 0}},
        {"alpha all 0 shows opaque", 124, 3, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 0}, PF_A8R8G8B8,
         {1, 2, 3, 255}},
        {"ARGB 4-4-4-4", 124, 3, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x3C, 0x8F}, PF_A8R8G8B8,
         {204, 51, 255, 136}},
        {"ARGB 1-5-5-5", 124, 3, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x21, 0x84}, PF_A1R5G5B5, {0x21, 0x84}},
        {"BGR 5-5-5", 56, 3, 16, {0x001F, 0x03E0, 0x7C00, 0}, {0x1F, 0x00}, PF_X1R5G5B5, {0x00, 0x7C}},
        {"RGB 5-6-5 in a 108-byte header", 108, 3, 16, {0xF800, 0x07E0, 0x001F, 0}, {0xE0, 0x07}, PF_X1R5G5B5,
         {0xE0, 0x03}},
        {"no masks at all", 124, 3, 16, {0, 0, 0, 0}, {0x34, 0x12}, PF_X1R5G5B5, {0x34, 0x12}},
        {"masks ignored without bit fields", 124, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {1, 2, 3, 4},
         PF_X8R8G8B8, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BmpHeader h;
        h.bits = c.bits;
        h.compression = c.compression;
        h.infoSize = c.infoSize;
        h.masks = c.masks;
        Bytes pixels = c.pixel;
        pixels.resize(4, 0);
        const std::unique_ptr<ImageData> image = Load(BmpFile(h, {}, pixels));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Format(), c.format);
        EXPECT_EQ(Row(*image, 0), c.loaded);
    }
}

TEST(Bmp, Rle8RunsLiteralsAndMovesStayInsideTheImage)
{
    BmpHeader h;
    h.width = 4;
    h.height = 3;
    h.bits = 8;
    h.compression = 1;
    h.colorsUsed = 1;
    const Bytes data = {
        // first stored line (image row 2): a run, then a literal cut at the row's end
        3, 1, 0, 3, 5, 6, 7, 0, 0, 0,
        // row 1: an even literal, a move far right, a run there draws nothing
        0, 4, 8, 9, 10, 11, 0, 2, 255, 0, 2, 4, 0, 0,
        // row 0: a move right, a run cut at the row's end, a move below the image
        0, 2, 1, 0, 5, 2, 0, 2, 0, 5, 2, 7, 3, 7, 0, 1};
    const std::unique_ptr<ImageData> image = Load(BmpFile(h, {0x112233}, data));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Row(*image, 2), (Bytes{1, 1, 1, 5}));
    EXPECT_EQ(Row(*image, 1), (Bytes{8, 9, 10, 11}));
    EXPECT_EQ(Row(*image, 0), (Bytes{0, 2, 2, 2}));
    EXPECT_EQ(image->GetPalette().Color(0), 0x112233u);

    // The end-of-picture code, and data that just stops, leave the rest at 0.
    for (const Bytes& cut : {Bytes{2, 7, 0, 1, 2, 8}, Bytes{2, 7, 0}, Bytes{2, 7, 0, 3, 9}})
    {
        const std::unique_ptr<ImageData> ended = Load(BmpFile(h, {0}, cut));
        ASSERT_NE(ended, nullptr);
        EXPECT_EQ(Row(*ended, 2)[0], 7);
        EXPECT_EQ(Row(*ended, 2)[2], cut.size() == 5 ? 9 : 0);
        EXPECT_EQ(Row(*ended, 1), (Bytes{0, 0, 0, 0}));
    }
}

TEST(Bmp, Rle4RunsAlternateNibblesAndLiteralsArePadded)
{
    BmpHeader h;
    h.width = 5;
    h.height = 2;
    h.bits = 4;
    h.compression = 2;
    const Bytes data = {
        // image row 1: a literal of five nibbles (three bytes and a pad byte), a run past the end
        0, 5, 0xAB, 0xCD, 0xE0, 0, 2, 0x11, 0, 0,
        // image row 0: a literal of three nibbles (two bytes), a run of 6 and 7 cut at the end
        0, 3, 0x34, 0x50, 4, 0x67, 0, 1};
    const std::vector<std::uint32_t> table(16, 0x445566);
    const std::unique_ptr<ImageData> image = Load(BmpFile(h, table, data));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Format(), PF_INDEX4);
    EXPECT_EQ(Row(*image, 1), (Bytes{0xAB, 0xCD, 0xE0}));
    EXPECT_EQ(Row(*image, 0), (Bytes{0x34, 0x56, 0x70}));

    // A move below the image ends the picture.
    const std::unique_ptr<ImageData> moved = Load(BmpFile(h, table, Bytes{2, 0x12, 0, 2, 1, 9, 3, 0x34}));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Row(*moved, 1), (Bytes{0x12, 0, 0}));
    EXPECT_EQ(Row(*moved, 0), (Bytes{0, 0, 0}));
}

TEST(Bmp, ColourTableCountsFromTheHeader)
{
    // Pixels follow the stated entries; entries past the palette's room are skipped.
    struct Case
    {
        int bits;
        std::uint32_t colorsUsed;
        int written;
    } cases[] = {{8, 0, 256}, {8, 2, 2}, {8, 300, 300}, {4, 0, 16}, {4, 3, 3}, {1, 0, 2}, {1, 5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.colorsUsed) + " used");
        std::vector<std::uint32_t> colours;
        for (int i = 0; i < c.written; ++i)
            colours.push_back(static_cast<std::uint32_t>((i & 0xFF) << 16 | (255 - (i & 0xFF)) << 8 | (i % 7)));
        BmpHeader h;
        h.bits = c.bits;
        h.colorsUsed = c.colorsUsed;
        const std::unique_ptr<ImageData> image = Load(BmpFile(h, colours, {0x80, 0, 0, 0}));
        ASSERT_NE(image, nullptr);
        const Palette& palette = image->GetPalette();
        const int room = 1 << c.bits;
        ASSERT_EQ(palette.Count(), room);
        for (int i = 0; i < room; ++i)
            ASSERT_EQ(palette.Color(i), i < c.written ? colours[static_cast<std::size_t>(i)] : 0u) << i;
        EXPECT_EQ(image->RowAddress(0)[0], 0x80);
    }
}

TEST(Bmp, RejectsBrokenHeaders)
{
    auto with = [](auto change) {
        BmpHeader h;
        change(h);
        return BmpFile(h, {}, {1, 2, 3, 0});
    };
    Bytes shortHeader = with([](BmpHeader&) {});
    shortHeader.resize(53);
    // A full table claimed, no data offset given: the table runs out.
    Bytes shortTable = BmpFile(BmpHeader{1, 1, 8, 0, 0}, std::vector<std::uint32_t>(100, 0), {});
    std::fill(shortTable.begin() + 10, shortTable.begin() + 14, 0);
    Bytes shortMasks = with([](BmpHeader& h) {
        h.bits = 16;
        h.compression = 3;
    });
    shortMasks.resize(60);
    Bytes shortLongHeader = with([](BmpHeader& h) { h.infoSize = 124; });
    shortLongHeader.resize(100);
    Bytes offsetPastEnd = with([](BmpHeader&) {});
    offsetPastEnd[10] = 4000 & 0xFF;
    offsetPastEnd[11] = 4000 >> 8;
    struct Case
    {
        const char* name;
        Bytes file;
        const char* log;
    } cases[] = {
        {"empty", {}, "file shorter than its headers"},
        {"53 bytes", shortHeader, "file shorter than its headers"},
        {"width 0", with([](BmpHeader& h) { h.width = 0; }), "size 0 x 1"},
        {"width -3", with([](BmpHeader& h) { h.width = -3; }), "size -3 x 1"},
        {"height 0", with([](BmpHeader& h) { h.height = 0; }), "size 1 x 0"},
        {"height INT_MIN", with([](BmpHeader& h) { h.height = INT_MIN; }), "not supported"},
        {"width over the limit", with([](BmpHeader& h) { h.width = kMaxImageSide + 1; }), "not supported"},
        {"7 bits", with([](BmpHeader& h) { h.bits = 7; }), "CFormatBMP::Load  biBitCount 7 not supported yet.\n"},
        {"colour table cut short", shortTable, "colour table of 256 entries cut short"},
        {"masks cut short", shortMasks, "colour masks cut short"},
        {"12-byte header", with([](BmpHeader& h) { h.infoSize = 12; }), "information header of 12 bytes not supported"},
        {"124-byte header cut short", shortLongHeader, "file shorter than its headers"},
        {"data offset past the end", offsetPastEnd, "pixel data offset 4000 outside the file of 58 bytes"},
        {"embedded JPEG", with([](BmpHeader& h) { h.compression = 4; }), "compression 4 not supported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        EXPECT_EQ(Load(c.file), nullptr);
        EXPECT_TRUE(log.Contains(c.log));
    }
}

TEST(Bmp, PixelDataMustFillThePicture)
{
    // 2 x 3, 24-bit: rows of 6 bytes stored in 8. The last row's padding may
    // be missing; anything less is refused before the picture is allocated.
    BmpHeader h;
    h.width = 2;
    h.height = 3;
    Bytes pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0, 13, 14, 15, 16, 17, 18};
    const std::unique_ptr<ImageData> image = Load(BmpFile(h, {}, pixels));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Row(*image, 2), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Row(*image, 0), (Bytes{13, 14, 15, 16, 17, 18}));
    pixels.pop_back();
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(Load(BmpFile(h, {}, pixels)), nullptr);
        EXPECT_TRUE(log.Contains("21 bytes of pixel data for 2 x 3 pixels"));
    }

    // Run-length data draws at most 255 pixels with two bytes, so a file needs
    // a byte for every 256 pixels: 1024 x 2 takes 8 bytes, which here end the
    // picture at once.
    h.width = 1024;
    h.height = 2;
    h.bits = 8;
    h.compression = 1;
    h.colorsUsed = 1;
    const Bytes ends = {0, 1, 0, 1, 0, 1, 0, 1};
    EXPECT_NE(Load(BmpFile(h, {0}, ends)), nullptr);
    TestSupport::LogCapture log;
    EXPECT_EQ(Load(BmpFile(h, {0}, Bytes(ends.begin(), ends.end() - 1))), nullptr);
    EXPECT_TRUE(log.Contains("7 bytes of pixel data for 1024 x 2 pixels"));
}

TEST(Bmp, SaveReportsEveryShortWrite)
{
    const ImageData image = Sample(PF_INDEX8, 5, 3);
    CFormatBMP codec;
    ExpectEveryShortWriteFails(codec, image);
}

TEST(Bmp, ContentDecidesOverTheExtension)
{
    TempDir dir;
    const std::string path = dir.File("really-a-bitmap.gif");
    const ImageData image = Sample(PF_R8G8B8, 3, 2);
    ASSERT_TRUE(CFormatBMP().Save(path.c_str(), &image));

    ImageFormatManager& manager = GetImageFormatManager();
    EXPECT_EQ(manager.IdentifyFile(path.c_str()), "BMP Image");
    IAbstractFormat* used = nullptr;
    const std::unique_ptr<ImageData> loaded = manager.LoadImage(path.c_str(), &used);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->GetDescription(), "BMP Image");
    EXPECT_EQ(Row(*loaded, 1), Row(image, 1));

    // Not "BM": no claim, and the stream is left where it was.
    ReadStream other(Bytes{'B', 'X', 0, 0});
    EXPECT_FALSE(CFormatBMP().IsStreamOfFormat(*other, "x.bmp"));
    EXPECT_EQ(other->Tell(), 0);
}

// ---------------------------------------------------------------------------
// Files written by ImageMagick, decoded by us, by ImageMagick and by stb_image.

// Rows reversed and the height negated: the same picture stored top row first.
Bytes TopDown(const Bytes& file)
{
    const std::int32_t width = static_cast<std::int32_t>(U32(file, 18));
    const std::int32_t height = static_cast<std::int32_t>(U32(file, 22));
    const int bits = file[28];
    const std::size_t offset = U32(file, 10);
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    Bytes flipped(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    for (int row = height - 1; row >= 0; --row)
    {
        const auto at = file.begin() + static_cast<std::ptrdiff_t>(offset + stride * static_cast<std::size_t>(row));
        flipped.insert(flipped.end(), at, at + static_cast<std::ptrdiff_t>(stride));
    }
    const auto negative = static_cast<std::uint32_t>(-height);
    for (int i = 0; i < 4; ++i)
        flipped[22 + i] = static_cast<std::uint8_t>(negative >> (8 * i));
    return flipped;
}

// 4-bit run-length data for a picture of palette indexes: each row as runs
// where neighbours repeat and literal stretches elsewhere.
Bytes EncodeRle4(const std::vector<int>& indexes, int width, int height)
{
    Bytes out;
    for (int y = height - 1; y >= 0; --y)
    {
        const int* row = &indexes[static_cast<std::size_t>(y) * width];
        int x = 0;
        while (x < width)
        {
            int run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x])
                ++run;
            if (run >= 4 || width - x < 3)
            {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(static_cast<std::uint8_t>(row[x] << 4 | row[x]));
                x += run;
                continue;
            }
            int n = std::min(width - x, 9);
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(n));
            Bytes packed;
            for (int i = 0; i < n; i += 2)
                packed.push_back(static_cast<std::uint8_t>(row[x + i] << 4 | (i + 1 < n ? row[x + i + 1] : 0)));
            if (packed.size() & 1)
                packed.push_back(0);
            out.insert(out.end(), packed.begin(), packed.end());
            x += n;
        }
        Append(out, {0, 0});
    }
    Append(out, {0, 1});
    return out;
}

class BmpCrossCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ConvertProgram().empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
    }

    // Our decode of the file against ImageMagick's and, when it reads the file,
    // stb_image's; format is the pixel format we must load it as.
    void Check(const std::string& path, int format, bool stbReadsIt)
    {
        std::unique_ptr<ImageData> ours = GetImageFormatManager().LoadImage(path.c_str());
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->Format(), format);
        const Rgba mine = ToRgba(*ours);
        const Rgba magick = MagickDecode(path, ours->Width(), ours->Height());
        EXPECT_EQ(FirstColourDifference(mine, magick), "") << "against ImageMagick";
        if (stbReadsIt)
        {
            EXPECT_EQ(FirstColourDifference(mine, StbDecode(path)), "") << "against stb_image";
        }
    }

    TempDir dir_;
};

TEST_F(BmpCrossCheck, FilesWrittenByImageMagick)
{
    struct Case
    {
        const char* name;
        int palette;
        std::vector<std::string> options;
        int format;
        int bits;
        std::uint32_t compression;
    } cases[] = {
        {"1-bit", 2, {"-type", "Palette", "-compress", "None"}, PF_INDEX1, 1, 0},
        {"4-bit", 16, {"-type", "Palette", "-compress", "None"}, PF_INDEX4, 4, 0},
        {"8-bit", 256, {"-type", "Palette", "-compress", "None"}, PF_INDEX8, 8, 0},
        {"RLE8", 256, {"-type", "Palette", "-compress", "RLE"}, PF_INDEX8, 8, 1},
        {"24-bit", 0, {"-type", "TrueColor", "-alpha", "off"}, PF_R8G8B8, 24, 0},
        {"32-bit", 0, {"-define", "bmp3:alpha=true"}, PF_X8R8G8B8, 32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rgba picture = TestPicture(37, 23, c.palette);
        const std::string source = dir_.File(std::string(c.name) + (c.palette == 0 ? ".pam" : ".ppm"));
        ASSERT_TRUE(WriteNetpbm(source, picture, c.palette == 0));
        const std::string bmp = dir_.File(std::string(c.name) + ".bmp");
        std::vector<std::string> args = {source};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("BMP3:" + bmp);
        ASSERT_TRUE(Convert(args));
        const Bytes file = ReadFile(bmp);
        ASSERT_GE(file.size(), 54u);
        // The file is of the kind this case is about.
        ASSERT_EQ(file[28], c.bits);
        ASSERT_EQ(U32(file, 30), c.compression);
        Check(bmp, c.format, c.compression == 0);

        // Every kind stores this picture without loss.
        std::unique_ptr<ImageData> ours = GetImageFormatManager().LoadImage(bmp.c_str());
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(FirstColourDifference(ToRgba(*ours), picture), "") << "against the source picture";

        // The same file stored top row first.
        if (c.compression == 0 && (c.bits == 8 || c.bits == 24))
        {
            const std::string flipped = dir_.File(std::string(c.name) + "-top-down.bmp");
            WriteFile(flipped, TopDown(file));
            SCOPED_TRACE("top-down");
            Check(flipped, c.format, true);
        }
    }
}

// The largest difference of any channel between two RGBA pictures of the
// same size; alpha is compared when asked.
int WorstChannel(const Rgba& a, const Rgba& b, bool alpha)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (alpha || i % 4 != 3)
            worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
}

// Current tools write 124-byte headers with bit fields by default: each kind
// as ImageMagick writes it must decode as stb_image and ImageMagick read it.
// Channels stored in 5 or 6 bits may differ by the rounding of their
// widening to 8 bits. ImageMagick widens 4-bit channels by a shift (15 gives
// 240, not 255) and reads a set 1-bit alpha as 128, so its alpha is not the
// reference for those; stb_image does not read run-length files.
TEST_F(BmpCrossCheck, CurrentHeadersFromImageMagick)
{
    const struct
    {
        const char* name;
        int palette;
        std::vector<std::string> options;
        int format;
        int bits;
        int stbTolerance; // -1: stb_image cannot read it
        int magickTolerance;
        bool magickAlpha;
    } cases[] = {
        {"ARGB 8-8-8-8", 0, {}, PF_A8R8G8B8, 32, 0, 0, true},
        {"RGB 8-8-8", 0, {"-alpha", "off"}, PF_R8G8B8, 24, 0, 0, true},
        {"RGB 5-6-5", 0, {"-alpha", "off", "-define", "bmp:subtype=RGB565"}, PF_X1R5G5B5, 16, 5, 5, true},
        {"RGB 5-5-5", 0, {"-alpha", "off", "-define", "bmp:subtype=RGB555"}, PF_X1R5G5B5, 16, 1, 1, true},
        {"ARGB 1-5-5-5", 0, {"-define", "bmp:subtype=ARGB1555"}, PF_A1R5G5B5, 16, 1, 1, false},
        {"ARGB 4-4-4-4", 0, {"-define", "bmp:subtype=ARGB4444"}, PF_A8R8G8B8, 16, 0, 15, false},
        {"8-bit palette, run-length", 256, {"-type", "Palette"}, PF_INDEX8, 8, -1, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rgba picture = TestPicture(37, 23, c.palette);
        const std::string source = dir_.File(std::string(c.name) + (c.palette == 0 ? ".pam" : ".ppm"));
        ASSERT_TRUE(WriteNetpbm(source, picture, c.palette == 0));
        const std::string bmp = dir_.File(std::string(c.name) + ".bmp");
        std::vector<std::string> args = {source};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("BMP:" + bmp);
        ASSERT_TRUE(Convert(args));
        const Bytes file = ReadFile(bmp);
        ASSERT_GE(file.size(), 138u);
        ASSERT_EQ(U32(file, 14), 124u);
        ASSERT_EQ(file[28], c.bits);

        std::unique_ptr<ImageData> ours = GetImageFormatManager().LoadImage(bmp.c_str());
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->Format(), c.format);
        ASSERT_TRUE(ours->ConvertSelfTo(PF_A8R8G8B8));
        Rgba mine{ours->Width(), ours->Height(), {}};
        for (int y = 0; y < ours->Height(); ++y)
            for (int x = 0; x < ours->Width(); ++x)
            {
                const std::uint8_t* p = ours->PixelAddress(x, y);
                Append(mine.pixels, {p[2], p[1], p[0], p[3]});
            }
        if (c.stbTolerance >= 0)
        {
            EXPECT_LE(WorstChannel(mine, StbDecode(bmp), true), c.stbTolerance) << "against stb_image";
        }
        EXPECT_LE(WorstChannel(mine, MagickDecode(bmp, mine.width, mine.height), c.magickAlpha), c.magickTolerance)
            << "against ImageMagick";
    }
}

TEST_F(BmpCrossCheck, Rle4AgainstImageMagick)
{
    // ImageMagick writes no 4-bit run-length files, so this one is made here
    // and ImageMagick only reads it.
    const int width = 37, height = 23;
    const Rgba picture = TestPicture(width, height, 16);
    std::vector<std::uint32_t> colours;
    std::vector<int> indexes;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
    {
        const std::uint32_t c = (picture.pixels[i] << 16) | (picture.pixels[i + 1] << 8) | picture.pixels[i + 2];
        auto found = std::find(colours.begin(), colours.end(), c);
        if (found == colours.end())
            found = colours.insert(colours.end(), c);
        indexes.push_back(static_cast<int>(found - colours.begin()));
    }
    ASSERT_LE(colours.size(), 16u);
    colours.resize(16, 0);
    BmpHeader h;
    h.width = width;
    h.height = height;
    h.bits = 4;
    h.compression = 2;
    const std::string path = dir_.File("rle4.bmp");
    WriteFile(path, BmpFile(h, colours, EncodeRle4(indexes, width, height)));
    Check(path, PF_INDEX4, false);
}

} // namespace
