// The asset budget of one start-up and of one frame of play.
//   Load:  reading a project of 100 images, 500 sections, 50 animations and
//          3 fonts, the engine's loading pass and the software renderer
//          making its textures, sections and fonts, then giving all back.
//          Budget 50 ms of CPU.
//   Frame: the lookups of one map frame as the game does them: 1,200
//          Section("Tile.%d") calls and 40 animation advances. Budget 100 us
//          of CPU. The reference is the same frame asking the store by name
//          every time (no section cache).
// Prints each figure against its budget and the frame's ratio to the
// reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "BenchSupport.h"
#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "assets/AssetLookup.h"
#include "assets/AssetPasses.h"
#include "assets/XAssetLoader.h"
#include "devices/XAsset.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"
#include "plugins/RendererCommon/RendererAssets.h"
#include "base/Log.h"

namespace
{

namespace fs = std::filesystem;
using namespace Torvex::Asset;

// Only DejaVuSansMono.ttf is checked by main before the project is made; the other two fonts named
// in the project are not checked.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Set once in main before any benchmark runs and dereferenced by Load and Loaded, so it must start
// successfully first; released at the end of main.
Zubo::Gamebase::XRenderer* renderer = nullptr;
// Set by MakeProject to a folder holding the project file and its 100 TGA pictures; removed at the
// end of main.
fs::path folder;
// Keyed by the name given to Measure, not the benchmark's name: FrameCached stores under "Frame"
// and FrameUncached under "FrameReference".
std::map<std::string, double> cpuMicroseconds; // per iteration, by benchmark

// CPU time of the whole process in microseconds: 2 s and 500,000 ns give 2,000,000 + 500 =
// 2,000,500.
double CpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Times the loop's CPU per iteration into cpuMicroseconds[name].
template <class Body> void Measure(benchmark::State& state, const char* name, Body&& body)
{
    // Setup done before Measure is called is not timed, because the clock starts here, just before
    // the loop.
    const double start = CpuNow();
    std::int64_t n = 0;
    for (auto _ : state)
    {
        body();
        ++n;
    }
    // The library may call the benchmark several times with growing iteration counts, and each
    // call overwrites the entry, so the last run's figure is kept; n of 0 leaves the entry
    // untouched rather than dividing by zero.
    if (n > 0)
        cpuMicroseconds[name] = (CpuNow() - start) / static_cast<double>(n);
}

bool MakeProject()
{
    // The process id in the name keeps two runs at once from sharing a folder.
    folder = fs::temp_directory_path() / ("bench-assets-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::string text = "<AssetProject><AssetGroup Type=\"Image\">";
    for (int i = 0; i < 100; ++i)
    {
        Zubo::Graphic::ImageData picture;
        if (!picture.CreateData(64, 64, Zubo::Graphic::PF_X8R8G8B8))
            return false;
        // 64 pixels of 4 bytes make 256 bytes per row; each picture adds i, so all 100 files
        // differ, e.g. i=5, y=1, x=2 gives 6+7+5=18.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64 * 4; ++x)
                picture.RowAddress(y)[x] = static_cast<std::uint8_t>(x * 3 + y * 7 + i);
        const std::string file = "image" + std::to_string(i) + ".tga";
        // Any picture that fails to save makes the whole project fail, and main then stops.
        if (!Zubo::Graphic::GetImageFormatManager().SaveImage((folder / file).c_str(), &picture))
            return false;
        text += "<I Name=\"Image." + std::to_string(i) + "\" File=\"" + file + "\"/>";
    }
    text += "</AssetGroup><AssetGroup Type=\"ImageSection\">";
    // 500 sections of 20x20 over the 100 pictures: Tile.7 takes Image.7 at X=20 (7%3=1), Y=20
    // (7%2=1); Tile.100 takes Image.0 at X=20, Y=0.
    for (int i = 1; i <= 500; ++i)
        text += "<S Name=\"Tile." + std::to_string(i) + "\" Image=\"Image." + std::to_string(i % 100) + "\" X=\"" +
                std::to_string(i % 3 * 20) + "\" Y=\"" + std::to_string(i % 2 * 20) + "\" W=\"20\" H=\"20\"/>";
    text += "</AssetGroup><AssetGroup Type=\"Animation\">";
    for (int i = 0; i < 50; ++i)
    {
        text += "<A Name=\"Anim." + std::to_string(i) + "\">";
        // Anim.i plays Tile.4i+1 to Tile.4i+4 with lengths 90, 100, 110, 120, so the 50 animations
        // use Tile.1 to Tile.200.
        for (int f = 1; f <= 4; ++f)
            text += "<Frame Section=\"Tile." + std::to_string(i * 4 + f) + "\" Length=\"" + std::to_string(80 + f * 10) +
                    "\"/>";
        text += "</A>";
    }
    text += "</AssetGroup><AssetGroup Type=\"Font\">"
            "<F Name=\"GUI.Default\" File=\"" + std::string(kFontFolder) + "DejaVuSans.ttf\" Size=\"14\"/>"
            "<F Name=\"Game\" File=\"" + std::string(kFontFolder) + "DejaVuSans-Bold.ttf\" Size=\"16\" Outline=\"2\"/>"
            "<F Name=\"Font\" File=\"" + std::string(kFontFolder) + "DejaVuSansMono.ttf\" Size=\"12\" Shadow=\"1,1\"/>"
            "</AssetGroup></AssetProject>";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement; a
    // failed write is not detected here.
    std::ofstream(folder / "Bench.assetproject") << text;
    return true;
}

void Load(benchmark::State& state)
{
    // Built outside Measure so that only the load cycle is timed.
    const std::string project = (folder / "Bench.assetproject").string();
    std::size_t built = 0;
    // Each iteration builds everything and gives all of it back, so every iteration starts from
    // the same empty state.
    Measure(state, "Load", [&] {
        XAssetLoader loader;
        AssetPasses passes;
        loader.LoadProject(project.c_str());
        passes.LoadAssets(loader, nullptr);
        Zubo::Gamebase::Render::RendererAssets assets;
        built = assets.Build(*renderer, Zubo::GetEnvironment());
        // Renderer objects are released before the passes unload, in the reverse of the order they
        // were made.
        assets.Release();
        passes.UnloadAssets();
    });
    // The count from the last iteration's Build.
    state.counters["objects"] = static_cast<double>(built);
}

// The store with the project loaded and the renderer's objects in place,
// for the frame benchmarks.
struct Loaded
{
    XAssetLoader loader;
    AssetPasses passes;
    Zubo::Gamebase::Render::RendererAssets assets;
    Loaded()
    {
        loader.LoadProject((folder / "Bench.assetproject").c_str());
        passes.LoadAssets(loader, nullptr);
        assets.Build(*renderer, Zubo::GetEnvironment());
    }
    ~Loaded()
    {
        assets.Release();
        passes.UnloadAssets();
    }
};

// Loaded and the animation positions are made before Measure starts its clock, so only the lookups
// are timed.
template <class Section> void Frame(benchmark::State& state, const char* name, Section&& section)
{
    Loaded loaded;
    AssetLookup lookup(&loaded.passes.Animations());
    AnimationPos positions[40];
    for (int i = 0; i < 40; ++i)
        positions[i] = lookup.AnimationPosOf(("Anim." + std::to_string(i)).c_str());
    std::int64_t sum = 0;
    Measure(state, name, [&] {
        char text[32];
        for (int i = 0; i < 1200; ++i)
        {
            // Names cycle through Tile.2 to Tile.14 (i=12 gives Tile.14, i=13 gives Tile.2), so
            // each of the 13 names is asked about 92 times per frame.
            std::snprintf(text, sizeof text, "Tile.%d", i % 13 + 2);
            // Summing the widths keeps the lookups' results in use.
            sum += section(lookup, loaded.loader, text).width;
        }
        for (AnimationPos& position : positions)
            benchmark::DoNotOptimize(lookup.AdvanceAnimation(16.7f, position));
    });
    benchmark::DoNotOptimize(sum);
}

void FrameCached(benchmark::State& state)
{
    Frame(state, "Frame", [](AssetLookup& lookup, XAssetLoader&, const char* name) { return lookup.Section(name); });
}

void FrameUncached(benchmark::State& state)
{
    // Ignores the lookup and the loader passed in and finds the loader through the environment on
    // every call; any null along the way yields a default SectionRecord.
    Frame(state, "FrameReference", [](AssetLookup&, XAssetLoader&, const char* name) {
        IAssetLoader* loader = IAssetLoader::Find(Zubo::GetEnvironment());
        XAsset* asset = loader ? loader->GetAssetData(AssetImageSection, name) : nullptr;
        const auto* record = asset ? static_cast<const SectionRecord*>(asset->Get("Section")) : nullptr;
        return record ? *record : SectionRecord{};
    });
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameUncached)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    renderer = BenchSupport::LoadSoftRenderer();
    if (!renderer || !renderer->Initialize(800, 600, 32, nullptr, false, Zubo::GetEnvironment()))
    {
        std::fprintf(stderr, "RendererSoft.so did not start\n");
        return 1;
    }
    // The font check runs first, so MakeProject never runs when the font is missing.
    if (!fs::exists(std::string(kFontFolder) + "DejaVuSansMono.ttf") || !MakeProject())
    {
        std::fprintf(stderr, "cannot make the benchmark's project (fonts-dejavu-core installed?)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nCPU per iteration against the budgets:\n");
    const auto report = [](const char* name, double budget, const char* unit, double scale) {
        if (!cpuMicroseconds.count(name))
            return;
        // scale turns microseconds into the budget's unit: a Load of 42,000 us becomes 42 ms,
        // ratio 0.84, with no OVER.
        const double value = cpuMicroseconds[name] / scale;
        std::printf("  %-15s %9.3f %s  budget %6.1f %s  ratio %.3f%s\n", name, value, unit, budget, unit,
                    value / budget, value <= budget ? "" : "  OVER");
    };
    report("Load", 50.0, "ms", 1000.0);
    report("Frame", 100.0, "us", 1.0);
    // Printed only when both frames ran; a ratio below 1 means the cached frame costs less CPU.
    if (cpuMicroseconds.count("Frame") && cpuMicroseconds.count("FrameReference"))
        std::printf("  Frame with the section cache / asking the store each time: ratio %.3f\n",
                    cpuMicroseconds["Frame"] / cpuMicroseconds["FrameReference"]);
    renderer->Release();
    fs::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
