/*
 * Tests the PNG and JPEG codecs against files built in memory and, when ImageMagick is present,
 * against files it writes. PNG files are put together by hand from chunks with their CRCs and a
 * zlib stream of stored deflate blocks, so every byte is known and can be damaged on purpose. JPEG
 * files come from stb_image_write or from the JPEG library itself, the latter for progressive and
 * 4:4:4 files, and are then patched at their markers. Each test loads through a codec and checks
 * pixel layout, palette and mask; damaged input must give null, a log line and no leaked file
 * descriptor. The cross-check fixture shares one temporary directory of source pictures across its
 * tests and skips them all without ImageMagick.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "OutsideDecoders.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "support/LogCapture.h"

// Progressive test files come from the JPEG library itself.
#include <cstdio>
#include <jpeglib.h>

// The JPEG test files are written by stb_image_write, used by this file only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

IAbstractFormat& Png() { return CodecNamed("PNG Image"); }

IAbstractFormat& Jpeg() { return CodecNamed("JPEG Image"); }

// The name goes to LoadSetFrom with the stream; the PNG codec checks its extension before reading,
// as OnlyPngNamesAreReadAndNothingIsWritten shows.
std::unique_ptr<ImageSet> LoadPng(const Bytes& bytes, const char* name = "test.png")
{
    ReadStream stream(bytes);
    return Png().LoadSetFrom(*stream, name);
}

std::unique_ptr<ImageSet> LoadJpeg(const Bytes& bytes)
{
    ReadStream stream(bytes);
    return Jpeg().LoadSetFrom(*stream, "test.jpg");
}

const ImageData& ImageOf(const ImageSet& set)
{
    // at() throws std::out_of_range when the set has no frame or the frame no layer, so a set with
    // neither fails the test instead of reading past the end.
    return *set.frames.at(0)->layers.at(0)->image;
}

const ImageData* MaskOf(const ImageSet& set)
{
    // Null when the codec made no mask, which the grey and JPEG tests expect.
    return set.frames.at(0)->layers.at(0)->mask.get();
}

// ---------------------------------------------------------------------------
// PNG files built here: chunks with their CRCs, pixels in stored (uncompressed)
// deflate blocks.

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    // Bitwise CRC-32 as PNG defines it: reflected polynomial 0xEDB88320, register starting at all
    // ones and inverted at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only after shifting out a 1 bit, with no branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBig32(Bytes& b, std::uint32_t v)
{
    // Big-endian, as PNG stores lengths, sizes and CRCs: 0x0102ABCD becomes 1, 2, 0xAB, 0xCD.
    Append(b, {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

void Chunk(Bytes& png, const char* type, const Bytes& data)
{
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts where the type is
    // about to go.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(&png[start], png.size() - start));
}

// A zlib stream of stored blocks.
Bytes Stored(const Bytes& raw)
{
    // zlib header: 0x78 names deflate with a 32K window, and 0x7801 = 30721 = 31 x 991 is a
    // multiple of 31, as the header check requires.
    Bytes z{0x78, 0x01};
    std::size_t at = 0;
    // A do-while so that even empty input gets one final block of length 0; a deflate stream needs
    // a block marked final.
    do
    {
        // Stored blocks hold at most 65535 bytes: 70000 raw bytes become a block of 65535 and then
        // a final one of 4465.
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        // Block header byte: BFINAL set only on the last block, BTYPE 0 for stored; no bit padding
        // is needed because every earlier block ended on a byte.
        z.push_back(at + n == raw.size() ? 1 : 0);
        Put16(z, static_cast<int>(n));
        // NLEN, the ones' complement of LEN, which a decoder checks against LEN.
        Put16(z, static_cast<int>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, written big-endian after the blocks: a sums the bytes
    // starting from 1, b sums the running a, both modulo 65521.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw)
    {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);
    return z;
}

// rows: height rows of packed samples (no filter bytes), each rowBytes long.
Bytes BuildPng(int width, int height, int depth, int colorType, const std::vector<Bytes>& rows,
               const Bytes& plte = {}, const Bytes& trns = {})
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBig32(ihdr, static_cast<std::uint32_t>(width));
    PutBig32(ihdr, static_cast<std::uint32_t>(height));
    // Depth and colour type are passed through as given, then compression, filter and interlace
    // methods all 0: deflate, adaptive filtering, no interlace.
    Append(ihdr, {depth, colorType, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    // PLTE and tRNS are written only when given, and always before IDAT, where PNG places them.
    if (!plte.empty()) Chunk(png, "PLTE", plte);
    if (!trns.empty()) Chunk(png, "tRNS", trns);
    Bytes raw;
    for (const Bytes& row : rows)
    {
        // Filter type 0 (None) before each row, so the stored bytes are the samples themselves.
        // The rows are not checked against height, which tooMany below relies on.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // All pixel data goes in a single IDAT chunk.
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    return png;
}

TEST(Png, PaletteWithTransparencyBecomesArgbAndAMask)
{
    // Three palette entries; the third gets no alpha because tRNS below has only two values.
    const Bytes plte{10, 20, 30, /**/ 40, 50, 60, /**/ 70, 80, 90};
    // 3x2, depth 2, colour type 3: each byte packs four 2-bit indexes from the high bits, so
    // 0b00011000 is 0, 1, 2 plus a padding 0, and 0b10010000 is 2, 1, 0.
    const Bytes file = BuildPng(3, 2, 2, 3, {{0b00011000}, {0b10010000}}, plte, {0, 128});
    const auto set = LoadPng(file);
    ASSERT_TRUE(set);
    const ImageData& image = ImageOf(*set);
    ASSERT_EQ(image.Format(), PF_A8R8G8B8);
    // Indexes 0 1 2 / 2 1 0 as blue, green, red, alpha; index 2 has no tRNS entry.
    EXPECT_EQ(Row(image, 0), (Bytes{30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255}));
    EXPECT_EQ(Row(image, 1), (Bytes{90, 80, 70, 255, 60, 50, 40, 128, 30, 20, 10, 0}));
    // The mask holds each pixel's alpha: 0 for index 0, 128 for index 1 and 255 for index 2.
    ASSERT_NE(MaskOf(*set), nullptr);
    EXPECT_EQ(MaskOf(*set)->Format(), PF_INDEX8);
    EXPECT_EQ(Row(*MaskOf(*set), 0), (Bytes{0, 128, 255}));
    EXPECT_EQ(Row(*MaskOf(*set), 1), (Bytes{255, 128, 0}));

    // Through the manager only the colour image remains.
    TempDir dir;
    const std::string path = dir.File("palette.png");
    WriteFile(path, file);
    IAbstractFormat* used = nullptr;
    // LoadImage reports the codec it chose through its second argument and returns the colour
    // image without the mask.
    const auto loaded = GetImageFormatManager().LoadImage(path.c_str(), &used);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(used, &Png());
    EXPECT_EQ(loaded->Format(), PF_A8R8G8B8);
}

