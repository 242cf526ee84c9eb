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
#include <stb/stb_image.h>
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

class Scratch
{
public:
    Scratch()
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("corvanta-bench-images-more-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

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

struct DecodeCase
{
    std::string label;
    std::string codec;
    std::string path;
};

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

void RegisterDecoding(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases)
    {
        benchmark::RegisterBenchmark((c.label + "/ours").c_str(),
                                     [c](benchmark::State& state)
                                     {
                                         IAbstractFormat* codec = GetImageFormatManager().FindFormat(c.codec);
                                         for (auto _ : state)
                                         {
                                             std::unique_ptr<ImageData> image = codec->Load(c.path.c_str());
                                             if (!image) state.SkipWithError("decoding failed");
                                             benchmark::DoNotOptimize(image.get());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((c.label + "/stb_image").c_str(),
                                     [c](benchmark::State& state)
                                     {
                                         for (auto _ : state)
                                         {
                                             int w = 0, h = 0, n = 0;
                                             stbi_uc* pixels = stbi_load(c.path.c_str(), &w, &h, &n, 0);
                                             if (pixels == nullptr) state.SkipWithError("stb_image failed");
                                             benchmark::DoNotOptimize(pixels);
                                             stbi_image_free(pixels);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (c.codec == "PNG Image")
            benchmark::RegisterBenchmark((c.label + "/libpng alone").c_str(),
                                         [c](benchmark::State& state) { DecodeWithLibpngAlone(state, c.path); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
}

// Passes everything to the console and keeps each case's time for the ratios:
// the median when repetitions are asked for, else the single run's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0)
            {
                times[run.run_name.str()] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                times[run.run_name.str()] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
                medians_[run.run_name.str()] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;

private:
    std::map<std::string, bool> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    Scratch scratch;
    const std::vector<DecodeCase> cases = DecodeCases(scratch);
    RegisterDecoding(cases);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nDecode time ours / stb_image (GIF and PNG target <= 1.0; JPEG is the system library):\n");
    for (const DecodeCase& c : cases)
    {
        const std::string ours = c.label + "/ours/real_time";
        const std::string stb = c.label + "/stb_image/real_time";
        if (reporter.times.count(ours) == 0 || reporter.times.count(stb) == 0 || reporter.times[stb] <= 0 ||
            reporter.cpuTimes[stb] <= 0)
            continue;
        const double wall = reporter.times[ours] / reporter.times[stb];
        const double cpu = reporter.cpuTimes[ours] / reporter.cpuTimes[stb];
        std::printf("  %-24s %8.2f ms vs %8.2f ms  ratio %.2f (CPU time %.2f)%s\n", c.label.c_str(),
                    reporter.times[ours], reporter.times[stb], wall, cpu, wall <= 1.0 ? "" : "  SLOWER");
        const std::string alone = c.label + "/libpng alone/real_time";
        if (reporter.times.count(alone) != 0)
            std::printf("  %-24s %8.2f ms vs %8.2f ms  ratio %.2f (CPU time %.2f): the library's own floor\n",
                        "  libpng alone", reporter.times[alone], reporter.times[stb],
                        reporter.times[alone] / reporter.times[stb], reporter.cpuTimes[alone] / reporter.cpuTimes[stb]);
    }
    benchmark::Shutdown();
    return 0;
}
