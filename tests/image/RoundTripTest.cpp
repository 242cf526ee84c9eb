/*
 * Saves a 5 x 3 image in each pixel format a codec accepts, then reloads it through the format
 * manager, which must pick the same codec by itself. The test checks the reloaded format, the size
 * and every row's bytes. For indexed TGA and IGF files it also checks the palette.
 */
#include <gtest/gtest.h>

#include <string>

#include "ImageFixtures.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

// Every format each codec saves comes back with the same pixels (and palette
// where the file keeps one), through a real file and the format manager.
TEST(ImageRoundTrip, EveryFormatEachCodecSaves)
{
    // reloadedAs differs from format where loading changes the pixel layout: TGA X8R8G8B8 comes
    // back as A8R8G8B8, and IGF A8R8G8B8 comes back as X8R8G8B8. The BTN case does not compare its
    // palette.
    const struct
    {
        const char* codec;
        const char* extension;
        int format;
        int reloadedAs;
        bool keepsPalette;
    } cases[] = {
        {"TGA Image", "tga", PF_INDEX8, PF_INDEX8, true},       {"TGA Image", "tga", PF_X1R5G5B5, PF_X1R5G5B5, false},
        {"TGA Image", "tga", PF_R8G8B8, PF_R8G8B8, false},      {"TGA Image", "tga", PF_X8R8G8B8, PF_A8R8G8B8, false},
        {"TGA Image", "tga", PF_A8R8G8B8, PF_A8R8G8B8, false},  {"IGF Image", "igf", PF_INDEX8, PF_INDEX8, true},
        {"IGF Image", "igf", PF_X1R5G5B5, PF_X1R5G5B5, false},  {"IGF Image", "igf", PF_R5G6B5, PF_R5G6B5, false},
        {"IGF Image", "igf", PF_R8G8B8, PF_R8G8B8, false},      {"IGF Image", "igf", PF_X8R8G8B8, PF_X8R8G8B8, false},
        {"IGF Image", "igf", PF_A8R8G8B8, PF_X8R8G8B8, false},  {"BTN Image", "btn", PF_INDEX8, PF_INDEX8, false},
    };
    TempDir dir;
    auto& manager = GetImageFormatManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.codec << " format " << c.format);
        IAbstractFormat* codec = manager.FindFormat(c.codec);
        ASSERT_NE(codec, nullptr);
        ImageData image;
        ASSERT_TRUE(image.CreateData(5, 3, c.format, 24)); // padded rows must not leak into files
        // Each byte gets 31 * y + 7 * i + 1, wrapped to 8 bits (row 1, byte 2 is 46). A swapped
        // channel or row therefore shows up, and unused X bytes must survive the round trip too.
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < image.RowSize(); ++i)
                image.RowAddress(y)[i] = static_cast<std::uint8_t>(31 * y + 7 * i + 1);
        // The three channels differ per entry, so a red/blue swap in the stored palette fails the
        // comparison.
        if (c.keepsPalette)
            for (int i = 0; i < 256; ++i)
                image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(i * 3));
        ASSERT_TRUE(codec->CanSave(&image));
        const std::string path = dir.File(std::string("round.") + c.extension);
        ASSERT_TRUE(codec->Save(path.c_str(), &image));

        // Receives the codec the manager chose by detecting the file; it must be the one that
        // saved it.
        IAbstractFormat* used = nullptr;
        auto back = manager.LoadImage(path.c_str(), &used);
        ASSERT_TRUE(back);
        EXPECT_EQ(used, codec);
        EXPECT_EQ(back->Format(), c.reloadedAs);
        ASSERT_EQ(back->Width(), 5);
        ASSERT_EQ(back->Height(), 3);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(Bytes(back->RowAddress(y), back->RowAddress(y) + back->RowSize()),
                      Bytes(image.RowAddress(y), image.RowAddress(y) + image.RowSize()))
                << "row " << y;
        if (c.keepsPalette)
        {
            EXPECT_EQ(back->GetPalette(), image.GetPalette());
        }
    }
}

} // namespace