TEST(Png, GreyFilesOfEveryDepthLoadAsEightBitGrey)
{
    // Samples below 8 bits are scaled to 0..255; the palette maps each byte
    // to that grey.
    const struct
    {
        int depth;
        Bytes row;      // 8 pixels as packed in the file
        Bytes expanded; // the same pixels as loaded
    } cases[] = {
        {1, {0b10110001}, {255, 0, 255, 255, 0, 0, 0, 255}},
        {2, {0b00011011, 0b11100100}, {0, 85, 170, 255, 255, 170, 85, 0}},
        {4, {0x01, 0x23, 0x9A, 0xEF}, {0, 17, 34, 51, 153, 170, 238, 255}},
        {8, {0, 1, 2, 127, 128, 200, 254, 255}, {0, 1, 2, 127, 128, 200, 254, 255}},
    };
    // Depth 2 unpacks 0b00011011 to 0, 1, 2, 3 and multiplies by 85 (255 / 3); depth 4 multiplies
    // by 17, so 0x9A gives 9 x 17 = 153 and 10 x 17 = 170; depth 1 maps 1 to 255.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        // Width 8 makes each packed row a whole number of bytes: 1, 2, 4 or 8 for depths 1, 2, 4,
        // 8. Two equal rows check that the second one starts where the first ends.
        const auto set = LoadPng(BuildPng(8, 2, c.depth, 0, {c.row, c.row}));
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        ASSERT_EQ(image.Format(), PF_INDEX8);
        EXPECT_EQ(MaskOf(*set), nullptr);
        EXPECT_EQ(Row(image, 0), c.expanded);
        EXPECT_EQ(Row(image, 1), c.expanded);
        const Palette& palette = image.GetPalette();
        ASSERT_EQ(palette.Count(), 256);
        // Identity grey ramp: entry i has i in each of the three channels, e.g. 77 gives 0x4D4D4D.
        for (int i = 0; i < palette.Count(); ++i)
            ASSERT_EQ(palette.Color(i), std::uint32_t(i) * 0x010101u) << i;
    }
}

