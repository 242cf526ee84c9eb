#pragma once
// What the image decoding benchmarks share: a scratch folder for the files
// they make, the cases (our codec against stb_image on the same picture),
// their registration, and the ratios printed at the end. The including file
// defines STB_IMAGE_IMPLEMENTATION once before including this header.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"

namespace DecodeBench
{

// A folder of its own under the temporary folder, removed at the end.
class Scratch
{
public:
    explicit Scratch(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir_);
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

struct DecodeCase
{
    std::string label;   // e.g. "TGA raw 32-bit 1024x1024"
    std::string codec;   // our codec's description
    std::string path;    // the file we decode
    std::string stbPath = {}; // the file stb_image decodes; "" for the same one

    const std::string& StbPath() const { return stbPath.empty() ? path : stbPath; }
};

// "<label>/ours" and "<label>/stb_image" for every case, in milliseconds of
// wall-clock time.
inline void RegisterDecoding(const std::vector<DecodeCase>& cases)
{
    using namespace Zubo::Graphic;
    for (const DecodeCase& c : cases)
    {
        benchmark::RegisterBenchmark((c.label + "/ours").c_str(),
                                     [c](benchmark::State& state)
                                     {
                                         IAbstractFormat* codec = GetImageFormatManager().FindFormat(c.codec);
                                         for (auto _ : state)
                                         {
                                             std::unique_ptr<ImageData> image = codec->Load(c.path.c_str());
                                             if (!image)
                                                 state.SkipWithError("decoding failed");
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
                                             stbi_uc* pixels = stbi_load(c.StbPath().c_str(), &w, &h, &n, 0);
                                             if (pixels == nullptr)
                                                 state.SkipWithError("stb_image failed");
                                             benchmark::DoNotOptimize(pixels);
                                             stbi_image_free(pixels);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// Runs the registered benchmarks and prints ours / stb_image per case under
// heading, then for each of the further runs named in others ("<label>/<other>")
// that exists, its time against stb_image's.
inline void RunAndPrintRatios(int* argc, char** argv, const std::vector<DecodeCase>& cases, const char* heading,
                              const std::vector<std::string>& others = {})
{
    benchmark::Initialize(argc, argv);
    BenchSupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%s\n", heading);
    for (const DecodeCase& c : cases)
    {
        const std::string stb = c.label + "/stb_image/real_time";
        reporter.PrintRatio(c.label, c.label + "/ours/real_time", stb, "ms");
        for (const std::string& other : others)
            reporter.PrintRatio("  " + other, c.label + "/" + other + "/real_time", stb, "ms");
    }
    benchmark::Shutdown();
}

} // namespace DecodeBench
