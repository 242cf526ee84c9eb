// Checks the TGA decoder against files written by ImageMagick, comparing the
// pixels with what stb_image and ImageMagick's own raw export make of the same
// file. Skipped when ImageMagick is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ImageFixtures.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"

#include <stb/stb_image.h> // compiled once in StbImageImpl.cpp

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

std::string FindConvert()
{
    for (const char* candidate : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (std::filesystem::exists(candidate))
            return candidate;
    return "";
}

bool Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Our decoding as R, G, B, A bytes per pixel.
Bytes OursAsRgba(const ImageData& image)
{
    ImageData argb;
    EXPECT_TRUE(argb.CreateData(image.Width(), image.Height(), PF_A8R8G8B8));
    EXPECT_TRUE(image.ConvertInto(&argb, false, 0));
    Bytes rgba;
    for (int y = 0; y < argb.Height(); ++y)
        for (int x = 0; x < argb.Width(); ++x)
        {
            const std::uint8_t* p = argb.PixelAddress(x, y);
            Append(rgba, {p[2], p[1], p[0], p[3]});
        }
    return rgba;
}

class TgaCrossCheck : public testing::Test
{
protected:
    // The source pictures are made once for the suite: a small one with an
    // alpha ramp and a larger noisy one, whose run-length data spans several reads.
    static void SetUpTestSuite()
    {
        convert_ = FindConvert();
        if (convert_.empty())
            return;
        dir_ = new TempDir;
        Shell(convert_ + " -size 13x7 gradient:'#ff0000'-'#0000ff' -alpha set -channel A -fx 'i/w' +channel " +
              dir_->File("small.png"));
        Shell(convert_ + " -seed 7 -size 181x150 plasma:fractal \\( -size 181x150 gradient: \\) -alpha off "
                         "-compose CopyOpacity -composite " +
              dir_->File("large.png"));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (convert_.empty())
            GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(std::filesystem::exists(dir_->File("small.png")));
        ASSERT_TRUE(std::filesystem::exists(dir_->File("large.png")));
    }

    void Check(const std::string& source, const std::string& options, int expectedFormat)
    {
        const std::string file = dir_->File("check.tga");
        ASSERT_TRUE(Shell(convert_ + " " + dir_->File(source) + " " + options + " " + file));
        auto image = GetImageFormatManager().FindFormat("TGA Image")->Load(file.c_str());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), expectedFormat);
        const Bytes ours = OursAsRgba(*image);

        // ImageMagick keeps TGA rows in file order and records the orientation
        // beside them; -auto-orient applies it before the raw export.
        const std::string raw = dir_->File("check.rgba");
        ASSERT_TRUE(Shell(convert_ + " " + file + " -auto-orient -depth 8 rgba:" + raw));
        EXPECT_EQ(ours, ReadFile(raw)) << "against ImageMagick";
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, image->Width());
        EXPECT_EQ(h, image->Height());
        EXPECT_EQ(ours, Bytes(pixels, pixels + std::size_t(w) * h * 4)) << "against stb_image";
        stbi_image_free(pixels);
    }

    static inline TempDir* dir_ = nullptr;
    static inline std::string convert_;
};

TEST_F(TgaCrossCheck, TrueColour)
{
    for (const char* source : {"small.png", "large.png"})
    {
        SCOPED_TRACE(source);
        Check(source, "-alpha off -type TrueColor -compress None", PF_R8G8B8);
        Check(source, "-alpha off -type TrueColor -compress RLE", PF_R8G8B8);
        Check(source, "-type TrueColorAlpha -compress None", PF_A8R8G8B8);
        Check(source, "-type TrueColorAlpha -compress RLE", PF_A8R8G8B8);
    }
}

TEST_F(TgaCrossCheck, EightBit)
{
    for (const char* source : {"small.png", "large.png"})
    {
        SCOPED_TRACE(source);
        Check(source, "-alpha off -colors 40 -type Palette -compress None", PF_INDEX8);
        Check(source, "-alpha off -colors 40 -type Palette -compress RLE", PF_INDEX8);
        Check(source, "-alpha off -type Grayscale -compress None", PF_INDEX8);
        Check(source, "-alpha off -type Grayscale -compress RLE", PF_INDEX8);
    }
}

// ImageMagick does not write 16-bit TGA files; ours go to the other readers.
TEST_F(TgaCrossCheck, SixteenBitFilesWeWrite)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(37, 5, PF_X1R5G5B5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
        {
            const int v = (x * 887 + y * 3001) & 0x7FFF;
            image.PixelAddress(x, y)[0] = static_cast<std::uint8_t>(v);
            image.PixelAddress(x, y)[1] = static_cast<std::uint8_t>(v >> 8);
        }
    const std::string file = dir_->File("ours16.tga");
    ASSERT_TRUE(GetImageFormatManager().FindFormat("TGA Image")->Save(file.c_str(), &image));
    auto back = GetImageFormatManager().FindFormat("TGA Image")->Load(file.c_str());
    ASSERT_TRUE(back);
    const Bytes ours = OursAsRgba(*back);
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(ours, Bytes(pixels, pixels + std::size_t(w) * h * 4)) << "against stb_image";
    stbi_image_free(pixels);
    // ImageMagick scales 5-bit channels with rounding; allow one step.
    const std::string raw = dir_->File("ours16.rgba");
    ASSERT_TRUE(Shell(convert_ + " " + file + " -auto-orient -depth 8 rgba:" + raw));
    const Bytes theirs = ReadFile(raw);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_LE(std::abs(int(ours[i]) - int(theirs[i])), 1) << "byte " << i;
}

} // namespace