TEST(Png, PaletteFilesOfEveryDepthLoadAsEightBitIndexes)
{
    // Indexes one byte each; the entries the file has (red, green, then blue
    // where the depth allows three), the rest of the 256 black.
    const Bytes plte{255, 0, 0, 0, 255, 0, 0, 0, 255};
    const struct
    {
        int depth;
        Bytes row; // 4 pixels as packed in the file
        Bytes indexes;
    } cases[] = {{1, {0b01100000}, {0, 1, 1, 0}}, {2, {0b00011001}, {0, 1, 2, 1}}, {4, {0x01, 0x21}, {0, 1, 2, 1}}};
    // Depth 1 reads 0, 1, 1, 0 from the high bits of 0b01100000; depth 2 reads 0b00011001 as 0, 1,
    // 2, 1; depth 4 takes two nibbles per byte, so 0x01 0x21 is 0, 1, 2, 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        // A 1-bit file may hold only 2 entries, so it gets red and green; depths 2 and 4 get all
        // three.
        const Bytes entries(plte.begin(), plte.begin() + (c.depth == 1 ? 6 : 9));
        const auto set = LoadPng(BuildPng(4, 1, c.depth, 3, {c.row}, entries));
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        ASSERT_EQ(image.Format(), PF_INDEX8);
        EXPECT_EQ(Row(image, 0), c.indexes);
        ASSERT_EQ(image.GetPalette().Count(), 256);
        // Palette colours compare as 0xRRGGBB, so 0xFF0000 is red, the file's first entry.
        EXPECT_EQ(image.GetPalette().Color(0), 0xFF0000u);
        EXPECT_EQ(image.GetPalette().Color(1), 0x00FF00u);
        EXPECT_EQ(image.GetPalette().Color(2), c.depth == 1 ? 0u : 0x0000FFu);
        EXPECT_EQ(image.GetPalette().Color(3), 0u);

        // Such a picture converts like any 8-bit one.
        ImageData colour;
        ASSERT_TRUE(colour.CreateData(4, 1, PF_R8G8B8));
        ASSERT_TRUE(image.ConvertInto(&colour, false, 0));
        // Pixel 0 is index 0, red; in the blue, green, red layout its byte 0 is blue (0) and byte
        // 2 is red (255).
        EXPECT_EQ(Row(colour, 0)[0], 0);
        EXPECT_EQ(Row(colour, 0)[2], 255);
    }

    // Four entries in a 1-bit file: the library cuts the table or refuses it;
    // either way no entry past the file's depth is taken.
    TestSupport::LogCapture log;
    // Row 0x0F is the indexes 0, 0, 0, 0, 1, 1, 1, 1; the table has four entries, two more than a
    // 1-bit file allows.
    const auto oversized = LoadPng(BuildPng(8, 1, 1, 3, {{0x0F}}, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
    if (oversized)
    {
        // Entry 1 is the file's second entry {2, 2, 2}; entry 2 must stay black rather than take
        // {3, 3, 3}.
        EXPECT_EQ(ImageOf(*oversized).GetPalette().Color(1), 0x020202u);
        EXPECT_EQ(ImageOf(*oversized).GetPalette().Color(2), 0u);
    }
}

TEST(Png, ColourAndAlphaLayouts)
{
    // RGB 8 and 16 bits: blue, green, red, keeping the high byte of 16-bit samples.
    auto set = LoadPng(BuildPng(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}}));
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Format(), PF_R8G8B8);
    EXPECT_EQ(Row(ImageOf(*set), 0), (Bytes{3, 2, 1, 6, 5, 4}));
    // One 16-bit pixel with samples 0x12FF, 0x3400, 0x5680: only the high bytes 0x12, 0x34, 0x56
    // survive, in blue-first order.
    set = LoadPng(BuildPng(1, 1, 16, 2, {{0x12, 0xFF, 0x34, 0x00, 0x56, 0x80}}));
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Format(), PF_R8G8B8);
    EXPECT_EQ(Row(ImageOf(*set), 0), (Bytes{0x56, 0x34, 0x12}));

    // RGBA: blue, green, red, alpha, and the alpha again as a mask. Loaded
    // as an image alone (no mask made), the pixels are the same.
    const Bytes rgba = BuildPng(2, 1, 8, 6, {{1, 2, 3, 4, 5, 6, 7, 8}});
    set = LoadPng(rgba);
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Format(), PF_A8R8G8B8);
    // Bytes 4 and 8 are the alpha samples; they stay in the colour image and are also copied into
    // the mask.
    EXPECT_EQ(Row(ImageOf(*set), 0), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
    ASSERT_NE(MaskOf(*set), nullptr);
    EXPECT_EQ(Row(*MaskOf(*set), 0), (Bytes{4, 8}));
    ReadStream rgbaStream(rgba);
    // LoadFrom gives the image alone, without a set or a mask.
    auto alone = Png().LoadFrom(*rgbaStream, "alone.png");
    ASSERT_TRUE(alone);
    EXPECT_EQ(Row(*alone, 0), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));

    // Grey with alpha, or grey with a transparent grey value: the grey as an
    // 8-bit image with the identity ramp, the alpha as the mask.
    const Bytes greyAlpha = BuildPng(2, 1, 8, 4, {{10, 20, 30, 40}});
    set = LoadPng(greyAlpha);
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Format(), PF_INDEX8);
    // The grey-alpha pairs (10, 20) and (30, 40) split into greys 10 and 30 for the image and
    // alphas 20 and 40 for the mask.
    EXPECT_EQ(Row(ImageOf(*set), 0), (Bytes{10, 30}));
    EXPECT_EQ(ImageOf(*set).GetPalette().Color(77), 0x4D4D4Du);
    ASSERT_NE(MaskOf(*set), nullptr);
    EXPECT_EQ(Row(*MaskOf(*set), 0), (Bytes{20, 40}));
    ReadStream greyStream(greyAlpha);
    alone = Png().LoadFrom(*greyStream, "alone.png");
    ASSERT_TRUE(alone);
    EXPECT_EQ(Row(*alone, 0), (Bytes{10, 30}));
    EXPECT_EQ(alone->GetPalette().Color(77), 0x4D4D4Du);
    // 4-bit grey with tRNS bytes 0, 5, a big-endian 16-bit grey value of 5: row 0x05 0xF5 unpacks
    // to 0, 5, 15, 5, scaled by 17 to 0, 85, 255, 85, and only the pixels equal to 5 get mask 0.
    set = LoadPng(BuildPng(4, 1, 4, 0, {{0x05, 0xF5}}, {}, {0, 5}));
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Format(), PF_INDEX8);
    EXPECT_EQ(Row(ImageOf(*set), 0), (Bytes{0, 85, 255, 85}));
    EXPECT_EQ(Row(*MaskOf(*set), 0), (Bytes{255, 0, 255, 0}));

    // 16-bit grey keeps its high byte.
    set = LoadPng(BuildPng(2, 1, 16, 0, {{0xAB, 0xCD, 0x01, 0xFF}}));
    ASSERT_TRUE(set);
    EXPECT_EQ(ImageOf(*set).Format(), PF_INDEX8);
    // The samples 0xABCD and 0x01FF keep only 0xAB and 0x01.
    EXPECT_EQ(Row(ImageOf(*set), 0), (Bytes{0xAB, 0x01}));
}

