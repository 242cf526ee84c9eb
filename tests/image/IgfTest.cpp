/*
 * Tests the IGF codec, fetched from the format manager by name, through memory streams and files.
 * Header builds the 14-byte header: type byte, bits byte, a 32-bit 1, 16-bit width and height, and
 * a 32-bit 0. Tests cover writing only each row's used bytes, palettes for indexed images, reading
 * each depth and skipping a trailing block, refused inputs and short writes, and animation sets of
 * several frames.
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

IAbstractFormat& Igf() { return CodecNamed("IGF Image"); }

// EXPECT rather than ASSERT, so a failed open or save is reported and the bytes collected so far
// are still returned.
Bytes Save(const ImageData& image)
{
    Zubo::IO::MemoryStream out;
    EXPECT_TRUE(out.Open(nullptr, 0, 2));
    EXPECT_TRUE(Igf().SaveTo(out, &image));
    return Collect(out);
}

Bytes Header(int type, int bits, int width, int height)
{
    Bytes b;
    Append(b, {type, bits});
    Put32(b, 1);
    Put16(b, width);
    Put16(b, height);
    Put32(b, 0);
    return b;
}

TEST(Igf, SavesRowSizeBytesPerRow)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, PF_R8G8B8));
    image.RowAddress(1)[0] = 0x42;
    Bytes file = Save(image);
    // 14 header bytes plus two rows of 3 x 3 = 9 bytes.
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 14), Header(1, 24, 3, 2));
    // Row 1 begins 9 bytes after the header.
    EXPECT_EQ(file[14 + 9], 0x42);

    // Padding beyond the row size stays out of the file, so the picture reloads unskewed.
    ImageData padded;
    // Pitch 16 with a row size of 9: the saved file must match the packed image byte for byte.
    ASSERT_TRUE(padded.CreateData(3, 2, PF_R8G8B8, 16));
    padded.RowAddress(1)[0] = 0x42;
    padded.RowAddress(0)[10] = 0xEE; // padding
    EXPECT_EQ(Save(padded), file);
    ReadStream in(file);
    auto back = Igf().LoadFrom(*in, "back.igf");
    ASSERT_TRUE(back);
    // The reloaded image is packed: pitch equals the 9-byte row size.
    EXPECT_EQ(back->Pitch(), 9);
    EXPECT_EQ(back->GetPixel(0, 1), 0x42u);
}

TEST(Igf, IndexedImagesCarryTheirPalette)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, PF_INDEX8));
    image.GetPalette().SetColor(255, 1, 2, 3);
    Bytes file = Save(image);
    // 14 header bytes, 4 pixel bytes, then 769: one byte the test expects to be 0 and 256 RGB
    // triples.
    ASSERT_EQ(file.size(), 14u + 4 + 769);
    // Type 6 marks an indexed file; the RGB images above were saved as type 1.
    EXPECT_EQ(file[0], 6);
    EXPECT_EQ(file[18], 0);
    EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{1, 2, 3}));

    ReadStream in(file);
    auto back = Igf().LoadFrom(*in, "pal.IGF");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPalette().Color(255), 0x010203u);
}

TEST(Igf, ReadsEveryDepthAndSkipsTheExtraBlock)
{
    // Each bit depth of the header and the pixel format the reader must give it.
    const int depths[][2] = {{1, PF_INDEX1},      {2, PF_INDEX2},   {4, PF_INDEX4},   {8, PF_INDEX8},
                             {15, PF_X1R5G5B5},   {16, PF_R5G6B5},  {24, PF_R8G8B8},  {32, PF_X8R8G8B8}};
    for (const auto& d : depths)
    {
        SCOPED_TRACE(d[0]);
        Bytes file = Header(5, d[0], 9, 2);
        const auto rowSize = static_cast<std::size_t>(ImageData::RowSizeOf(d[1], 9));
        // Pixel bytes count up from 1, so the first byte of row 1 is rowSize + 1.
        for (std::size_t i = 0; i < 2 * rowSize; ++i)
            file.push_back(static_cast<std::uint8_t>(i + 1));
        // A 32-bit length of 10 and ten bytes follow the pixels; the reader must step over them
        // and stop there.
        Put32(file, 10);
        file.resize(file.size() + 10, 0xEE);
        const std::size_t end = file.size();
        file.resize(end + 5, 0xDD); // whatever follows is not read
        ReadStream in(file);
        auto image = Igf().LoadFrom(*in, "d.igf");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), d[1]);
        EXPECT_EQ(image->RowAddress(1)[0], static_cast<std::uint8_t>(rowSize + 1));
        // Every depth gets a 256-entry palette, even the ones with no colour table.
        EXPECT_EQ(image->GetPalette().Count(), 256);
        EXPECT_EQ(in->Tell(), static_cast<std::int64_t>(end));
    }
}

TEST(Igf, FailuresGiveNull)
{
    TestSupport::LogCapture log;
    // Depth 12 has no format; eight bytes pad the file so only the depth can fail.
    Bytes file = Header(1, 12, 2, 2);
    file.resize(file.size() + 8);
    ReadStream unknownDepth(file);
    EXPECT_FALSE(Igf().LoadFrom(*unknownDepth, "a.igf"));
    EXPECT_TRUE(log.Contains("Unsupported BPP for IGF: 12"));

    Bytes good = Header(1, 8, 2, 2);
    Append(good, {1, 2, 3, 4});
    ReadStream wrongName(good);
    // The same valid bytes under a .tga name are refused.
    EXPECT_FALSE(Igf().LoadFrom(*wrongName, "a.tga"));

    Bytes cut(good.begin(), good.end() - 1); // pixels cut short
    ReadStream shortPixels(cut);
    EXPECT_FALSE(Igf().LoadFrom(*shortPixels, "a.igf"));

    Bytes huge = Header(1, 32, 0xFFFF, 0xFFFF); // beyond the size limit, nothing allocated
    ReadStream tooLarge(huge);
    EXPECT_FALSE(Igf().LoadFrom(*tooLarge, "a.igf"));

    Bytes noPalette = Header(6, 8, 2, 2);
    // Type 6 with four pixel bytes, then three bytes where the palette should be.
    Append(noPalette, {1, 2, 3, 4, 0, 9, 9});
    ReadStream cutPalette(noPalette);
    EXPECT_FALSE(Igf().LoadFrom(*cutPalette, "a.igf"));

    // Four bytes, too few for the header.
    ReadStream headerOnly(Bytes{1, 8, 1, 0});
    EXPECT_FALSE(Igf().LoadFrom(*headerOnly, "a.igf"));

    // None of these formats can be saved.
    for (int format : {PF_A1R5G5B5, PF_A8, PF_A4R4G4B4, PF_INDEX4, PF_INDEX1})
    {
        ImageData other;
        ASSERT_TRUE(other.CreateData(2, 2, format));
        EXPECT_FALSE(Igf().CanSave(&other)) << format;
    }
}

TEST(Igf, SaveReportsShortWrites)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, PF_INDEX8));
    // 14 header bytes, 3 x 2 pixel bytes and the 769-byte palette block; each smaller room cuts
    // the header, the pixels or the palette.
    const std::size_t full = 14 + 6 + 769;
    for (std::size_t room : {std::size_t(0), std::size_t(13), std::size_t(19), full - 1})
    {
        FullStream out(room);
        EXPECT_FALSE(Igf().SaveTo(out, &image)) << room;
    }
    FullStream enough(full);
    EXPECT_TRUE(Igf().SaveTo(enough, &image));
}

TEST(Igf, AnimationFile)
{
    TestSupport::LogCapture log;
    ImageSet set;
    auto first = std::make_unique<ImageData>();
    ASSERT_TRUE(first->CreateData(3, 1, PF_X1R5G5B5));
    first->Data()[0] = 0x5A;
    // 250 ms display time; the expected bytes store it as 0.25f.
    set.AddFrame(std::move(first))->displayTime = 250;
    auto second = std::make_unique<ImageData>();
    ASSERT_TRUE(second->CreateData(1, 1, PF_A4R4G4B4)); // cannot go into a frame record
    set.AddFrame(std::move(second));
    EXPECT_TRUE(Igf().CanSaveSet(&set));

    Zubo::IO::MemoryStream out;
    ASSERT_TRUE(out.Open(nullptr, 0, 2));
    // The set still saves: the unsupported second frame is only logged.
    ASSERT_TRUE(Igf().SaveSetTo(out, &set, "anim.igf"));
    EXPECT_TRUE(log.Contains("Cannot create image from ImageData Format 9"));
    // The header has type 8, depth 15 and frame count 2; the first frame's 3 x 1 15-bit record
    // holds 6 pixel bytes starting 0x5A, and the second frame's record is all zero sizes.
    Bytes expected{8, 15};
    Put32(expected, 2);
    Put32(expected, 3);
    Append(expected, {0x00, 0x00, 0x80, 0x3E}); // 0.25f
    Put32(expected, 0);
    Put16(expected, 3);
    Put16(expected, 1);
    Put32(expected, 0);
    Append(expected, {0x5A, 0, 0, 0, 0, 0});
    Put32(expected, 0);
    Put32(expected, 0);
    Put16(expected, 0);
    Put16(expected, 0);
    Put32(expected, 0);
    EXPECT_EQ(Collect(out), expected);

    // 40 bytes hold only the first frame, so the save fails and both log lines appear.
    FullStream cut(40);
    EXPECT_FALSE(Igf().SaveSetTo(cut, &set, "anim.igf"));
    EXPECT_TRUE(log.Contains("Fehler: Animation.Save 1 Images saved out of 2."));
    EXPECT_TRUE(log.Contains("Note: Animation.Save Please delete the File anim.igf. It may contain errors now."));

    TempDir dir;
    // The directory "missing" does not exist, so the file cannot be created.
    EXPECT_FALSE(Igf().SaveSet(dir.File("missing/anim.igf").c_str(), &set));
    EXPECT_TRUE(log.Contains("Fehler: Animation.Save Could'nt save " + dir.File("missing/anim.igf") + "."));

    // A single frame is a plain image file.
    ImageSet single;
    auto only = std::make_unique<ImageData>();
    ASSERT_TRUE(only->CreateData(3, 2, PF_R8G8B8));
    single.AddFrame(std::move(only));
    ASSERT_TRUE(Igf().SaveSet(dir.File("one.igf").c_str(), &single));
    // One frame is written as a plain type 1 image: the same 32 bytes as a 3 x 2 RGB save.
    EXPECT_EQ(ReadFile(dir.File("one.igf")).size(), 32u);
    EXPECT_FALSE(Igf().SaveSet(nullptr, &single));
    EXPECT_FALSE(Igf().SaveSet(dir.File("x.igf").c_str(), nullptr));
}

} // namespace
