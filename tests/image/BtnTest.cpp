/*
 * Tests the BTN codec, looked up by name: a 4-byte header of little-endian 16-bit width and
 * height, then one 8-bit index per pixel, decoded with a fixed built-in palette. The cases cover
 * loading and zero-filling short data, choosing the format by file extension alone, refusing bad
 * headers or too little data, and saving rows without their padding.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

IAbstractFormat& Btn() { return CodecNamed("BTN Image"); }

TEST(Btn, LoadsIndexesWithTheBuiltInPalette)
{
    // Header 2, 0, 1, 0 is a 2 x 1 picture, so the pitch is 2 and the bytes 1 and 15 become the
    // two indexes.
    ReadStream in(Bytes{2, 0, 1, 0, 1, 15});
    auto image = Btn().LoadFrom(*in, "two.BTN");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Format(), PF_INDEX8);
    EXPECT_EQ(image->Pitch(), 2);
    EXPECT_EQ(image->Data()[0], 1);
    EXPECT_EQ(image->Data()[1], 15);
    const Palette& palette = image->GetPalette();
    EXPECT_EQ(palette.Color(1), 0x0000A8u);
    EXPECT_EQ(palette.Color(15), 0xFCFCFCu);
    EXPECT_EQ(palette.Color(0), 0u);
    EXPECT_EQ(palette.Color(192), 0xFCE8DCu); // 3F3A37
    EXPECT_EQ(palette.Color(255), 0u);

    // Missing bytes read as index 0.
    ReadStream shortFile(Bytes{3, 0, 2, 0, 7, 7});
    image = Btn().LoadFrom(*shortFile, "s.btn");
    ASSERT_TRUE(image);
    EXPECT_EQ(Bytes(image->Data(), image->Data() + 6), (Bytes{7, 7, 0, 0, 0, 0}));
}

TEST(Btn, ExtensionDecides)
{
    TempDir dir;
    // The content starts like a bitmap, yet the .btn name alone makes it match, and a
    // never-written path ending in .Btn matches too, so neither contents nor letter case decide.
    WriteFile(dir.File("picture.btn"), Bytes{'B', 'M', 1, 0, 9});
    EXPECT_TRUE(Btn().IsFileOfFormat(dir.File("picture.btn").c_str()));
    EXPECT_TRUE(Btn().IsFileOfFormat("never/written.Btn"));
    EXPECT_FALSE(Btn().IsFileOfFormat(dir.File("picture.bmp").c_str()));
    ReadStream in(Bytes{1, 0, 1, 0, 5});
    EXPECT_FALSE(Btn().LoadFrom(*in, "one.bmp"));
}

TEST(Btn, HeaderOutsideTheSizeLimitIsRefused)
{
    TestSupport::LogCapture log;
    // Both sides at 65535, a zero width with height 5, a header cut after two bytes, and an empty
    // stream.
    for (const Bytes& header : {Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0, 0, 5, 0}, Bytes{1, 0}, Bytes{}})
    {
        ReadStream in(header);
        EXPECT_FALSE(Btn().LoadFrom(*in, "big.btn"));
    }
}

TEST(Btn, DataThatCannotFillThePictureIsRefused)
{
    // A short file stands for at most 128 pixels per byte: 4096 x 16 needs 512.
    auto file = [](int width, int height, std::size_t data) {
        Bytes b(4 + data, 3);
        b[0] = static_cast<std::uint8_t>(width);
        b[1] = static_cast<std::uint8_t>(width >> 8);
        b[2] = static_cast<std::uint8_t>(height);
        b[3] = static_cast<std::uint8_t>(height >> 8);
        return b;
    };
    // 4096 * 16 = 65536 pixels, and 65536 / 128 = 512 bytes is the least accepted, so 511 falls
    // one short.
    ReadStream enough(file(4096, 16, 512));
    EXPECT_TRUE(Btn().LoadFrom(*enough, "wide.btn"));
    TestSupport::LogCapture log;
    ReadStream fewer(file(4096, 16, 511));
    EXPECT_FALSE(Btn().LoadFrom(*fewer, "wide.btn"));
    ReadStream tiny(file(16000, 16000, 4));
    EXPECT_FALSE(Btn().LoadFrom(*tiny, "huge.btn"));
    EXPECT_TRUE(log.Contains("CFormatBTN::Load huge.btn: 4 bytes of pixel data cannot fill 16000 x 16000 pixels"));
}

TEST(Btn, SavesSidesAndRowsWithoutPadding)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(300, 1, PF_INDEX8));
    image.Data()[299] = 9;
    Zubo::IO::MemoryStream out;
    ASSERT_TRUE(out.Open(nullptr, 0, 2));
    ASSERT_TRUE(Btn().SaveTo(out, &image));
    Bytes file = Collect(out);
    // 0x012C is 300, so the header reads 2C 01 01 00; then come 300 index bytes, 304 in all,
    // ending with the 9.
    ASSERT_EQ(file.size(), 304u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x2C, 0x01, 0x01, 0x00}));
    EXPECT_EQ(file.back(), 9);

    ImageData padded;
    // Pitch 4 for width 2 adds two padding bytes per row; the saved file keeps only the two real
    // bytes of each row.
    ASSERT_TRUE(padded.CreateData(2, 2, PF_INDEX8, 4));
    padded.RowAddress(1)[1] = 3;
    Zubo::IO::MemoryStream out2;
    ASSERT_TRUE(out2.Open(nullptr, 0, 2));
    ASSERT_TRUE(Btn().SaveTo(out2, &padded));
    EXPECT_EQ(Collect(out2), (Bytes{2, 0, 2, 0, 0, 0, 0, 3}));

    FullStream full(7);
    // The eight bytes this image needs do not fit FullStream(7), so SaveTo returns false.
    EXPECT_FALSE(Btn().SaveTo(full, &padded));

    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(2, 2, PF_R8G8B8));
    EXPECT_FALSE(Btn().CanSave(&rgb));
}

} // namespace