int OpenFiles()
{
    // Counts the entries of /proc/self/fd, the process's open descriptors on Linux; it is only
    // compared with another count taken the same way, so any descriptor the iteration itself opens
    // shows up in both.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(Png, DamagedFilesGiveNullAndReleaseEverything)
{
    // 40x30 RGB, rows of 120 bytes (40 pixels x 3) all set to 77; the assertion makes sure the
    // variants below start from a file that loads.
    const Bytes good = BuildPng(40, 30, 8, 2, std::vector<Bytes>(30, Bytes(120, 77)));
    ASSERT_TRUE(LoadPng(good));

    Bytes badCrc = good;
    // Byte 20 follows the 8-byte signature, 4-byte length and 4-byte type, so it is the first byte
    // of the height; the chunk's CRC is left unchanged and no longer matches.
    badCrc[20] ^= 1; // inside IHDR
    Bytes badDeflate = good;
    // Offset 43 = 8 signature + 25 for IHDR (length, type, 13 data bytes, CRC) + 8 for IDAT's
    // length and type + 2 zlib header bytes, i.e. the first block header; 0x07 sets BFINAL and
    // BTYPE 3, which deflate reserves.
    badDeflate[8 + 25 + 8 + 2] = 0x07; // an invalid block type
    // One pixel wider than kMaxImageSide, as a single grey row.
    Bytes tooWide = BuildPng(kMaxImageSide + 1, 1, 8, 0, {Bytes(kMaxImageSide + 1, 0)});
    // Only one 4-byte row is supplied, so the header's size is the only thing that differs from a
    // small file.
    Bytes tooMany = BuildPng(kMaxImageSide, kMaxImageSide, 8, 6, {Bytes(4, 0)}); // 1 GiB of rows
    // 64 MiB of rows, which no 100 bytes of deflate data can hold.
    Bytes tooShort = BuildPng(4096, 4096, 8, 6, {Bytes(40, 0)});
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the pixels",
         Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"cut before the end chunk", Bytes(good.begin(), good.end() - 12)},
        {"chunk checksum", badCrc},
        {"deflate data", badDeflate},
        {"width over the limit", tooWide},
        {"bytes over the limit", tooMany},
        {"signature", Bytes(good.begin() + 1, good.end())},
        {"empty", {}},
    };
    TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        // Each case is tried from memory and again from a path on disk.
        EXPECT_FALSE(LoadPng(c.bytes));
        // Through a file: null, and the file is closed again.
        const std::string path = dir.File("damaged.png");
        WriteFile(path, c.bytes);
        // Counting descriptors around Load shows that the file the codec opened is closed again on
        // the failure path.
        const int before = OpenFiles();
        EXPECT_FALSE(Png().Load(path.c_str()));
        EXPECT_EQ(OpenFiles(), before);
    }

    // A file too short for its size is refused before anything is allocated.
    TestSupport::LogCapture log;
    // 4096 x 4096 RGBA needs 64 MiB plus a filter byte per row, while IDAT here holds 41 raw
    // bytes; the log line tells this refusal apart from a decoding error.
    EXPECT_FALSE(LoadPng(tooShort));
    EXPECT_TRUE(log.Contains("bytes cannot hold a 4096 x 4096 picture"));
}

TEST(Png, OnlyPngNamesAreReadAndNothingIsWritten)
{
    const Bytes file = BuildPng(1, 1, 8, 0, {{9}});
    ReadStream stream(file);
    // The name decides, not the content: a valid PNG under a .dat name is refused.
    EXPECT_FALSE(Png().LoadSetFrom(*stream, "picture.dat"));
    EXPECT_EQ(stream->Tell(), 0); // not even opened
    // Extension case is ignored.
    EXPECT_TRUE(LoadPng(file, "PICTURE.PNG"));
    EXPECT_TRUE(Png().IsStreamOfFormat(*stream, "x.Png"));
    // ".pn" is only a prefix of the extension, not a match.
    EXPECT_FALSE(Png().IsStreamOfFormat(*stream, "x.pn"));

    TempDir dir;
    const std::string path = dir.File("out.png");
    const auto set = LoadPng(file);
    ASSERT_TRUE(set);
    // The PNG codec only reads: CanSave is false, and Save fails and creates no file.
    EXPECT_FALSE(Png().CanSave(&ImageOf(*set)));
    EXPECT_FALSE(Png().Save(path.c_str(), &ImageOf(*set)));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ---------------------------------------------------------------------------
// JPEG

Bytes WriteJpeg(const Rgba& picture, int quality)
{
    Bytes out;
    Bytes rgb;
    // stb_image_write is given 3 components here, so the alpha byte of each RGBA pixel is dropped.
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
        rgb.insert(rgb.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                   picture.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3));
    // The callback can be called several times; each call appends its bytes to out, which arrives
    // as the context pointer.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size)
        {
            auto* bytes = static_cast<Bytes*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                          static_cast<std::uint8_t*>(data) + size);
        },
        &out, picture.width, picture.height, 3, rgb.data(), quality);
    return out;
}

