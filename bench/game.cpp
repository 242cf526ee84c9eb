// The game's simulation: one fixed step of a level with 20 units on a
// full-size map of platforms, one step with the real cast (player, 8 enemies,
// 10 notes, 5 bubbles holding enemies), and loading a level file from memory
// and from the disk. Prints each against its budget (a step under 20 us of
// CPU, a load under 1 ms) and the load against reading the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/Unit.h"
#include "game/units/Note.h"
#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "platform/file.h"

namespace
{

using namespace Pippet2;

// A 40 x 30 screen: walls, a floor, and rows of platforms of every kind with
// gaps to fall through.
LevelFileData PlatformMap()
{
    LevelFileData data;
    auto set = [&](int column, int row, int value) { data.cells[static_cast<std::size_t>(row) * 40 + column] = value; };
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 40; ++column)
        {
            if (column == 0 || column == 39 || row >= 28)
                set(column, row, kFeldSolid);
            else if (row % 6 == 4 && column % 13 > 2)
                set(column, row, 1 + (column / 5) % 6);
        }
    return data;
}

LevelFileData TwentyUnits()
{
    LevelFileData data = PlatformMap();
    data.units.push_back({kTypePippet, 100, 520, 0, 0});
    for (int i = 0; i < 6; ++i)
        data.units.push_back({kTypeAufzieh, 80 + 110 * i, 40 + 120 * (i % 4), 0, 0});
    for (int i = 0; i < 4; ++i)
        data.units.push_back({kTypeBird, 150 + 150 * i, 200 + 40 * i, 0, 0});
    for (int i = 0; i < 4; ++i)
        data.units.push_back({kTypeBat, 120 + 170 * i, 300, 0, 0});
    for (int i = 0; i < 4; ++i)
        data.units.push_back({kTypeThing, 200 + 130 * i, 160, 0, 0});
    data.units.push_back({kTypePumpkin, 360, 200, 0, 0});
    data.extraStarts = {{400, 300}};
    data.flashStarts = {{200, 100}, {600, 100}};
    return data;
}

std::string Bytes(const LevelFileData& data)
{
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream stream;
    stream.Open(&bytes, Zubo::IO::kModeWrite);
    WriteLevelFile(stream, data);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

// The real cast: a player, eight enemies, ten notes in flight and five
// bubbles with enemies inside, after the start delay.
void SetUpCast(Level& level)
{
    LevelFileData data = PlatformMap();
    data.units.push_back({kTypePippet, 380, 520, 0, 0});
    const std::int32_t kinds[] = {kTypeAufzieh, kTypeBird, kTypeBat, kTypeThing};
    for (int i = 0; i < 8; ++i)
        data.units.push_back({kinds[i % 4], 60 + 90 * i, 60 + 50 * (i % 5), 0, 0});
    level.Apply(data);
    for (int i = 0; i < 10; ++i)
    {
        Unit* note = level.Spawn(100 + 60 * i, 470, kTypeNote);
        note->facingLeft = i % 2 == 1;
    }
    // Bubbles made the way the game makes them: a note meets an enemy.
    for (int i = 0; i < 5; ++i)
    {
        Unit* enemy = level.Spawn(120 + 130 * i, 440, kinds[i % 4]);
        level.Spawn(enemy->x + 5, enemy->y, kTypeNote);
    }
    // One step makes the bubbles; another clears away the notes that made them.
    level.Update(Level::kStepSeconds);
    level.Update(Level::kStepSeconds);
}

constexpr int kStepsPerSetUp = 100;

void StepTwentyUnits(benchmark::State& state)
{
    HeadlessContext context;
    Level level(context);
    const LevelFileData data = TwentyUnits();
    int steps = 0;
    for (auto _ : state)
    {
        if (steps++ % (5 * kStepsPerSetUp) == 0)
        {
            state.PauseTiming();
            level.Apply(data);
            level.Start();
            // Past the start delay: everything moves.
            for (int i = 0; i < 130; ++i)
                level.Update(Level::kStepSeconds);
            state.ResumeTiming();
        }
        context.SetKeys(static_cast<std::uint8_t>((steps / 40) % 16));
        level.Update(Level::kStepSeconds);
    }
    state.counters["units"] = static_cast<double>(level.Units().size());
}

void StepRealCast(benchmark::State& state)
{
    HeadlessContext context;
    Level level(context);
    int steps = 0;
    std::size_t units = 0;
    for (auto _ : state)
    {
        if (steps++ % kStepsPerSetUp == 0)
        {
            state.PauseTiming();
            SetUpCast(level);
            units = level.Units().size();
            state.ResumeTiming();
        }
        level.Update(Level::kStepSeconds);
    }
    state.counters["units"] = static_cast<double>(units);
}

void LoadFromMemory(benchmark::State& state)
{
    const std::string bytes = Bytes(TwentyUnits());
    HeadlessContext context;
    Level level(context);
    for (auto _ : state)
    {
        Zubo::IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
        benchmark::DoNotOptimize(level.Load(stream));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

std::string LevelPath()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "bench_game_level1.dat";
        std::ofstream(file, std::ios::binary) << Bytes(TwentyUnits());
        return file.string();
    }();
    return path;
}

void LoadFromFile(benchmark::State& state)
{
    const std::string path = LevelPath();
    HeadlessContext context;
    Level level(context);
    for (auto _ : state)
        benchmark::DoNotOptimize(level.LoadFile(path));
}

// The reference: the same file's bytes read into memory and nothing more.
void ReadFileBytes(benchmark::State& state)
{
    const std::string path = LevelPath();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state)
    {
        Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeRead);
        benchmark::DoNotOptimize(file.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    }
}

BENCHMARK(StepTwentyUnits)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(StepRealCast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(LoadFromMemory)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(LoadFromFile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(ReadFileBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::TimesReporter reporter;
    if (!BenchSupport::RunAll(argc, argv, reporter))
        return 1;

    // The median CPU times.
    auto time = [&](const char* name) { return reporter.CpuTime(name); };
    // Times are in microseconds (the benchmarks' unit).
    for (const char* name : {"StepTwentyUnits", "StepRealCast"})
        if (time(name) > 0)
            std::printf("%s = %.2f us, %.2fx the 20 us budget\n", name, time(name), time(name) / 20.0);
    for (const char* name : {"LoadFromMemory", "LoadFromFile"})
        if (time(name) > 0)
            std::printf("%s = %.1f us, %.3fx the 1 ms budget\n", name, time(name), time(name) / 1000.0);
    if (time("LoadFromFile") > 0 && time("ReadFileBytes") > 0)
        std::printf("LoadFromFile / ReadFileBytes = %.2fx\n", time("LoadFromFile") / time("ReadFileBytes"));
    return 0;
}
