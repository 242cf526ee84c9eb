// Loading the text database happens once while the window opens: a database
// of 10,000 texts in two languages, read from memory, must load in a few
// milliseconds. Measured for both table kinds; prints ms per load at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchSupport.h"
#include "io/MemoryStream.h"
#include "services/Database.h"
#include "services/KeyTable.h"

namespace
{

using Zubo::Database::Database;

constexpr int kTexts = 10000;

std::string Text(int language, int i)
{
    return (language == 1 ? "Menu entry number " : "Menüeintrag Nummer ") + std::to_string(i) + " of the game";
}

// The saved bytes of a database with one table of kind holding kTexts texts
// in languages 1 and 2.
std::string SavedDatabase(int kind)
{
    Database db;
    Zubo::Database::Table* table = db.CreateTable("GUI", kind);
    auto* keys = dynamic_cast<Zubo::Database::KeyTable*>(table);
    table->AddLanguage(1, 0);
    table->AddLanguage(2, 0);
    for (int i = 0; i < kTexts; ++i)
    {
        if (keys)
        {
            keys->SetByKey("Text." + std::to_string(i), Text(1, i), 1);
            keys->SetByKey("Text." + std::to_string(i), Text(2, i), 2);
        }
        else
        {
            table->Set(i, Text(1, i), 1);
            table->Set(i, Text(2, i), 2);
        }
    }
    Zubo::IO::ByteBuffer buffer;
    Zubo::IO::MemoryStream out;
    out.Open(&buffer, Zubo::IO::kModeWrite);
    db.Save(out);
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

void Load(benchmark::State& state, int kind)
{
    const std::string bytes = SavedDatabase(kind);
    for (auto _ : state)
    {
        Zubo::IO::MemoryStream in;
        in.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
        Database db;
        if (!db.Load(in) || db.GetTable("GUI")->Count() != kTexts)
            state.SkipWithError("database did not load");
        benchmark::DoNotOptimize(db);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void LoadSimpleTable(benchmark::State& state) { Load(state, Zubo::Database::kSimpleTable); }
void LoadKeyTable(benchmark::State& state) { Load(state, Zubo::Database::kKeyTable); }

BENCHMARK(LoadSimpleTable)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadKeyTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchSupport::TimesReporter report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    for (const auto& [name, ms] : report.times)
        std::printf("text database, %d texts in 2 languages, %s: %.2f ms per load\n", kTexts,
                    name == "LoadKeyTable" ? "keyed table" : "simple table", ms);
    return 0;
}