// The picture through the JPEG library itself, which also writes progressive
// files and full-resolution colour.
Bytes EncodeJpeg(const Rgba& picture, bool progressive, bool fullChroma, int quality = 90)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest has the library allocate the output buffer and fill in buffer and size when
    // compression finishes; the buffer is released with free below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads the colour space and component count, so it must follow them;
    // jpeg_set_quality after it replaces the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Component 0 is luma; the defaults sample it 2x2 against chroma (4:2:0), and 1x1 puts every
    // component at full resolution, 4:4:4.
    if (fullChroma) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    // jpeg_simple_progression installs the scan script of a progressive file.
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row;
    while (info.next_scanline < info.image_height)
    {
        row.clear();
        // Offset of the current row in the RGBA pixels: row 2 of a 61-wide picture starts at 2 x
        // 61 x 4 = 488.
        const std::size_t start = std::size_t(info.next_scanline) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x)
            for (int k = 0; k < 3; ++k) row.push_back(picture.pixels[start + std::size_t(x) * 4 + k]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Where the first marker with the code starts, or the file's size.
std::size_t FindMarker(const Bytes& file, std::uint8_t code, std::size_t from = 2)
{
    // Scans byte pairs from `from`, so it returns the first FF code anywhere after that point; the
    // default 2 skips the start-of-image marker.
    for (std::size_t i = from; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == code) return i;
    return file.size();
}

// The file with the frame header claiming another size.
Bytes Claiming(Bytes file, int width, int height)
{
    // 0xC0 is a baseline frame header, 0xC2 a progressive one; the progressive encoder writes the
    // latter.
    std::size_t frame = FindMarker(file, 0xC0);
    if (frame == file.size()) frame = FindMarker(file, 0xC2);
    EXPECT_LT(frame + 8, file.size());
    // After the marker come a 2-byte length and a 1-byte precision, then the height big-endian at
    // offsets 5-6 and the width at 7-8.
    file[frame + 5] = static_cast<std::uint8_t>(height >> 8);
    file[frame + 6] = static_cast<std::uint8_t>(height);
    file[frame + 7] = static_cast<std::uint8_t>(width >> 8);
    file[frame + 8] = static_cast<std::uint8_t>(width);
    return file;
}

// A smooth picture, so that decoders differ only by rounding.
Rgba Smooth(int width, int height)
{
    Rgba picture{width, height, {}};
    // Red rises with x, green with y, blue with x + y from 64 to below 191, alpha always 255; e.g.
    // x = 25 of 50 gives red 127.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int v : {x * 255 / width, y * 255 / height, (x + y) * 127 / (width + height) + 64, 255})
                picture.pixels.push_back(static_cast<std::uint8_t>(v));
    return picture;
}

int LargestDifference(const Rgba& a, const Rgba& b)
{
    // 256 exceeds any byte difference, so pictures of different sizes fail every tolerance.
    if (a.pixels.size() != b.pixels.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

TEST(Jpeg, ColourPicturesLoadAsBlueGreenRed)
{
    const Rgba picture = Smooth(50, 37);
    const Bytes file = WriteJpeg(picture, 95);
    const auto set = LoadJpeg(file);
    ASSERT_TRUE(set);
    const ImageData& image = ImageOf(*set);
    EXPECT_EQ(image.Format(), PF_R8G8B8);
    EXPECT_EQ(image.Width(), 50);
    EXPECT_EQ(image.Height(), 37);
    EXPECT_EQ(MaskOf(*set), nullptr);
    const Rgba ours = ToRgba(image);
    // Against the source the tolerance covers quality-95 JPEG loss; against stb_image's decode of
    // the same file it covers only decoder rounding.
    EXPECT_LE(LargestDifference(ours, picture), 12);
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives stb_image's buffer the same RGBA layout as the source picture.
    stbi_uc* theirs = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
    ASSERT_NE(theirs, nullptr);
    EXPECT_LE(LargestDifference(ours, Rgba{w, h, Bytes(theirs, theirs + std::size_t(w) * h * 4)}), 6);
    stbi_image_free(theirs);
}

TEST(Jpeg, ProgressivePicturesLoad)
{
    const Rgba picture = Smooth(61, 43);
    // Both sampling layouts go through the progressive path.
    for (const bool fullChroma : {true, false})
    {
        SCOPED_TRACE(fullChroma ? "4:4:4" : "4:2:0");
        const auto set = LoadJpeg(EncodeJpeg(picture, true, fullChroma));
        ASSERT_TRUE(set);
        EXPECT_EQ(ImageOf(*set).Width(), 61);
        EXPECT_LE(LargestDifference(ToRgba(ImageOf(*set)), picture), 12);
    }
}

TEST(Jpeg, PicturesTheDataCannotHoldAreRefusedBeforeDecoding)
{
    // A few hundred bytes claiming 8199 x 8202 pixels (inside the image size
    // limit): every block needs at least a bit of data, so these are refused
    // before the picture or the coefficients of a progressive file exist.
    const Rgba picture = Smooth(16, 16);
    const struct
    {
        const char* name;
        bool progressive;
        bool fullChroma;
    } cases[] = {{"progressive 4:4:4", true, true}, {"progressive 4:2:0", true, false}, {"sequential", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // EncodeJpeg writes a real 16x16 file and Claiming rewrites only the frame header, so the
        // scans still carry 16x16 worth of data.
        const Bytes file = Claiming(EncodeJpeg(picture, c.progressive, c.fullChroma), 8199, 8202);
        // The claim needs 1025 x 1026 = 1051650 blocks of 8x8 per component, at one bit each about
        // 131 kB, far beyond the under-1000 bytes checked here.
        ASSERT_LT(file.size(), 1000u);
        TestSupport::LogCapture log;
        EXPECT_FALSE(LoadJpeg(file));
        EXPECT_TRUE(log.Contains("bytes of data cannot hold a 8199 x 8202 picture"));
    }
}

TEST(Jpeg, ScansGoingOverTheSameBlocksAgainAreBounded)
{
    // A flat progressive picture with one of its scans repeated: each copy
    // takes a few bytes yet makes the decoder visit every block of the
    // component again. A few repeats still load; many are refused.
    Rgba flat{256, 256, Bytes(256 * 256 * 4, 0x80)};
    const Bytes file = EncodeJpeg(flat, true, true);
    // Searching from two bytes past the first SOS marker finds the second one, not the same one
    // again.
    const std::size_t second = FindMarker(file, 0xDA, FindMarker(file, 0xDA) + 2);
    // The bytes from the second SOS up to the third are the whole second scan, header and data.
    const std::size_t third = FindMarker(file, 0xDA, second + 2);
    ASSERT_LT(third, file.size());
    // In a scan header the component count follows the marker and the 2-byte length, at offset 4.
    ASSERT_EQ(file[second + 4], 1); // a scan of one component
    auto repeated = [&](int copies)
    {
        // The copies go right after the original second scan, before the third; the rest of the
        // file follows unchanged.
        Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(third));
        for (int i = 0; i < copies; ++i)
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(second),
                       file.begin() + static_cast<std::ptrdiff_t>(third));
        out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(third), file.end());
        return out;
    };
    TestSupport::LogCapture log;
    // With 8x8 blocks and no subsampling each 256x256 component has 1024 blocks and three have
    // 3072; 400 copies of a one-component scan add 409600 block visits, about 133 passes over
    // 3072, past the 64 in the message, while 20 copies add under 7.
    EXPECT_TRUE(LoadJpeg(repeated(20)));
    EXPECT_FALSE(LoadJpeg(repeated(400)));
    EXPECT_TRUE(log.Contains("scans go over the picture's 3072 blocks more than 64 times"));
}

TEST(Jpeg, DamagedFilesFailOrKeepWhatArrived)
{
    const Bytes good = WriteJpeg(Smooth(64, 64), 90);
    // The data ends half-way: the rows decoded so far stay, the rest is black.
    {
        TestSupport::LogCapture log;
        // Keeps the first two thirds of the file; the last row, 63, must come out all zero.
        const auto set =
            LoadJpeg(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3)));
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        EXPECT_NE(Row(image, 0), Bytes(image.RowSize(), 0));
        EXPECT_EQ(Row(image, 63), Bytes(image.RowSize(), 0));
        EXPECT_TRUE(log.Contains("the data ends early"));
    }
    // The same search as FindMarker, but from offset 0.
    auto marker = [&good](std::uint8_t code)
    {
        for (std::size_t i = 0; i + 1 < good.size(); ++i)
            if (good[i] == 0xFF && good[i + 1] == code) return i;
        return good.size();
    };
    const std::size_t scan = marker(0xDA);
    ASSERT_LT(scan, good.size());
    // The scan header's length counts its own two bytes, so scan + 2 + length is the first byte of
    // entropy-coded data; a cut there leaves every header but no scan data.
    const std::size_t data = scan + 2 + (good[scan + 2] << 8 | good[scan + 3]);
    Bytes noHeight = good;
    const std::size_t frame = marker(0xC0);
    ASSERT_LT(frame + 6, good.size());
    // The height bytes of the baseline frame header set to 0.
    noHeight[frame + 5] = noHeight[frame + 6] = 0;
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 100)},
        {"cut before the scan data", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(data))},
        {"height 0", noHeight},
        {"empty", {}},
        {"not a JPEG", Bytes(200, 0x41)},
    };
    TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        EXPECT_FALSE(LoadJpeg(c.bytes));
        // Each failure must write at least one log line.
        EXPECT_FALSE(log.Lines().empty());
        const std::string path = dir.File("damaged.jpg");
        WriteFile(path, c.bytes);
        const int before = OpenFiles();
        EXPECT_FALSE(Jpeg().Load(path.c_str()));
        EXPECT_EQ(OpenFiles(), before);
    }
}

