/*
 * Tests for the PCX codec. They build PCX files byte by byte: PcxFile writes a 128-byte header
 * from a PcxHeader and appends the pixel data and an optional 769-byte palette trailer from
 * PaletteTrailer. The files are loaded through a fresh CFormatPCX over memory streams, and the
 * tests check the formats, rows, palettes and logged rejections that come back. In the other
 * direction, images are saved and checked for exact encoded bytes, disk round trips, short-write
 * failures, detection through the format manager and agreement with files written by ImageMagick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "image/CFormatPCX.h"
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

// The header fields the tests vary; the defaults describe a valid 8-bit, one-plane, 1x1 image with
// one byte per scan line.
struct PcxHeader
{
    int manufacturer = 10;
    int bits = 8;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int planes = 1;
    int bytesPerLine = 1;
};

// Bytes 4 to 11 hold the window words little-endian (xMax 1023 gives 0xFF, 0x03 at bytes 8 and 9),
// and bytes 65 to 67 hold planes and bytes per line. Any header byte not set here stays 0, and
// data and trailer follow directly after byte 127.
Bytes PcxFile(const PcxHeader& h, const Bytes& data, const Bytes& trailer = {})
{
    Bytes b(128, 0);
    b[0] = static_cast<std::uint8_t>(h.manufacturer);
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<std::uint8_t>(h.bits);
    const int words[] = {h.xMin, h.yMin, h.xMax, h.yMax};
    for (int i = 0; i < 4; ++i)
    {
        b[4 + 2 * i] = static_cast<std::uint8_t>(words[i]);
        b[5 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    b[65] = static_cast<std::uint8_t>(h.planes);
    b[66] = static_cast<std::uint8_t>(h.bytesPerLine);
    b[67] = static_cast<std::uint8_t>(h.bytesPerLine >> 8);
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

// The marker and 256 entries, entry i being (i, 255 - i, 7).
Bytes PaletteTrailer(int marker = 12)
{
    // The trailer is 769 bytes: one marker byte then 256 entries of three bytes.
    Bytes b = {static_cast<std::uint8_t>(marker)};
    for (int i = 0; i < 256; ++i)
        Append(b, {i, 255 - i, 7});
    return b;
}

std::unique_ptr<ImageData> Load(const Bytes& file)
{
    CFormatPCX codec;
    return LoadWith(codec, file, "test.pcx");
}

Bytes Saved(const ImageData& image)
{
    CFormatPCX codec;
    return SavedWith(codec, image);
}

// A one-row 8-bit indexed image whose pixels are exactly row.
ImageData Indexed(const Bytes& row)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(static_cast<int>(row.size()), 1, PF_INDEX8));
    std::copy(row.begin(), row.end(), image.Data());
    return image;
}

TEST(Pcx, SaveEncodesEachLineAsRuns)
{
    struct Case
    {
        const char* name;
        Bytes row;
        Bytes encoded;
    } cases[] = {
        {"100 bytes of 5", Bytes(100, 5), {0xFF, 5, 0xE5, 5}},
        {"a single 200", {200}, {0xC1, 200}},
        {"63 then one more", Bytes(64, 7), {0xFF, 7, 7}},
        {"singles below and at 192", {1, 2, 2, 192, 191}, {1, 0xC2, 2, 0xC1, 192, 191}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes file = Saved(Indexed(c.row));
        // The file size is the 128-byte header, the encoded row, and the 769-byte palette trailer.
        ASSERT_EQ(file.size(), 128 + c.encoded.size() + 769);
        EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 128 + static_cast<std::ptrdiff_t>(c.encoded.size())),
                  c.encoded);
        // The palette marker 12 follows the pixel data immediately.
        EXPECT_EQ(file[128 + c.encoded.size()], 12);
    }

    // 24-bit rows are written as red, green and blue planes encoded as one
    // line, so a run carries on from one plane into the next.
    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(2, 2, PF_R8G8B8));
    // Pixel bytes are stored blue first, so row 0 has red plane 1,1, green 2,2 and blue 3,3, while
    // row 1 is one run of six 5s.
    const Bytes rows[] = {{3, 2, 1, 3, 2, 1}, {5, 5, 5, 5, 5, 5}};
    std::copy(rows[0].begin(), rows[0].end(), rgb.RowAddress(0));
    std::copy(rows[1].begin(), rows[1].end(), rgb.RowAddress(1));
    const Bytes file = Saved(rgb);
    // A 24-bit file ends after its pixel data, with no palette trailer.
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), (Bytes{0xC2, 1, 0xC2, 2, 0xC2, 3, 0xC6, 5}));

    Bytes header(128, 0);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    header[8] = 1;  // x-max
    header[10] = 1; // y-max
    // Bytes 12 and 14 hold a resolution of 72 in both directions.
    header[12] = header[14] = 72;
    header[65] = 3;
    header[66] = 2; // bytes per line: the width
    header[68] = 1;
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), header);
}

TEST(Pcx, RoundTripsBothFormats)
{
    TempDir dir;
    CFormatPCX codec;
    for (int format : {PF_INDEX8, PF_R8G8B8})
        for (int width : {1, 6, 37})
        {
            SCOPED_TRACE(std::to_string(format) + " width " + std::to_string(width));
            ImageData image;
            ASSERT_TRUE(image.CreateData(width, 5, format));
            // A fixed linear congruential seed makes the pixel bytes the same on every run.
            std::uint32_t seed = 99;
            for (int y = 0; y < 5; ++y)
                for (int i = 0; i < image.RowSize(); ++i)
                {
                    seed = seed * 1103515245u + 12345u;
                    // Stretches of equal bytes and bytes of 192 and more both occur.
                    image.RowAddress(y)[i] = static_cast<std::uint8_t>(i % 5 < 2 ? 250 : (seed >> 16));
                }
            for (int i = 0; i < image.GetPalette().Count(); ++i)
                image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), 3, static_cast<std::uint8_t>(~i));
            const std::string path = dir.File("round.pcx");
            ASSERT_TRUE(codec.Save(path.c_str(), &image));
            const std::unique_ptr<ImageData> back = codec.Load(path.c_str());
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->Format(), format);
            ASSERT_EQ(back->Width(), width);
            ASSERT_EQ(back->Height(), 5);
            for (int y = 0; y < 5; ++y)
                ASSERT_EQ(Row(*back, y), Row(image, y)) << "row " << y;
            // The saved palette must come back unchanged as well as the pixels.
            EXPECT_EQ(back->GetPalette(), image.GetPalette());
        }
    // Each of these formats is refused before any writing, and so is a null image.
    for (int format : {PF_INDEX1, PF_INDEX4, PF_X1R5G5B5, PF_R5G6B5, PF_X8R8G8B8, PF_A8R8G8B8, PF_A8})
    {
        ImageData image;
        ASSERT_TRUE(image.CreateData(2, 2, format));
        EXPECT_FALSE(codec.CanSave(&image)) << format;
    }
    EXPECT_FALSE(codec.CanSave(nullptr));
}

TEST(Pcx, DecodesRunsLiteralsAndPlanes)
{
    PcxHeader h;
    h.xMax = 3;
    h.yMax = 1;
    h.bytesPerLine = 4;
    // Row 0: a run of three, a literal; row 1: an empty run (0xC0) that writes
    // nothing, then a run of 0xC5 bytes and two literals.
    const std::unique_ptr<ImageData> image =
        Load(PcxFile(h, {0xC3, 9, 4, 0xC0, 8, 0xC1, 0xC5, 1, 2, 3}, PaletteTrailer()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Format(), PF_INDEX8);
    EXPECT_EQ(Row(*image, 0), (Bytes{9, 9, 9, 4}));
    EXPECT_EQ(Row(*image, 1), (Bytes{0xC5, 1, 2, 3}));
    // Entry 1 of the trailer is (1, 254, 7), read back with red in the high byte as 0x01FE07.
    EXPECT_EQ(image->GetPalette().Color(1), 0x01FE07u);

    // Three planes: red, green, blue per scan line, stored blue first; the x and
    // y origin only shift the window.
    PcxHeader p;
    p.xMin = 5;
    p.xMax = 6;
    p.yMin = p.yMax = 7;
    p.planes = 3;
    p.bytesPerLine = 2;
    // Data 10,20 are the red line, 30,40 the green and 50,60 the blue, so pixel 0 becomes
    // 50,30,10. The window 5..6 by 7..7 gives a 2x1 image.
    const std::unique_ptr<ImageData> rgb = Load(PcxFile(p, {10, 20, 30, 40, 50, 60}, PaletteTrailer()));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->Format(), PF_R8G8B8);
    EXPECT_EQ(Row(*rgb, 0), (Bytes{50, 30, 10, 60, 40, 20}));
    // A three-plane image takes no palette even when a valid trailer is present.
    EXPECT_TRUE(rgb->GetPalette().Empty());
}

TEST(Pcx, ScanLinesHoldBytesPerLineBytes)
{
    struct Case
    {
        const char* name;
        int width, planes, bytesPerLine;
        Bytes data;
        std::vector<Bytes> rows;
    } cases[] = {
        // A run passing the line's end is cut there; the next line starts afresh.
        {"run cut at the line's end", 2, 1, 2, {0xC3, 7, 1, 2}, {{7, 7}, {1, 2}}},
        {"three-plane run cut", 1, 3, 1, {0xC5, 9, 1, 2, 3}, {{9, 9, 9}, {3, 2, 1}}},
        // Fewer bytes per line than pixels: the rest of the row stays 0.
        {"short lines", 4, 1, 2, {1, 2, 3, 4}, {{1, 2, 0, 0}, {3, 4, 0, 0}}},
        {"short planes", 2, 3, 1, {1, 2, 3, 4, 5, 6}, {{3, 2, 1, 0, 0, 0}, {6, 5, 4, 0, 0, 0}}},
        // More: the padding bytes are dropped.
        {"padded lines", 1, 1, 2, {5, 9, 0xC2, 6}, {{5}, {6}}},
        // Data that ends early (though long enough for the shortest encoding):
        // in a literal stretch, in a run before its value.
        {"data ends", 3, 1, 3, {1, 2, 3, 4}, {{1, 2, 3}, {4, 0, 0}}},
        {"run without value", 3, 1, 3, {1, 0xC4}, {{1, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PcxHeader h;
        h.xMax = c.width - 1;
        // The window height comes from the number of expected rows, and these files carry no
        // palette trailer.
        h.yMax = static_cast<int>(c.rows.size()) - 1;
        h.planes = c.planes;
        h.bytesPerLine = c.bytesPerLine;
        const std::unique_ptr<ImageData> image = Load(PcxFile(h, c.data));
        ASSERT_NE(image, nullptr);
        for (std::size_t y = 0; y < c.rows.size(); ++y)
            EXPECT_EQ(Row(*image, static_cast<int>(y)), c.rows[y]) << "row " << y;
    }
}

TEST(Pcx, PaletteOnlyFromTheFileEnd)
{
    PcxHeader h;
    h.xMax = 1;
    h.bytesPerLine = 2;
    const Bytes pixels = {1, 2};
    // Marker 12: the entries apply.
    std::unique_ptr<ImageData> image = Load(PcxFile(h, pixels, PaletteTrailer()));
    ASSERT_NE(image, nullptr);
    // Entry 255 is (255, 0, 7), that is 0xFF0007.
    EXPECT_EQ(image->GetPalette().Color(255), 0xFF0007u);
    EXPECT_EQ(Row(*image, 0), pixels);

    // Another marker, or a file too short to hold a palette behind its header:
    // all 256 entries stay black.
    Bytes shortTrailer = PaletteTrailer();
    // The file is 128 + 2 + 600 = 730 bytes, fewer than a header plus a 769-byte palette, so no
    // palette is taken from it.
    shortTrailer.resize(600);
    for (const Bytes& file : {PcxFile(h, pixels, PaletteTrailer(13)), PcxFile(h, pixels, shortTrailer),
                              PcxFile(h, pixels)})
    {
        image = Load(file);
        ASSERT_NE(image, nullptr);
        // The palette still has 256 entries when none is read.
        ASSERT_EQ(image->GetPalette().Count(), 256);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(image->GetPalette().Color(i), 0u) << i;
    }
}

TEST(Pcx, RejectsBrokenHeaders)
{
    // Each case starts from the valid 1x1 header and changes one field. The six data bytes are
    // three one-byte runs of 1.
    auto with = [](auto change) {
        PcxHeader h;
        change(h);
        return PcxFile(h, {0xC1, 1, 0xC1, 1, 0xC1, 1});
    };
    Bytes shortHeader = with([](PcxHeader&) {});
    shortHeader.resize(127);
    PcxHeader wide;
    wide.xMax = 1023;
    wide.yMax = 3;
    wide.bytesPerLine = 2;
    // Four scan lines of 2 bytes could fit in 10 bytes, but the rows are 1024 pixels wide.
    const Bytes shortLines = PcxFile(wide, Bytes(10, 0x01));
    struct Case
    {
        const char* name;
        Bytes file;
        const char* log;
    } cases[] = {
        {"empty", {}, "header cut short"},
        {"127 bytes", shortHeader, "header cut short"},
        {"manufacturer 11", with([](PcxHeader& h) { h.manufacturer = 11; }), "not a PCX file"},
        {"4 bits", with([](PcxHeader& h) { h.bits = 4; }), "4 bits per plane not supported"},
        {"x-max below x-min", with([](PcxHeader& h) { h.xMin = 3; h.xMax = 2; }), "is empty"},
        {"y-max below y-min", with([](PcxHeader& h) { h.yMin = 1; }), "is empty"},
        {"2 planes", with([](PcxHeader& h) { h.planes = 2; }), "2 planes not supported"},
        {"4 planes", with([](PcxHeader& h) { h.planes = 4; }), "4 planes not supported"},
        {"wider than the limit", with([](PcxHeader& h) { h.xMax = 0xFFFF; }), "size 65536 x 1 not supported"},
        {"no bytes per line", with([](PcxHeader& h) { h.bytesPerLine = 0; }), "no bytes per line"},
        // Four scan lines of 64 bytes need at least 4 x 2 runs of two bytes.
        {"less data than any encoding", with([](PcxHeader& h) { h.xMax = 63; h.yMax = 3; h.bytesPerLine = 64; }),
         "6 bytes of pixel data for 4 rows of 64 bytes"},
        // Scan lines of 2 bytes in rows of 1024 pixels: the rows count.
        {"short lines in wide rows", shortLines, "10 bytes of pixel data for 4 rows of 1024 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is captured so that each refusal can be matched to its reason.
        TestSupport::LogCapture log;
        EXPECT_EQ(Load(c.file), nullptr);
        EXPECT_TRUE(log.Contains(c.log));
    }
}

TEST(Pcx, SaveReportsEveryShortWrite)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(7, 3, PF_INDEX8));
    for (int i = 0; i < 21; ++i)
        image.Data()[i] = static_cast<std::uint8_t>(i * 37);
    CFormatPCX codec;
    // Every capacity below the full file size must make the save fail, and exactly the full size
    // must succeed.
    ExpectEveryShortWriteFails(codec, image);
}

TEST(Pcx, RecognisedByTheFirstByte)
{
    TempDir dir;
    // The .dat name means the manager must recognise the file from its bytes rather than its
    // extension.
    const std::string path = dir.File("picture.dat");
    WriteFile(path, PcxFile(PcxHeader{}, {0xC1, 42}, PaletteTrailer()));
    ImageFormatManager& manager = GetImageFormatManager();
    EXPECT_EQ(manager.IdentifyFile(path.c_str()), "PCX Image");
    IAbstractFormat* used = nullptr;
    const std::unique_ptr<ImageData> image = manager.LoadImage(path.c_str(), &used);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->GetDescription(), "PCX Image");
    // The default header describes 1x1, and the single run 0xC1, 42 gives that pixel.
    EXPECT_EQ(image->Data()[0], 42);

    // The first byte is 11, not the manufacturer byte 10, so the stream is not taken as PCX.
    ReadStream other(Bytes{11, 10});
    EXPECT_FALSE(CFormatPCX().IsStreamOfFormat(*other, "x.pcx"));
    // Probing must leave the stream at its start.
    EXPECT_EQ(other->Tell(), 0);
}

// Files written by ImageMagick, decoded by us and by ImageMagick (stb_image
// reads no PCX files).
TEST(PcxCrossCheck, FilesWrittenByImageMagick)
{
    // The cross-check needs convert, so the test is skipped when convert is not installed.
    if (ConvertProgram().empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempDir dir;
    struct Case
    {
        const char* name;
        int palette;
        const char* type;
        int format;
        int planes;
    } cases[] = {{"8-bit", 256, "Palette", PF_INDEX8, 1}, {"24-bit", 0, "TrueColor", PF_R8G8B8, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rgba picture = TestPicture(37, 23, c.palette);
        const std::string source = dir.File(std::string(c.name) + ".ppm");
        // The source is written without alpha because the comparison ignores alpha.
        ASSERT_TRUE(WriteNetpbm(source, picture, false));
        const std::string pcx = dir.File(std::string(c.name) + ".pcx");
        ASSERT_TRUE(Convert({source, "-type", c.type, "PCX:" + pcx}));
        const Bytes file = ReadFile(pcx);
        ASSERT_GE(file.size(), 128u);
        // These checks confirm ImageMagick wrote the 8-bit layout the case expects before our
        // decoding is judged.
        ASSERT_EQ(file[3], 8);
        ASSERT_EQ(file[65], c.planes);

        const std::unique_ptr<ImageData> ours = GetImageFormatManager().LoadImage(pcx.c_str());
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->Format(), c.format);
        const Rgba mine = ToRgba(*ours);
        // Our decoded colours must match both what ImageMagick reads back and the picture that
        // went in.
        EXPECT_EQ(FirstColourDifference(mine, MagickDecode(pcx, 37, 23)), "") << "against ImageMagick";
        EXPECT_EQ(FirstColourDifference(mine, picture), "") << "against the source picture";
    }
}

} // namespace
