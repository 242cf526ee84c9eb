/*
 * Builds TGA files byte by byte and feeds them to the TGA codec. The tests cover row order,
 * run-length packets, colour maps, accepted depths, the size check made before allocating,
 * recognition by footer or extension, and saving to memory and to size-limited streams.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

// By default a 1 x 1, 24-bit, uncompressed true-colour file, stored bottom-up, with no colour map
// and no ID field.
struct TgaHeader
{
    int imageType = 2;
    int bits = 24;
    int width = 1;
    int height = 1;
    int descriptor = 0;
    int colorMapType = 0;
    int colorMapStart = 0;
    int colorMapLength = 0;
    int colorMapBits = 0;
    int idLength = 0;

    // Writes the 18-byte header in file order: ID length, map type, image type, map start and
    // length (two bytes each), map entry bits, a zero X and Y origin, width, height, bits, then
    // the descriptor at offset 17.
    Bytes Build() const
    {
        Bytes b;
        Append(b, {idLength, colorMapType, imageType});
        Put16(b, colorMapStart);
        Put16(b, colorMapLength);
        Append(b, {colorMapBits});
        Put16(b, 0);
        Put16(b, 0);
        Put16(b, width);
        Put16(b, height);
        Append(b, {bits, descriptor});
        return b;
    }
};

IAbstractFormat& Tga() { return CodecNamed("TGA Image"); }

std::unique_ptr<ImageData> Load(const Bytes& bytes, const char* name = "test.tga")
{
    return LoadWith(Tga(), bytes, name);
}

TEST(Tga, RawRowsAreStoredBottomUpUnlessFlagged)
{
    TgaHeader h;
    h.width = 2;
    h.height = 2;
    Bytes file = h.Build();
    // Six bytes per row: two 24-bit pixels.
    Append(file, {1, 2, 3, 4, 5, 6, /* second stored row */ 7, 8, 9, 10, 11, 12});
    auto image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Format(), PF_R8G8B8);
    EXPECT_EQ(Row(*image, 1), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Row(*image, 0), (Bytes{7, 8, 9, 10, 11, 12}));

    // Offset 17 is the descriptor; bit 0x20 marks rows stored top to bottom.
    file[17] = 0x20; // top to bottom
    image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 0), (Bytes{1, 2, 3, 4, 5, 6}));

    // A short file keeps the rows it has and leaves the rest 0.
    file.resize(file.size() - 6);
    // Six bytes short, only the first stored row remains, which is row 0 in a top-down file.
    image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 0), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Row(*image, 1), (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST(Tga, RunLengthPacketsCarryOnAcrossRows)
{
    TgaHeader h;
    h.imageType = 10;
    h.width = 3;
    h.height = 2;
    Bytes file = h.Build();
    // 0x84 is a run: the high bit is set and the low seven bits plus one give 5 pixels. Bottom-up,
    // 3 of them fill row 1 and 2 go into row 0. Then 0x00 is a literal packet of one pixel, 9 9 9.
    Append(file, {0x84, 1, 2, 3, /* literal */ 0x00, 9, 9, 9});
    auto image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 1), (Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(Row(*image, 0), (Bytes{1, 2, 3, 1, 2, 3, 9, 9, 9}));

    // 0x83: one pixel four times.
    TgaHeader one;
    // Height keeps its default of 1.
    one.imageType = 10;
    one.width = 4;
    Bytes run = one.Build();
    Append(run, {0x83, 4, 5, 6});
    image = Load(run);
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 0), (Bytes{4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6}));
}