TEST(Jpeg, NamesAndSaving)
{
    // An empty stream: only the name decides.
    Zubo::IO::MemoryStream none;
    for (const char* name : {"a.jpg", "a.JPEG", "b.JpG", "x.jpeg"})
        EXPECT_TRUE(Jpeg().IsStreamOfFormat(none, name)) << name;
    // ".jpe" and a bare "jpg" are refused, and "jpg.png" shows that only the last extension
    // counts.
    for (const char* name : {"a.jpe", "jpg.png", "a.jp", "jpg"})
        EXPECT_FALSE(Jpeg().IsStreamOfFormat(none, name)) << name;

    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 4, PF_R8G8B8));
    // CanSave answers true for a 24-bit picture, yet Save returns false and writes no file.
    EXPECT_TRUE(Jpeg().CanSave(&image));
    TempDir dir;
    const std::string path = dir.File("out.jpg");
    EXPECT_FALSE(Jpeg().Save(path.c_str(), &image));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The manager hands a 24-bit picture to the BMP codec, whatever the name.
    IAbstractFormat* bmp = GetImageFormatManager().FindFormat("BMP Image");
    // Skipped when the manager has no codec of that name.
    if (bmp != nullptr)
    {
        EXPECT_TRUE(GetImageFormatManager().SaveImage(path.c_str(), &image));
        // IdentifyFile names the codec by what was written, though the file ends in .jpg.
        EXPECT_EQ(GetImageFormatManager().IdentifyFile(path.c_str()), "BMP Image");
    }
}

