// GIF, PNG and JPEG decoding speed against stb_image, on the same files in one
// run; the ratio ours / stb_image is printed at the end.
//
// Cases: GIF 1024 x 1024 (our own decoder), PNG 1024 x 1024 RGBA (the system
// libpng behind our codec), both with the target at most 1.0, and JPEG
// 2048 x 2048 colour (the system libjpeg). The GIF file is written by our
// encoder, the PNG and JPEG files by stb_image_write, in a scratch folder made
// at start-up. The ratios are printed for the wall time and, steadier on a
// busy machine, for the CPU time.
//
// What each side produces differs a little: our GIF decoder gives 8-bit
// indexes where stb_image gives RGBA; our PNG codec gives blue, green, red,
// alpha where stb_image keeps the file's order; both JPEG decoders give 3
// bytes per pixel.
#include <benchmark/benchmark.h>

#include <png.h>

#include <csetjmp>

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

// The floor under our PNG codec: the system libpng alone reading the file's
// rows into one block, with no conversion and nothing of ours around it.
void DecodeWithLibpngAlone(benchmark::State& state, const std::string& path)
{
    std::vector<png_byte> pixels;
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
        {
            state.SkipWithError("cannot open the file");
            return;
        }
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            std::fclose(file);
            state.SkipWithError("libpng failed");
            return;
        }
        png_init_io(png, file);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        pixels.resize(rowBytes * height);
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, pixels.data() + rowBytes * y, nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Beside each PNG case: libpng alone, the floor under our codec.
void RegisterLibpngFloors(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases)
        if (c.codec == "PNG Image")
            benchmark::RegisterBenchmark((c.label + "/libpng alone").c_str(),
                                         [c](benchmark::State& state) { DecodeWithLibpngAlone(state, c.path); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    Scratch scratch("corvanta-bench-images-more");
    const std::vector<DecodeCase> cases = DecodeCases(scratch);
    RegisterDecoding(cases);
    RegisterLibpngFloors(cases);
    RunAndPrintRatios(&argc, argv, cases,
                      "Decode time ours / stb_image (GIF and PNG target <= 1.0; JPEG is the system library):",
                      {"libpng alone"});
    return 0;
}
