// One million int32 values read through a memory stream, against copying
// them out with a plain memcpy loop. Prints the ratio (target: within 3x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "io/MemoryStream.h"

namespace
{

constexpr int kCount = 1000000;

const std::vector<std::uint8_t>& Source()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(4u * kCount);
        std::uint32_t x = 12345;
        for (auto& byte : b)
        {
            x = x * 214013u + 2531011u;
            byte = static_cast<std::uint8_t>(x >> 16);
        }
        return b;
    }();
    return bytes;
}

// The plain loop: each value copied out of the block with memcpy. The empty
// asm keeps the values going one by one, as a reader takes them; without it
// the compiler turns the whole loop into one block copy (BlockCopy below).
void MemcpyLoop(benchmark::State& state)
{
    const std::uint8_t* p = Source().data();
    std::vector<std::int32_t> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
        {
            std::int32_t v;
            std::memcpy(&v, p + 4 * i, 4);
            asm volatile("" : "+r"(v));
            out[i] = v;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The same loop left to the compiler: a single copy of the whole block, for
// scale.
void BlockCopy(benchmark::State& state)
{
    const std::uint8_t* p = Source().data();
    std::vector<std::int32_t> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            std::memcpy(&out[i], p + 4 * i, 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void MemoryStreamReadInt(benchmark::State& state)
{
    const auto& source = Source();
    std::vector<std::int32_t> out(kCount);
    for (auto _ : state)
    {
        Zubo::IO::MemoryStream s;
        s.Open(source.data(), static_cast<std::uint32_t>(source.size()), 1);
        for (int i = 0; i < kCount; ++i)
            out[i] = s.ReadInt();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The same through the interface, as a reader that only knows IIOStream sees it.
void InterfaceReadInt(benchmark::State& state)
{
    const auto& source = Source();
    std::vector<std::int32_t> out(kCount);
    for (auto _ : state)
    {
        Zubo::IO::MemoryStream s;
        s.Open(source.data(), static_cast<std::uint32_t>(source.size()), 1);
        Zubo::IO::IIOStream* stream = &s;
        benchmark::DoNotOptimize(stream);
        for (int i = 0; i < kCount; ++i)
            out[i] = stream->ReadInt();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The machine is shared: each runs five times and the ratio uses the median
// CPU time.
BENCHMARK(MemcpyLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BlockCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(MemoryStreamReadInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(InterfaceReadInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::TimesReporter reporter;
    if (!BenchSupport::RunAll(argc, argv, reporter))
        return 1;

    // The ratios use the median CPU times.
    const double base = reporter.CpuTime("MemcpyLoop");
    if (base <= 0)
        return 0;
    for (const char* name : {"MemoryStreamReadInt", "InterfaceReadInt", "BlockCopy"})
    {
        const double time = reporter.CpuTime(name);
        if (time > 0)
            std::printf("%s / MemcpyLoop = %.2fx%s\n", name, time / base,
                        std::string(name) == "MemoryStreamReadInt" ? " (target: within 3x)" : "");
    }
    return 0;
}
