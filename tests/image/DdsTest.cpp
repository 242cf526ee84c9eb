/*
 * Tests for the DDS codec, looked up by its description, that build DDS files in memory and load
 * them through LoadWith. DdsFile writes a default 3 x 2 file with 32-bit ARGB pixels, and each
 * test changes one or a few header fields from that default. The tests then check the decoded
 * pixels, the log lines written for refused kinds, and the size checks made before any pixel data
 * is read. They also check that saving is refused and that recognising the magic leaves the stream
 * where it was. When ImageMagick is installed, one test cross-checks a file it wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ImageFixtures.h"
#include "OutsideDecoders.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

IAbstractFormat& Dds() { return CodecNamed("DDS Image"); }

std::unique_ptr<ImageData> Load(const Bytes& bytes) { return LoadWith(Dds(), bytes, "test.dds"); }

// The magic and the 124-byte header; pixel (x, y) of an uncompressed file is
// the bytes x, y, x + y, 200 + x.
struct DdsFile
{
    // Follows the DDS layout: 7 fields (28 bytes), 11 reserved (44), the 32-byte pixel format and
    // 5 caps words (20) make 124. With the 4-byte magic, the pixels start at byte 128.
    std::uint32_t headerSize = 124;
    std::uint32_t width = 3;
    std::uint32_t height = 2;
    std::uint32_t flags = 0x41; // RGB with alpha
    std::string fourCC = std::string(4, '\0');
    std::uint32_t bits = 32;
    // Written in the order red, green, blue, alpha. The cases in the refusal test change only red
    // (index 0) and alpha (index 3).
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // When false, Build stops after the 128 header bytes, so the header promises rows the file
    // lacks.
    bool pixels = true;

    Bytes Build() const
    {
        Bytes b{'D', 'D', 'S', ' '};
        Put32(b, headerSize);
        Put32(b, 0x100F); // caps, height, width, pitch, pixel format
        Put32(b, height);
        Put32(b, width);
        // Pitch is the width times 4 bytes, matching the 32 bits per pixel that the default
        // writes.
        Put32(b, width * 4);
        Put32(b, 0);
        // Depth 0, then a mipmap count of 1, then the 11 reserved words.
        Put32(b, 1);
        for (int i = 0; i < 11; ++i)
            Put32(b, 0);
        Put32(b, 32);
        Put32(b, flags);
        for (char c : fourCC)
            b.push_back(static_cast<std::uint8_t>(c));
        Put32(b, bits);
        for (std::uint32_t m : masks)
            Put32(b, m);
        // Caps word 0x1000, followed by caps 2 to 4 and the reserved word, all zero.
        Put32(b, 0x1000);
        for (int i = 0; i < 4; ++i)
            Put32(b, 0);
        if (pixels)
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t x = 0; x < width; ++x)
                    Append(b, {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + y),
                               200 + static_cast<int>(x)});
        return b;
    }
};

TEST(Dds, UncompressedArgbLoadsTopRowFirst)
{
    TestSupport::LogCapture log;
    const auto image = Load(DdsFile().Build());
    ASSERT_TRUE(image);
    EXPECT_TRUE(log.Contains("rgb\n"));
    EXPECT_EQ(image->Format(), PF_A8R8G8B8);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image->GetPixel(x, y), std::uint32_t(x | y << 8 | (x + y) << 16 | (200u + x) << 24));
}

TEST(Dds, OtherKindsAreNamedInTheLogAndRefused)
{
    const struct
    {
        const char* what;
        std::uint32_t flags;
        const char* fourCC;
        std::uint32_t bits;
        std::uint32_t redMask;
        std::uint32_t alphaMask;
        std::vector<std::string> messages;
    } cases[] = {
        {"DXT1", 0x04, "DXT1", 0, 0, 0, {"Im Moment nicht unterstütztes DDS-Format FourCC (4) = (DXT1).\n"}},
        {"16-bit RGB", 0x40, "", 16, 0xF800, 0, {"rgb\n", "Im Moment nicht unterstütztes DDS-Format.\n"}},
        {"RGB without alpha",
         0x40,
         "",
         32,
         0xFF0000,
         0,
         {"rgb\n", "Im Moment nicht unterstütztes DDS-Format.\n"}},
        {"24 bits with 32-bit masks",
         0x41,
         "",
         24,
         0xFF0000,
         0xFF000000u,
         {"Im Moment nicht unterstütztes DDS-Format.\n"}},
        {"palette", 0x20010, "", 8, 0, 0, {"Indexed to 8\n", "Im Moment nicht unterstütztes DDS-Format.\n"}},
        {"luminance", 0x20000, "", 8, 0xFF, 0, {"Im Moment nicht unterstütztes DDS-Format (20000).\n"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DdsFile file;
        file.flags = c.flags;
        // Pads the FourCC with zero bytes to exactly 4, so the header stays 124 bytes whatever
        // string a case gives.
        file.fourCC = std::string(c.fourCC) + std::string(4 - std::strlen(c.fourCC), '\0');
        file.bits = c.bits;
        file.masks[0] = c.redMask;
        file.masks[3] = c.alphaMask;
        TestSupport::LogCapture log;
        EXPECT_FALSE(Load(file.Build()));
        for (const std::string& message : c.messages)
            EXPECT_TRUE(log.Contains(message)) << message;
    }
}

TEST(Dds, SizesAreCheckedBeforeAnythingIsAllocated)
{
    const struct
    {
        const char* what;
        void (*change)(DdsFile&);
    } cases[] = {
        {"header size", [](DdsFile& f) { f.headerSize = 128; }},
        {"width over the side limit", [](DdsFile& f) { f.width = 0x80000000u; }},
        {"zero height", [](DdsFile& f) { f.height = 0; }},
        {"height x pitch over the byte limit", [](DdsFile& f) { f.width = f.height = kMaxImageSide; }},
        {"rows missing",
         [](DdsFile& f)
         {
             // 4000 x 4000 x 4 = 64,000,000 bytes of rows promised, while only 24 bytes follow the
             // header.
             f.height = 4000;
             f.width = 4000;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DdsFile file;
        file.pixels = false;
        c.change(file);
        Bytes bytes = file.Build();
        bytes.resize(bytes.size() + 24, 7); // not the rows the header promises
        TestSupport::LogCapture log;
        EXPECT_FALSE(Load(bytes));
        // Every refusal must leave at least one log line behind.
        EXPECT_FALSE(log.Lines().empty());
    }
    Bytes cut = DdsFile().Build();
    // 100 bytes cuts the file inside the 128 bytes of magic and header.
    cut.resize(100);
    EXPECT_FALSE(Load(cut));
    cut = DdsFile().Build();
    // One byte short of the 3 x 2 x 4 = 24 pixel bytes.
    cut.pop_back();
    EXPECT_FALSE(Load(cut));
}

TEST(Dds, NothingIsSavedAndTheManagerDoesNotPretendOtherwise)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, PF_A8R8G8B8));
    EXPECT_FALSE(Dds().CanSave(&image));
    TempDir dir;
    const std::string path = dir.File("x.dds");
    EXPECT_FALSE(Dds().Save(path.c_str(), &image));
    EXPECT_FALSE(std::filesystem::exists(path));

    // No codec writes 16-bit pixels with an alpha bit.
    ASSERT_TRUE(image.CreateData(2, 2, PF_A1R5G5B5));
    // The manager finds no codec that accepts this format, and it must not create an empty file.
    EXPECT_FALSE(GetImageFormatManager().SaveImage(path.c_str(), &image));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Dds, FilesAreRecognisedByTheirMagic)
{
    const Bytes file = DdsFile().Build();
    ReadStream stream(file);
    // The .bin name does not matter: the magic alone is enough.
    EXPECT_TRUE(Dds().IsStreamOfFormat(*stream, "x.bin"));
    // The check reads the magic but must seek back to the start, so a later load sees the whole
    // file.
    EXPECT_EQ(stream->Tell(), 0);
    // A wrong fourth magic byte is refused even with a .dds name.
    ReadStream other(Bytes{'D', 'D', 'S', '_'});
    EXPECT_FALSE(Dds().IsStreamOfFormat(*other, "x.dds"));
}

TEST(DdsCrossCheck, UncompressedThirtyTwoBitFromImageMagick)
{
    if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const std::string source = dir.File("source.pam");
    const Rgba picture = TestPicture(37, 23, 0);
    ASSERT_TRUE(WriteNetpbm(source, picture, true));
    const std::string path = dir.File("argb.dds");
    ASSERT_TRUE(Convert({source, "-define", "dds:compression=none", "-define", "dds:mipmaps=0", path}));
    const auto image = Dds().Load(path.c_str());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Format(), PF_A8R8G8B8);
    Bytes ours;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
        {
            const std::uint8_t* p = image->PixelAddress(x, y);
            // Swaps the first and third bytes of each pixel so the order matches the bytes from
            // ImageMagick's decoding and from the source picture.
            Append(ours, {p[2], p[1], p[0], p[3]});
        }
    EXPECT_EQ(ours, MagickDecode(path, 37, 23).pixels);
    EXPECT_EQ(ours, picture.pixels);
}

} // namespace
