/*
 * Tests the icon codec by building icon files byte by byte, loading them through a codec instance
 * the tests own, and checking pixels, palettes and the 8-bit mask the reader makes from the AND
 * bitmap. IconFile::Build writes directory, entry, bitmap header, colour table, colour rows and
 * AND rows in file order. Its defaults give a valid 4 x 2 icon at 8 bits, and each test changes a
 * few fields to steer one path of the reader. Later tests save pictures and read them back, and a
 * fixture compares files written by ImageMagick's convert, skipping when that program is not
 * found.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "OutsideDecoders.h"
#include "image/CFormatIcon.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

// A codec of the tests' own: the manager's "Icon Image" entry may be taken
// over by other tests' stand-ins.
IAbstractFormat& Icon()
{
    // A function-local static: one codec made on first use and shared by every test here, so no
    // test depends on what the manager currently holds.
    static CFormatIcon codec;
    return codec;
}

std::unique_ptr<ImageSet> LoadSet(const Bytes& bytes)
{
    // The bytes are read through a stream, and the name passed along carries the icon extension.
    ReadStream stream(bytes);
    return Icon().LoadSetFrom(*stream, "test.ico");
}

// One icon in a file: directory, entry, bitmap header, colour table, colour
// rows and AND rows (both bottom row first, padded to four bytes).
struct IconFile
{
    // Only the low byte of width and height goes into the directory entry; the bitmap header gets
    // the full values.
    int width = 4;
    int height = 2;
    // A count of 16 makes Build write 4-bit rows whatever entryBits says.
    int entryColors = 0;
    // Zero leaves the bit count to headerBits, both here in Build and in the reader.
    int entryBits = 8;
    int headerBits = 8;
    // Entries are written blue, green, red, zero, so entry i reads back as 0xRRGGBB with red 10 +
    // i.
    int tableEntries = 256; // colour i is (red 10 + i, green 20 + i, blue 30 + i)
    // Only the directory's count changes; Build always writes exactly one entry.
    int count = 1;
    int headerSize = 40;
    // A sentinel that no test sets: left in headerHeight, it makes Build write 2 * height, the
    // colour rows plus the AND rows.
    static constexpr int kTwice = INT32_MIN;
    int headerHeight = kTwice;
    // Negative means 22: the 6-byte directory plus one 16-byte entry, so the header directly
    // follows the entry.
    std::int64_t offset = -1;

    // Pixel (x, y): index (x + 3y) % 16, or for 24 bits the bytes x, y, x + y.
    // The AND bit is set where x == y.
    Bytes Build() const
    {
        Bytes b;
        // Reserved zero, type 1 and the icon count make up the 6-byte directory.
        Put16(b, 0);
        Put16(b, 1);
        Put16(b, count);
        Append(b, {width & 0xFF, height & 0xFF, entryColors, 0});
        Put16(b, 1);
        Put16(b, entryBits);
        Put32(b, 0);
        // Byte size in the entry is left 0; the offset points at the bitmap header.
        Put32(b, offset >= 0 ? offset : 22);
        // A 40-byte header: size, width, height, planes, bit count, then six zero 32-bit fields
        // for compression, image size, resolutions and colour counts.
        Put32(b, headerSize);
        Put32(b, width);
        Put32(b, headerHeight != kTwice ? headerHeight : 2 * height);
        Put16(b, 1);
        Put16(b, headerBits);
        for (int i = 0; i < 6; ++i)
            Put32(b, 0);
        for (int i = 0; i < tableEntries; ++i)
            Append(b, {30 + i, 20 + i, 10 + i, 0});
        // As the reader decides: the entry first, the header when the entry gives no bit count.
        const int bits = entryColors == 16 ? 4 : entryBits != 0 ? entryBits : headerBits;
        // Each row is padded to a multiple of four bytes, e.g. width 5 at 4 bits gives 3 bytes,
        // padded to 4, and width 3 at 24 bits gives 9, padded to 12.
        const int stride = ((width * bits + 7) / 8 + 3) & ~3;
        // Rows are written from the bottom up, so the last row of the picture comes first in the
        // file.
        for (int y = height - 1; y >= 0; --y)
        {
            Bytes row(static_cast<std::size_t>(stride), 0);
            for (int x = 0; x < width; ++x)
            {
                const int index = (x + 3 * y) % 16;
                // Even x goes into the high nibble and odd x into the low one.
                if (bits == 4)
                    row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
                else if (bits == 8)
                    row[x] = static_cast<std::uint8_t>(index);
                else
                {
                    // The three bytes x, y, x + y let GetPixel(1, 2) be checked as 1 | 2 << 8 | 3
                    // << 16.
                    row[3 * x] = static_cast<std::uint8_t>(x);
                    row[3 * x + 1] = static_cast<std::uint8_t>(y);
                    row[3 * x + 2] = static_cast<std::uint8_t>(x + y);
                }
            }
            b.insert(b.end(), row.begin(), row.end());
        }
        // One bit per pixel, padded to four bytes; width 32 gives 4 bytes, width 5 gives 1 padded
        // to 4.
        const int maskStride = ((width + 7) / 8 + 3) & ~3;
        for (int y = height - 1; y >= 0; --y)
        {
            Bytes row(static_cast<std::size_t>(maskStride), 0);
            // The bit for column y is set, highest bit first, so the diagonal pixel x == y is
            // marked; rows taller than the width have no such pixel.
            if (y < width) row[y / 8] |= static_cast<std::uint8_t>(0x80 >> (y % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
        return b;
    }
};

// at() throws instead of reading past a missing frame or layer.
const ImageData& ImageOf(const ImageSet& set)
{
    return *set.frames.at(0)->layers.at(0)->image;
}

const ImageData& MaskOf(const ImageSet& set)
{
    return *set.frames.at(0)->layers.at(0)->mask;
}

// The reader turns a set AND bit into mask value 0 and a clear one into 255.
void ExpectMask(const ImageData& mask)
{
    ASSERT_EQ(mask.Format(), PF_INDEX8);
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            ASSERT_EQ(mask.RowAddress(y)[x], x == y ? 0 : 255) << x << "," << y;
}

// The 32-wide rows fill 16 bytes with no padding; the 5-wide rows take 3 bytes padded to 4 and end
// in an unused nibble.
TEST(Icon, SixteenColourIconsExpandToEightBitsWithTheirPaletteFirst)
{
    for (auto [width, height] : {std::pair{32, 32}, std::pair{5, 3}})
    {
        SCOPED_TRACE(width);
        IconFile file;
        file.width = width;
        file.height = height;
        file.entryColors = 16;
        file.entryBits = 4;
        file.headerBits = 4;
        file.tableEntries = 16;
        const auto set = LoadSet(file.Build());
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        ASSERT_EQ(image.Format(), PF_INDEX8);
        ASSERT_EQ(image.Width(), width);
        ASSERT_EQ(image.Height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(image.RowAddress(y)[x], (x + 3 * y) % 16) << x << "," << y;
        const Palette& palette = image.GetPalette();
        ASSERT_EQ(palette.Count(), 256);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(palette.Color(i), std::uint32_t((10 + i) << 16 | (20 + i) << 8 | (30 + i))) << i;
        for (int i = 16; i < 255; ++i)
            ASSERT_EQ(palette.Color(i), 0u) << i;
        EXPECT_EQ(palette.Color(255), 0xFFFFFFu);
        ExpectMask(MaskOf(*set));
    }
}

// Each case sets the entry's and the header's bit counts and says whether the icon loads and in
// which format, or which log line a refusal leaves.
TEST(Icon, TheDirectoryEntryChoosesHowTheBitmapIsRead)
{
    const struct
    {
        const char* what;
        int entryBits;
        int headerBits;
        int format; // 0: refused
        const char* message;
    } cases[] = {
        {"8 bits by the entry", 8, 8, PF_INDEX8, nullptr},
        {"the entry wins over the header", 8, 24, PF_INDEX8, nullptr},
        {"8 bits by the header", 0, 8, PF_INDEX8, nullptr},
        {"24 bits by the header", 0, 24, PF_R8G8B8, nullptr},
        {"32 bits by the entry", 32, 32, 0, "Icon 32 unsupported\n"},
        {"24 bits by the entry", 24, 24, 0, "Icon 24 unsupported\n"},
        {"32 bits by the header", 0, 32, 0, "Header sagt 32 bpp\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        IconFile file;
        file.width = 3;
        file.height = 3;
        file.entryBits = c.entryBits;
        file.headerBits = c.headerBits;
        // Only the 24-bit header with no entry count is read without a colour table; when the
        // entry says 8 bits over a 24-bit header the 256 entries are still written, since the
        // entry decides.
        file.tableEntries = c.headerBits == 24 && c.entryBits == 0 ? 0 : 256;
        TestSupport::LogCapture log;
        const auto set = LoadSet(file.Build());
        if (c.format == 0)
        {
            EXPECT_FALSE(set);
            EXPECT_TRUE(log.Contains(c.message));
            continue;
        }
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        ASSERT_EQ(image.Format(), c.format);
        ExpectMask(MaskOf(*set));
        if (c.format == PF_INDEX8)
        {
            // Row 2 from the top, x = 1: index (1 + 3 * 2) % 16 = 7.
            EXPECT_EQ(image.RowAddress(2)[1], (1 + 6) % 16);
            // Entry 200 is red 210, green 220, blue 230, i.e. 0xD2, 0xDC, 0xE6.
            EXPECT_EQ(image.GetPalette().Color(200), 0xD2DCE6u); // all 256 entries come from the file
        }
        else
            EXPECT_EQ(image.GetPixel(1, 2), 1u | 2u << 8 | 3u << 16);
    }
}

// Each case spoils one field of an otherwise valid icon; every refusal must log at least one line.
TEST(Icon, BrokenDirectoriesAndHeadersAreRefused)
{
    const struct
    {
        const char* what;
        void (*change)(IconFile&);
    } cases[] = {
        {"no icons", [](IconFile& f) { f.count = 0; }},
        {"offset past the end", [](IconFile& f) { f.offset = 5000; }},
        {"offset leaves no room for the header",
         [](IconFile& f) { f.offset = static_cast<std::int64_t>(IconFile().Build().size()) - 39; }},
        {"width over the limit", [](IconFile& f) { f.width = kMaxImageSide + 1; }},
        {"height of one row", [](IconFile& f) { f.headerHeight = 1; }},
        {"negative height", [](IconFile& f) { f.headerHeight = -8; }},
        {"not a plain bitmap header", [](IconFile& f) { f.headerSize = 0x474E5089; }},
        {"rows promised past the end", [](IconFile& f) { f.headerHeight = 2 * 1000; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        IconFile file;
        c.change(file);
        TestSupport::LogCapture log;
        EXPECT_FALSE(LoadSet(file.Build()));
        EXPECT_FALSE(log.Lines().empty());
    }

    Bytes wrongType = IconFile().Build();
    // Byte 2 is the low byte of the directory type.
    wrongType[2] = 2;
    EXPECT_FALSE(LoadSet(wrongType));
    Bytes cut = IconFile().Build();
    cut.resize(cut.size() - 1); // the last AND row is short
    EXPECT_FALSE(LoadSet(cut));
    // Ten zero bytes: shorter than directory plus entry, and type 0.
    EXPECT_FALSE(LoadSet(Bytes(10, 0)));
}

// Indices run only 0 to 6 via (5x + 3y) % 7, and each of the 256 palette entries gets its own
// colour so palette equality is a real check.
ImageData Picture(int width, int height)
{
    ImageData image;
    image.CreateData(width, height, PF_INDEX8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.RowAddress(y)[x] = static_cast<std::uint8_t>((x * 5 + y * 3) % 7);
    for (int i = 0; i < 256; ++i)
        image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2),
                                    static_cast<std::uint8_t>(255 - i));
    return image;
}

// A failed save and a failed load both give nullptr, so callers only test for null.
std::unique_ptr<ImageSet> SaveAndLoad(const ImageData& image, const ImageData* mask = nullptr)
{
    Zubo::IO::MemoryStream out;
    out.Open(nullptr, 0, 2);
    if (!Icon().SaveTo(out, &image, mask)) return nullptr;
    return LoadSet(Collect(out));
}

TEST(Icon, SavedIconsCarryTheTransparentColourInTheirAndBitmap)
{
    ImageData image = Picture(16, 16);
    image.SetTransparentColor(0);
    // Transparent colour 0: every pixel with index 0 must come back with mask value 0 and its
    // index kept.
    auto set = SaveAndLoad(image);
    ASSERT_TRUE(set);
    const ImageData& back = ImageOf(*set);
    EXPECT_TRUE(back.GetPalette() == image.GetPalette());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            ASSERT_EQ(back.RowAddress(y)[x], image.RowAddress(y)[x]);
            ASSERT_EQ(MaskOf(*set).RowAddress(y)[x], image.RowAddress(y)[x] == 0 ? 0 : 255) << x << "," << y;
        }

    // Without a transparent colour nothing is transparent.
    image.SetHasTransparentColor(false);
    set = SaveAndLoad(image);
    ASSERT_TRUE(set);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(MaskOf(*set).RowAddress(y)[x], 255);

    // A mask decides instead: its zero pixels are written as index 0 and marked.
    ImageData odd = Picture(5, 3);
    ImageData mask;
    mask.CreateData(5, 3, PF_INDEX8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            mask.RowAddress(y)[x] = (x + y) % 2 ? 0 : 200;
    set = SaveAndLoad(odd, &mask);
    ASSERT_TRUE(set);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const bool clear = (x + y) % 2 != 0;
            ASSERT_EQ(ImageOf(*set).RowAddress(y)[x], clear ? 0 : odd.RowAddress(y)[x]);
            ASSERT_EQ(MaskOf(*set).RowAddress(y)[x], clear ? 0 : 255);
        }

    ImageData wrongMask;
    wrongMask.CreateData(4, 3, PF_INDEX8);
    TestSupport::LogCapture log;
    // A 4 x 3 mask against a 5 x 3 image: the round trip must give null.
    EXPECT_FALSE(SaveAndLoad(odd, &wrongMask));
}

TEST(Icon, OnlySmallEightBitPicturesCanBeSaved)
{
    ImageData image;
    image.CreateData(256, 256, PF_INDEX8);
    EXPECT_TRUE(Icon().CanSave(&image));
    // Width 256 at the upper limit still saves and reloads at full width.
    const auto set = SaveAndLoad(image); // 256 is written as 0 in the directory
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Width(), 256);
    image.CreateData(257, 1, PF_INDEX8);
    EXPECT_FALSE(Icon().CanSave(&image));
    image.CreateData(4, 4, PF_R8G8B8);
    EXPECT_FALSE(Icon().CanSave(&image));
    EXPECT_FALSE(Icon().CanSave(nullptr));
}

// The extension is matched without regard to case, the check leaves the stream at offset 0, and a
// cursor name or cursor type (2) is rejected.
TEST(Icon, FilesAreRecognisedByNameAndDirectoryType)
{
    const Bytes icon = IconFile().Build();
    ReadStream stream(icon);
    EXPECT_TRUE(Icon().IsStreamOfFormat(*stream, "x.ICO"));
    EXPECT_EQ(stream->Tell(), 0);
    EXPECT_FALSE(Icon().IsStreamOfFormat(*stream, "x.cur"));
    Bytes cursor = icon;
    cursor[2] = 2;
    ReadStream other(cursor);
    EXPECT_FALSE(Icon().IsStreamOfFormat(*other, "x.ico"));
}

// ---------------------------------------------------------------------------
// Files from ImageMagick: the first icon checked against ImageMagick's decoding.

class IconCrossCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without the convert program every test of this fixture is skipped.
        if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick is not installed";
    }
    TempDir dir_;
};

// Each file is made by convert from one PPM per icon with palette type; only its first icon is
// loaded and compared against convert's own RGBA decoding.
TEST_F(IconCrossCheck, FourAndEightBitIconsOfSeveralSizes)
{
    struct Source
    {
        int width;
        int height;
        int colours;
    };
    const struct
    {
        const char* name;
        std::vector<Source> icons; // only the first is read
        int bits;                  // of the first icon, as its directory entry gives it
    } files[] = {
        {"four.ico", {{29, 21, 16}}, 4},
        {"eight.ico", {{32, 24, 256}}, 8},
        {"sizes.ico", {{40, 30, 16}, {16, 12, 256}, {8, 8, 16}}, 4},
    };
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.name);
        std::vector<std::string> args;
        for (std::size_t i = 0; i < f.icons.size(); ++i)
        {
            const Source& icon = f.icons[i];
            args.push_back(dir_.File("source" + std::to_string(i) + ".ppm"));
            ASSERT_TRUE(WriteNetpbm(args.back(), TestPicture(icon.width, icon.height, icon.colours), false));
        }
        const std::string path = dir_.File(f.name);
        args.insert(args.end(), {"-type", "Palette", path});
        ASSERT_TRUE(Convert(args));
        const Bytes file = ReadFile(path);
        ASSERT_GT(file.size(), 22u);
        // Byte 12 is the first entry's bit count and byte 8 its colour count, 6 and 2 bytes past
        // the 6-byte directory.
        EXPECT_EQ(file[12], f.bits);
        EXPECT_EQ(file[8], f.bits == 4 ? 16 : 0); // the colour count
        const auto set = Icon().LoadSet(path.c_str());
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        EXPECT_EQ(image.Format(), PF_INDEX8);
        EXPECT_EQ(image.Width(), f.icons[0].width);
        EXPECT_EQ(image.Height(), f.icons[0].height);
        const std::string raw = dir_.File("first.rgba");
        // "[0]" selects the first icon; convert writes it as raw 8-bit RGBA.
        ASSERT_TRUE(Convert({path + "[0]", "-depth", "8", "rgba:" + raw}));
        Rgba theirs{image.Width(), image.Height(), ReadFile(raw)};
        // An empty string means no pixel differs.
        EXPECT_EQ(FirstColourDifference(ToRgba(image), theirs), "");
        // ImageMagick writes opaque icons: the AND bitmap is empty.
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                ASSERT_EQ(MaskOf(*set).RowAddress(y)[x], 255);
    }
}

TEST_F(IconCrossCheck, ThirtyTwoBitIconsAreRefused)
{
    const std::string source = dir_.File("source.pam");
    // A PAM source converted with no palette type: the resulting icon must be refused with the
    // 32-bit message.
    ASSERT_TRUE(WriteNetpbm(source, TestPicture(16, 16, 0), true));
    const std::string path = dir_.File("argb.ico");
    ASSERT_TRUE(Convert({source, path}));
    TestSupport::LogCapture log;
    EXPECT_FALSE(Icon().LoadSet(path.c_str()));
    EXPECT_TRUE(log.Contains("Icon 32 unsupported"));
}

} // namespace