TEST(Tga, RunLengthPacketsAreCutAtTheLastPixel)
{
    // 32-bit 2 x 1: one literal pixel, then packets of 128 at the last pixel.
    for (int packet : {0xFF, 0x7F})
    {
        SCOPED_TRACE(packet);
        TgaHeader h;
        h.imageType = 10;
        h.bits = 32;
        h.width = 2;
        Bytes file = h.Build();
        // 0x00 reads one literal 4-byte pixel. 0xFF is a run of 128 copies of one pixel and 0x7F a
        // literal of 128 pixels. Either way only one more pixel fits the 2 x 1 image, so the bytes
        // beyond it are ignored.
        Append(file, {0x00, 1, 2, 3, 4, packet});
        for (int i = 0; i < 128 * 4; ++i)
            file.push_back(static_cast<std::uint8_t>(0x50 + i % 4));
        auto image = Load(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(Row(*image, 0), (Bytes{1, 2, 3, 4, 0x50, 0x51, 0x52, 0x53}));
    }
    // An 8-bit top-down image whose data ends inside a literal packet: the rest is 0.
    TgaHeader g;
    g.imageType = 11;
    g.bits = 8;
    g.width = 3;
    g.height = 2;
    g.descriptor = 0x20;
    Bytes file = g.Build();
    // 0x81 repeats 7 twice, and 0x03 starts a literal of four pixels of which only 8 and 9 exist.
    // The top-down rows therefore read 7 7 8 and 9 0 0.
    Append(file, {0x81, 7, 0x03, 8, 9});
    auto image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 0), (Bytes{7, 7, 8}));
    EXPECT_EQ(Row(*image, 1), (Bytes{9, 0, 0}));
}

TEST(Tga, ColourMaps)
{
    // 8 bits without a colour map: a grey ramp.
    TgaHeader grey;
    grey.imageType = 3;
    grey.bits = 8;
    Bytes file = grey.Build();
    file.push_back(200);
    auto image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Format(), PF_INDEX8);
    // 200 is 0xC8, so entry 200 has all three channels at 0xC8.
    EXPECT_EQ(image->GetPalette().Color(200), 0xC8C8C8u);
    EXPECT_EQ(image->GetPalette().Color(7), 0x070707u);

    // A map of two entries from index 3, three bytes each (blue, green, red), after the ID field.
    TgaHeader mapped;
    mapped.imageType = 1;
    mapped.bits = 8;
    mapped.colorMapType = 1;
    mapped.colorMapStart = 3;
    mapped.colorMapLength = 2;
    mapped.colorMapBits = 24;
    mapped.idLength = 2;
    file = mapped.Build();
    // The two ID bytes are skipped. The map bytes are read as blue, green, red, so 10 20 30
    // becomes 0x302010. The single pixel is index 4.
    Append(file, {'i', 'd', 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 4});
    image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPalette().Color(3), 0x302010u);
    EXPECT_EQ(image->GetPalette().Color(4), 0x605040u);
    // Entries outside the map stay 0.
    EXPECT_EQ(image->GetPalette().Color(5), 0u);
    EXPECT_EQ(image->Data()[0], 4);

    // A map that would run past entry 255 is refused.
    mapped.colorMapStart = 200;
    mapped.colorMapLength = 57;
    file = mapped.Build();
    file.resize(file.size() + 2 + 57 * 3 + 1);
    TestSupport::LogCapture log;
    EXPECT_FALSE(Load(file));

    // A map in front of true-colour pixels is skipped by its entry size.
    TgaHeader rgb;
    rgb.colorMapType = 1;
    rgb.colorMapLength = 2;
    rgb.colorMapBits = 32;
    file = rgb.Build();
    Append(file, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3});
    image = Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 0), (Bytes{1, 2, 3}));
}