// ---------------------------------------------------------------------------
// Files from ImageMagick, checked against stb_image and ImageMagick's decoding.

class PngJpegCrossCheck : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite: without ImageMagick nothing is written and dir_ stays null, and
        // SetUp then skips each test before dir_ is used.
        if (ConvertProgram().empty()) return;
        dir_ = new TempDir;
        WriteNetpbm(dir_->File("colour.pam"), TestPicture(61, 47, 0), true);
        WriteNetpbm(dir_->File("palette.ppm"), TestPicture(61, 47, 256), false);
        WriteNetpbm(dir_->File("sixteen.ppm"), TestPicture(61, 47, 16), false);
    }
    static void TearDownTestSuite()
    {
        // Deleting a null dir_ does nothing, which covers the skipped case; resetting it to null
        // lets a repeated run of the suite start over.
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick is not installed";
    }

    // Our colours with the mask (or 255) as alpha.
    static Rgba Ours(const ImageSet& set)
    {
        const ImageData& image = ImageOf(set);
        Rgba rgba = ToRgba(image);
        // A8R8G8B8 stores blue, green, red, alpha, so bytes 2, 1, 0, 3 give red, green, blue and
        // the image's own alpha; the mask is not used then.
        if (image.Format() == PF_A8R8G8B8)
        {
            rgba = {image.Width(), image.Height(), {}};
            for (int y = 0; y < image.Height(); ++y)
                for (int x = 0; x < image.Width(); ++x)
                {
                    const std::uint8_t* p = image.PixelAddress(x, y);
                    Append(rgba.pixels, {p[2], p[1], p[0], p[3]});
                }
        }
        else if (const ImageData* mask = MaskOf(set))
            for (int y = 0; y < image.Height(); ++y)
                for (int x = 0; x < image.Width(); ++x)
                    rgba.pixels[(std::size_t(y) * image.Width() + x) * 4 + 3] = mask->RowAddress(y)[x];
        return rgba;
    }

    // Shared by every test of the suite; created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static inline TempDir* dir_ = nullptr;
};

TEST_F(PngJpegCrossCheck, PngKinds)
{
    const struct
    {
        const char* name;
        const char* source;
        std::vector<std::string> options;
        int format;
        bool magickExact; // false for 16-bit files, which ImageMagick rounds to 8 bits
        int depth;        // the file's bit depth and colour type, to be sure what was tested
        int colorType;
    } files[] = {
        {"palette-trns.png",
         "palette.ppm",
         {"-transparent", "rgb(0,0,60)", "PNG8:"},
         PF_A8R8G8B8,
         true,
         8,
         3},
        {"palette2.png",
         "sixteen.ppm",
         {"-type", "Palette", "-colors", "3"},
         PF_INDEX8,
         true,
         2,
         3},
        {"palette4.png",
         "sixteen.ppm",
         {"-type", "Palette", "-colors", "4"},
         PF_INDEX8,
         true,
         4,
         3},
        {"grey1.png",
         "colour.pam",
         {"-alpha", "off", "-colorspace", "Gray", "-depth", "1", "-define", "png:color-type=0", "-define",
          "png:bit-depth=1"},
         PF_INDEX8,
         true,
         1,
         0},
        {"grey2.png",
         "colour.pam",
         {"-alpha", "off", "-colorspace", "Gray", "-depth", "2", "-define", "png:color-type=0", "-define",
          "png:bit-depth=2"},
         PF_INDEX8,
         true,
         2,
         0},
        {"grey4.png",
         "colour.pam",
         {"-alpha", "off", "-colorspace", "Gray", "-depth", "4", "-define", "png:color-type=0", "-define",
          "png:bit-depth=4"},
         PF_INDEX8,
         true,
         4,
         0},
        {"grey8.png",
         "colour.pam",
         {"-alpha", "off", "-colorspace", "Gray", "-depth", "8", "-define", "png:color-type=0", "-define",
          "png:bit-depth=8"},
         PF_INDEX8,
         true,
         8,
         0},
        {"grey16.png",
         "colour.pam",
         {"-alpha", "off", "-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=0", "-define",
          "png:bit-depth=16"},
         PF_INDEX8,
         false,
         16,
         0},
        {"rgb.png", "colour.pam", {"-alpha", "off", "PNG24:"}, PF_R8G8B8, true, 8, 2},
        {"rgb16.png", "colour.pam", {"-alpha", "off", "PNG48:"}, PF_R8G8B8, false, 16, 2},
        {"rgba.png", "colour.pam", {"PNG32:"}, PF_A8R8G8B8, true, 8, 6},
        {"interlaced.png", "colour.pam", {"-interlace", "PNG", "PNG32:"}, PF_A8R8G8B8, true, 8, 6},
        {"interlaced-rgb.png", "colour.pam", {"-alpha", "off", "-interlace", "PNG", "PNG24:"}, PF_R8G8B8, true, 8,
         2},
    };
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.name);
        std::vector<std::string> args{dir_->File(f.source)};
        std::string prefix;
        // An option ending in ':' is an ImageMagick output format prefix such as PNG8:, put before
        // the output path instead of being passed as an argument.
        for (const std::string& option : f.options)
            if (option.back() == ':')
                prefix = option;
            else
                args.push_back(option);
        const std::string path = dir_->File(f.name);
        args.push_back(prefix + path);
        ASSERT_TRUE(Convert(args));
        const Bytes file = ReadFile(path);
        // 33 bytes are the signature plus the whole IHDR chunk; IHDR's data starts at 16, so byte
        // 24 is the bit depth, 25 the colour type and 28 the interlace method.
        ASSERT_GT(file.size(), 33u);
        EXPECT_EQ(file[24], f.depth);
        EXPECT_EQ(file[25], f.colorType);
        // The whole file as a string to search for the tRNS chunk type; only palette-trns.png must
        // carry one.
        const std::string chunks(file.begin(), file.end());
        EXPECT_EQ(chunks.find("tRNS") != std::string::npos, std::string(f.name) == "palette-trns.png");
        EXPECT_EQ(file[28], std::string(f.name).starts_with("interlaced") ? 1 : 0);
        const auto set = Png().LoadSet(path.c_str());
        ASSERT_TRUE(set);
        EXPECT_EQ(ImageOf(*set).Format(), f.format);
        // The image alone, decoded without a mask, is the same picture.
        const auto alone = Png().Load(path.c_str());
        ASSERT_TRUE(alone);
        EXPECT_EQ(alone->Format(), f.format);
        // Load and LoadSet must give the same pixels for every kind.
        EXPECT_EQ(ToRgba(*alone).pixels, ToRgba(ImageOf(*set)).pixels);
        const Rgba ours = Ours(*set);
        const Rgba stb = StbDecode(path);
        // stb_image must match exactly, 16-bit files included; ImageMagick only where magickExact
        // is set.
        EXPECT_EQ(ours.pixels, stb.pixels) << "against stb_image";
        if (f.magickExact)
        {
            EXPECT_EQ(ours.pixels, MagickDecode(path, ours.width, ours.height).pixels)
                << "against ImageMagick";
        }
    }
}

