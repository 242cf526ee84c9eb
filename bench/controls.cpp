// The list control with a long table: sorting 10,000 rows of 4 columns by a
// header (target: under 20 ms), against sorting the same texts alone; and
// drawing the page in view of 10,000 rows against 100 rows, which must cost
// the same, since only the rows in view are laid out and drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"

#include "devices/XFont.h"
#include "devices/XNullRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/controls/ListControl.h"

namespace
{

class CellFont final : public Zubo::Gamebase::XFont
{
public:
    int GetTextWidth(const char* text) const override
    {
        return text ? static_cast<int>(std::strlen(text)) * 7 : 0;
    }
    int GetTextHeight(const char* = nullptr) const override { return 14; }
    int GetCharSpacing() const override { return 0; }
};

// Texts of a fixed pseudo-random sequence: the same table every run.
std::string Word(unsigned& seed)
{
    static const char* const kParts[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "pu"};
    std::string word;
    for (int i = 0; i < 3; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        word += kParts[(seed >> 16) % 10];
    }
    return word;
}

struct Table
{
    CellFont font;
    Zubo::Gamebase::XNullRenderer renderer;
    GUI::GUIComponentDisplayer displayer{nullptr};
    GUI::GUIListControl* list = nullptr;

    explicit Table(int rows)
    {
        displayer.SetDefaultFont(&font);
        displayer.SetRenderer(&renderer);
        displayer.SetScreenSize(800, 600);
        auto* screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetSize(800, 600);
        auto made = std::make_unique<GUI::GUIListControl>();
        made->SetPosition(20, 20);
        made->SetSize(600, 400);
        list = screen->Add(std::move(made));
        for (const char* name : {"Name", "Level", "Score", "Time"})
            list->AddColumn(name, 140, 0);
        unsigned seed = 7;
        for (int r = 0; r < rows; ++r)
        {
            const int row = list->AddRow(Word(seed), r);
            for (int c = 1; c < 4; ++c)
                list->SetCellText(row, c, Word(seed));
        }
        list->SelectRow(rows / 2);
    }

    void Draw()
    {
        GUI::GUIComponentDisplayer::FrameScope frame(displayer);
        displayer.Display();
    }
};

constexpr int kLongTable = 10000;

void SortByHeader(benchmark::State& state)
{
    Table table(kLongTable);
    int column = 0;
    for (auto _ : state)
    {
        // Another column each time, so every sort starts from another order.
        table.list->SortBy(column);
        column = (column + 1) % 4;
    }
    state.counters["rows"] = kLongTable;
}
BENCHMARK(SortByHeader)->Unit(benchmark::kMillisecond);

// The reference: the same number of texts sorted on their own.
void SortTextsAlone(benchmark::State& state)
{
    unsigned seed = 7;
    std::vector<std::string> texts;
    for (int i = 0; i < kLongTable; ++i)
        texts.push_back(Word(seed));
    for (auto _ : state)
    {
        std::vector<std::string> copy = texts;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(SortTextsAlone)->Unit(benchmark::kMillisecond);

void DrawPage(benchmark::State& state)
{
    Table table(static_cast<int>(state.range(0)));
    for (auto _ : state)
        table.Draw();
    state.counters["rows in view"] = table.list->GetRowsPerPage();
}
BENCHMARK(DrawPage)->Arg(100)->Arg(kLongTable)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BenchSupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nList control of %d rows x 4 columns:\n", kLongTable);
    const auto sort = reporter.times.find("SortByHeader");
    if (sort != reporter.times.end())
        std::printf("  sort by a header            %9.2f ms  (target under 20 ms)%s\n", sort->second,
                    sort->second < 20.0 ? "" : "  OVER");
    reporter.PrintRatio("sort / texts sorted alone", "SortByHeader", "SortTextsAlone", "ms");
    reporter.PrintRatio("page of 10000 / of 100", "DrawPage/10000", "DrawPage/100", "us");
    return 0;
}