TEST(Tga, Depths)
{
    TestSupport::LogCapture log;
    const struct
    {
        // A format of 0 means the file must be refused. 15 and 16 bits both load as X1R5G5B5, and
        // run-length is accepted at 32 bits but not at 15 or 16.
        int bits, imageType, format;
    } cases[] = {{8, 3, PF_INDEX8},      {15, 2, PF_X1R5G5B5},  {16, 2, PF_X1R5G5B5}, {24, 2, PF_R8G8B8},
                 {32, 2, PF_A8R8G8B8},   {32, 10, PF_A8R8G8B8}, {0, 2, 0},             {1, 2, 0},
                 {12, 2, 0},             {48, 2, 0},            {16, 10, 0},           {15, 10, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, type " << c.imageType);
        TgaHeader h;
        h.bits = c.bits;
        h.imageType = c.imageType;
        Bytes file = h.Build();
        // Eight zero data bytes, enough for one pixel of any accepted depth.
        file.resize(file.size() + 8);
        auto image = Load(file);
        EXPECT_EQ(image != nullptr, c.format != 0);
        if (image)
        {
            EXPECT_EQ(image->Format(), c.format);
        }
    }
}

TEST(Tga, DataThatCannotFillThePictureIsRefusedBeforeAllocating)
{
    // A short file keeps the pixels it has, as long as it holds at least the
    // bytes of one run-length packet for every 128 pixels; 512 pixels of 24
    // bits need 4 x 4 bytes, whatever the image type. The ID field and the
    // colour map do not count.
    const struct
    {
        const char* name;
        int imageType, bits, width, height, idLength;
        int data;
        bool loads;
    } cases[] = {
        {"raw, enough", 2, 24, 256, 2, 0, 16, true},
        {"raw, a byte short", 2, 24, 256, 2, 0, 15, false},
        {"run-length, enough", 10, 24, 256, 2, 0, 16, true},
        {"ID field not counted", 2, 24, 256, 2, 10, 15, false},
        {"header only, 8192 x 8192", 10, 32, 8192, 8192, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TgaHeader h;
        h.imageType = c.imageType;
        h.bits = c.bits;
        h.width = c.width;
        h.height = c.height;
        h.idLength = c.idLength;
        Bytes file = h.Build();
        // The data bytes are 0x81, so they also read as run packets. The first case works out as
        // 256 x 2 = 512 pixels, 512 / 128 = 4 packets, each of 1 + 3 bytes, giving 16 bytes. The
        // 8192 x 8192 header with no data would need 256 MiB of 32-bit pixels.
        file.resize(file.size() + static_cast<std::size_t>(c.idLength + c.data), 0x81);
        TestSupport::LogCapture log;
        EXPECT_EQ(Load(file) != nullptr, c.loads);
        // Every refusal must come from the size check, which logs this message.
        EXPECT_EQ(log.Contains("bytes of pixel data cannot fill"), !c.loads);
    }
}

TEST(Tga, RecognisedByFooterOrExtension)
{
    TgaHeader h;
    Bytes file = h.Build();
    Append(file, {1, 2, 3});
    // The footer is two zero 4-byte offsets, then "TRUEVISION-XFILE." and a NUL.
    Bytes footer(8, 0);
    for (char c : std::string("TRUEVISION-XFILE.") + '\0')
        footer.push_back(static_cast<std::uint8_t>(c));
    Bytes signed_ = file;
    signed_.insert(signed_.end(), footer.begin(), footer.end());

    TempDir dir;
    WriteFile(dir.File("plain.dat"), file);
    WriteFile(dir.File("signed.dat"), signed_);
    WriteFile(dir.File("tiny.TGA"), Bytes{0, 0, 2});
    // plain.dat has neither a footer nor a .tga extension. tiny.TGA is accepted by its extension,
    // whatever the case, despite being 3 bytes long.
    EXPECT_FALSE(Tga().IsFileOfFormat(dir.File("plain.dat").c_str()));
    EXPECT_TRUE(Tga().IsFileOfFormat(dir.File("signed.dat").c_str()));
    EXPECT_TRUE(Tga().IsFileOfFormat(dir.File("tiny.TGA").c_str()));

    // A file shorter than the footer (and than the header) is refused, not misread.
    TestSupport::LogCapture log;
    EXPECT_EQ(Tga().Load(dir.File("tiny.TGA").c_str()), nullptr);
    auto image = Tga().Load(dir.File("signed.dat").c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(Row(*image, 0), (Bytes{1, 2, 3}));

    // The position of a stream is kept.
    ReadStream stream(signed_);
    // Detection reads the footer near the end but must leave the stream at offset 0 for the
    // loader.
    EXPECT_TRUE(Tga().IsStreamOfFormat(*stream, "x.dat"));
    EXPECT_EQ(stream->Tell(), 0);
}

TEST(Tga, SaveWritesHeaderPaletteAndBottomUpRows)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, PF_A8R8G8B8));
    image.Data()[0] = 0x11;          // row 0
    image.RowAddress(1)[0] = 0x22;   // row 1, stored first
    Zubo::IO::MemoryStream out;
    ASSERT_TRUE(out.Open(nullptr, 0, 2));
    ASSERT_TRUE(Tga().SaveTo(out, &image));
    Bytes file = Collect(out);
    // Header plus 3 x 2 pixels of 4 bytes.
    ASSERT_EQ(file.size(), 18u + 3 * 2 * 4);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 2, 0, 32, 0}));
    // The descriptor is 0, so row 1 is written first at offset 18, and row 0 follows 12 bytes
    // later.
    EXPECT_EQ(file[18], 0x22);
    EXPECT_EQ(file[18 + 12], 0x11);

    ImageData indexed;
    ASSERT_TRUE(indexed.CreateData(2, 1, PF_INDEX8));
    indexed.GetPalette().SetColor(1, 0x30, 0x20, 0x10);
    Zubo::IO::MemoryStream out8;
    ASSERT_TRUE(out8.Open(nullptr, 0, 2));
    ASSERT_TRUE(Tga().SaveTo(out8, &indexed));
    file = Collect(out8);
    ASSERT_EQ(file.size(), 18u + 768 + 2);
    // Colour map type 1, image type 1, a map of 256 entries from 0, with 24 bits each.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0, 1, 1, 0, 0, 0, 1, 24}));
    // Entry 1 starts at 18 + 3. SetColor was given red, green, blue, and the file stores blue,
    // green, red.
    EXPECT_EQ(Bytes(file.begin() + 21, file.begin() + 24), (Bytes{0x10, 0x20, 0x30}));

    // A 24-bit image with a mask becomes 32 bits, the mask in the fourth byte.
    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(2, 1, PF_R8G8B8));
    rgb.Data()[3] = 0x77;
    ImageData mask;
    ASSERT_TRUE(mask.CreateData(2, 1, PF_A8));
    mask.Data()[1] = 0x80;
    Zubo::IO::MemoryStream outMask;
    ASSERT_TRUE(outMask.Open(nullptr, 0, 2));
    ASSERT_TRUE(Tga().SaveTo(outMask, &rgb, &mask));
    file = Collect(outMask);
    ASSERT_EQ(file.size(), 18u + 8);
    EXPECT_EQ(file[16], 32);
    // The second pixel carries byte 0x77 and mask byte 0x80 as its fourth byte.
    EXPECT_EQ(Bytes(file.begin() + 18, file.end()), (Bytes{0, 0, 0, 0, 0x77, 0, 0, 0x80}));
}

TEST(Tga, SaveReportsShortWritesAndUnsupportedFormats)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 4, PF_R8G8B8));
    // A 4 x 4 x 3 image needs 18 + 48 = 66 bytes, so every room tried here is too small, down to
    // one byte short.
    for (std::size_t room : {0u, 10u, 18u, 18u + 47u})
    {
        FullStream out(room);
        EXPECT_FALSE(Tga().SaveTo(out, &image)) << room;
    }
    FullStream enough(18 + 48);
    EXPECT_TRUE(Tga().SaveTo(enough, &image));

    for (int format : {PF_A1R5G5B5, PF_R5G6B5, PF_A8, PF_A4R4G4B4, PF_INDEX4, PF_INDEX1})
    {
        ImageData other;
        ASSERT_TRUE(other.CreateData(2, 2, format));
        EXPECT_FALSE(Tga().CanSave(&other)) << format;
    }
    EXPECT_FALSE(Tga().CanSave(nullptr));
}

} // namespace