TEST_F(PngJpegCrossCheck, JpegKinds)
{
    const struct
    {
        const char* name;
        std::vector<std::string> options;
    } files[] = {
        {"colour.jpg", {}},
        {"grey.jpg", {"-colorspace", "Gray"}},
        {"progressive.jpg", {"-interlace", "JPEG"}},
        {"subsampled.jpg", {"-sampling-factor", "2x2", "-quality", "70"}},
    };
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.name);
        std::vector<std::string> args{dir_->File("palette.ppm")};
        args.insert(args.end(), f.options.begin(), f.options.end());
        const std::string path = dir_->File(f.name);
        args.push_back(path);
        ASSERT_TRUE(Convert(args));
        // The frame header: progressive or not, and the number of components.
        const Bytes file = ReadFile(path);
        std::size_t frame = 0;
        // Finds the first SOF0, SOF1 or SOF2 marker; frame + 9 is the component count, after the
        // marker, length, precision, height and width (2 + 2 + 1 + 2 + 2 bytes).
        while (frame + 9 < file.size() &&
               !(file[frame] == 0xFF && file[frame + 1] >= 0xC0 && file[frame + 1] <= 0xC2))
            ++frame;
        ASSERT_LT(frame + 9, file.size());
        EXPECT_EQ(file[frame + 1] == 0xC2, std::string(f.name) == "progressive.jpg");
        EXPECT_EQ(file[frame + 9], std::string(f.name) == "grey.jpg" ? 1 : 3);

        const auto set = Jpeg().LoadSet(path.c_str());
        ASSERT_TRUE(set);
        const ImageData& image = ImageOf(*set);
        ASSERT_EQ(image.Format(), PF_R8G8B8);
        const Rgba ours = ToRgba(image);
        // ImageMagick must match exactly, stb_image only within 24 per byte.
        EXPECT_EQ(ours.pixels, MagickDecode(path, ours.width, ours.height).pixels) << "against ImageMagick";
        EXPECT_LE(LargestDifference(ours, StbDecode(path)), 24) << "against stb_image";
        if (std::string(f.name) == "grey.jpg")
        {
            // A grey file must load with equal red, green and blue in every pixel.
            for (std::size_t i = 0; i < ours.pixels.size(); i += 4)
                ASSERT_TRUE(ours.pixels[i] == ours.pixels[i + 1] && ours.pixels[i] == ours.pixels[i + 2]);
        }
    }

    const std::string cmyk = dir_->File("cmyk.jpg");
    ASSERT_TRUE(Convert({dir_->File("palette.ppm"), "-colorspace", "CMYK", cmyk}));
    TestSupport::LogCapture log;
    // A four-component file is refused, and the log names the count.
    EXPECT_FALSE(Jpeg().LoadSet(cmyk.c_str()));
    EXPECT_TRUE(log.Contains("4 components"));

    // A progressive file cut inside its first scan ends before its first row.
    const Bytes progressive = ReadFile(dir_->File("progressive.jpg"));
    std::size_t scan = 0;
    while (scan + 3 < progressive.size() && !(progressive[scan] == 0xFF && progressive[scan + 1] == 0xDA))
        ++scan;
    // scan + 2 + length is where the first scan's data begins; 8 bytes more cuts inside that scan.
    const std::size_t cutAt = scan + 2 + (progressive.at(scan + 2) << 8 | progressive.at(scan + 3)) + 8;
    ASSERT_LT(cutAt, progressive.size());
    const std::string cut = dir_->File("cut.jpg");
    WriteFile(cut, Bytes(progressive.begin(), progressive.begin() + static_cast<std::ptrdiff_t>(cutAt)));
    EXPECT_FALSE(Jpeg().LoadSet(cut.c_str()));
    EXPECT_TRUE(log.Contains("the data ends before the first row"));
}

} // namespace
