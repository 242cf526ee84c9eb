// The score line is formatted every frame: numbered-placeholder formatting
// must stay close to the C library's printf. Prints the time ratio
// TextFormat / snprintf at the end (target: at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "base/TextFormat.h"

namespace
{

// Scores of varying length, so neither side sees one constant.
int NextScore(unsigned& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 8) % 2000000u);
}

void TextFormatScore(benchmark::State& state)
{
    unsigned seed = 1;
    for (auto _ : state)
    {
        std::string text = Zubo::Strings::TextFormat("Score: %01:9%").Arg(NextScore(seed)).Str();
        benchmark::DoNotOptimize(text);
    }
}

void SnprintfScore(benchmark::State& state)
{
    unsigned seed = 1;
    for (auto _ : state)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Score: %09d", NextScore(seed));
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
}

void TextFormatScoreIntoBuffer(benchmark::State& state)
{
    unsigned seed = 1;
    std::string text;
    for (auto _ : state)
    {
        text.clear();
        Zubo::Strings::TextFormat("Score: %01:9%").Arg(NextScore(seed)).AppendTo(text);
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK(TextFormatScore);
BENCHMARK(SnprintfScore);
BENCHMARK(TextFormatScoreIntoBuffer);

// Shows the usual table and keeps each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto text = reporter.seconds.find("TextFormatScore");
    const auto printf = reporter.seconds.find("SnprintfScore");
    if (text != reporter.seconds.end() && printf != reporter.seconds.end() && printf->second > 0)
    {
        const double ratio = text->second / printf->second;
        std::printf("TextFormat / snprintf: %.2f (target <= 2.00) %s\n", ratio, ratio <= 2.0 ? "ok" : "TOO SLOW");
    }
    return 0;
}
