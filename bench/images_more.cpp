// GIF, PNG and JPEG decoding speed against stb_image, on the same files in one
// run; the ratio ours / stb_image is printed at the end.
//
// Cases: GIF 1024 x 1024 (our own decoder, target at most 1.0), PNG 1024 x 1024
// RGBA and JPEG 2048 x 2048 colour (both decoded by the system libraries
// behind our codecs). The GIF file is written by our encoder, the PNG and JPEG
// files by stb_image_write, in a scratch folder made at start-up.
//
// What each side produces differs a little: our GIF decoder gives 8-bit
// indexes where stb_image gives RGBA; our PNG codec also splits the alpha into
// a mask; both JPEG decoders give 3 bytes per pixel.
#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#include "DecodeBench.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "base/Log.h"

using namespace Zubo::Graphic;

namespace
{

using namespace DecodeBench;

// Like game art: flat blocks beside noisy ones, with smooth gradients under
// both so that photographic coders have something to do. channel(x, y, c, noise)
// gives one byte; noise is -1 in the flat blocks.
template <class Channel> std::vector<std::uint8_t> Paint(int width, int height, int channels, Channel channel)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool flat = ((x >> 5) + (y >> 5)) % 3 != 0;
            for (int c = 0; c < channels; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] =
                    channel(x, y, c, flat ? -1 : static_cast<int>(seed >> 24));
            }
        }
    return pixels;
}

std::vector<DecodeCase> DecodeCases(const Scratch& scratch)
{
    std::vector<DecodeCase> cases;

    {
        const int side = 1024;
        ImageData image;
        image.CreateData(side, side, PF_INDEX8);
        const std::vector<std::uint8_t> indexes = Paint(
            side, side, 1,
            [](int x, int y, int, int noise)
            { return static_cast<std::uint8_t>(noise < 0 ? ((x >> 5) * 7 + (y >> 5) * 3) & 0xFF : noise); });
        for (int y = 0; y < side; ++y)
            std::memcpy(image.RowAddress(y), &indexes[static_cast<std::size_t>(y) * side], side);
        for (int i = 0; i < 256; ++i)
            image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                        static_cast<std::uint8_t>(255 - i));
        const std::string path = scratch.File("picture.gif");
        GetImageFormatManager().FindFormat("GIF Image")->Save(path.c_str(), &image);
        cases.push_back({"GIF 8-bit 1024x1024", "GIF Image", path});
    }
    {
        const int side = 1024;
        const std::vector<std::uint8_t> rgba = Paint(
            side, side, 4,
            [](int x, int y, int c, int noise)
            {
                const int smooth = c == 0 ? x / 4 : c == 1 ? y / 4 : c == 2 ? (x + y) / 8 : 255 - (x ^ y) / 8;
                return static_cast<std::uint8_t>(noise < 0 ? smooth : (smooth + noise / 8) & 0xFF);
            });
        const std::string path = scratch.File("picture.png");
        stbi_write_png(path.c_str(), side, side, 4, rgba.data(), side * 4);
        cases.push_back({"PNG RGBA 1024x1024", "PNG Image", path});
    }
    {
        const int side = 2048;
        const std::vector<std::uint8_t> rgb =
            Paint(side, side, 3,
                  [](int x, int y, int c, int noise)
                  {
                      const int smooth = c == 0 ? x / 8 : c == 1 ? y / 8 : (x + y) / 16;
                      return static_cast<std::uint8_t>(noise < 0 ? smooth : (smooth + noise / 4) & 0xFF);
                  });
        const std::string path = scratch.File("picture.jpg");
        stbi_write_jpg(path.c_str(), side, side, 3, rgb.data(), 90);
        cases.push_back({"JPEG colour 2048x2048", "JPEG Image", path});
    }
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    Scratch scratch("corvanta-bench-images-more");
    const std::vector<DecodeCase> cases = DecodeCases(scratch);
    RegisterDecoding(cases);
    RunAndPrintRatios(&argc, argv, cases, "Decode time ours / stb_image (GIF target <= 1.0; PNG and JPEG are the system libraries):");
    return 0;
}
