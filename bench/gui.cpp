// Cost of one frame of a GUI screen of 200 components: one mouse move routed
// through the tree, the tick that updates every component, and the drawing
// walk with its clips, frames, backgrounds and captions, sent to a renderer
// that only counts the calls. The reference is the same number of renderer
// calls made directly, so the ratio shows what the walk adds to the calls it
// has to make anyway.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "BenchSupport.h"

#include "devices/InputEvent.h"
#include "devices/XFont.h"
#include "devices/XNullRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"

namespace
{

using Zubo::Gamebase::XNullRenderer;

class CellFont final : public Zubo::Gamebase::XFont
{
public:
    int GetTextWidth(const char* text) const override
    {
        return text ? static_cast<int>(std::strlen(text)) * 7 : 0;
    }
    int GetTextHeight(const char* = nullptr) const override { return 13; }
    int GetCharSpacing() const override { return 1; }
};

// A control that shows its caption, as labels and buttons do.
class CaptionLabel final : public GUI::GUIComponent
{
public:
    void DrawContent(GUI::GUIComponentDisplayer& displayer, int x, int y) override
    {
        const GUI::Rect area = GetClientRect();
        displayer.DrawText(GetFont(), x, y, Caption(), GUI::AlignCentre, GetColour(18), &area);
    }
};

constexpr int kPanels = 10;
constexpr int kPerPanel = 19; // 10 panels x (1 + 19) = 200 components

struct Screen
{
    CellFont font;
    XNullRenderer renderer;
    GUI::GUIComponentDisplayer displayer{nullptr};
    GUI::GUIScreen* screen = nullptr;

    Screen()
    {
        displayer.SetDefaultFont(&font);
        displayer.SetRenderer(&renderer);
        displayer.SetScreenSize(800, 600);
        screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetSize(800, 600);
        for (int p = 0; p < kPanels; ++p)
        {
            auto panel = std::make_unique<GUI::GUIComponent>();
            panel->SetPosition((p % 5) * 160, (p / 5) * 300);
            panel->SetSize(150, 290);
            panel->SetEdge(GUI::Component::EdgeSunken, ~0);
            for (int i = 0; i < kPerPanel; ++i)
            {
                auto c = std::make_unique<CaptionLabel>();
                c->SetPosition(4, 4 + i * 15);
                c->SetSize(140, 14);
                c->SetEdge(i % 2 ? GUI::Component::EdgeRaised : GUI::Component::EdgeThin, ~0);
                c->SetFlags(GUI::Component::TabStop, ~0);
                c->SetCaption("Item " + std::to_string(p * kPerPanel + i));
                panel->Add(std::move(c));
            }
            screen->Add(std::move(panel));
        }
    }

    void Frame(int step)
    {
        Torvex::tInputEvent move;
        move.type = Torvex::tInputEvent::MouseMove;
        move.x = static_cast<std::int16_t>(40 + (step % 700));
        move.y = static_cast<std::int16_t>(20 + (step * 7) % 560);
        displayer.OnEvent(move);
        displayer.Tick(0.016f);
        GUI::GUIComponentDisplayer::FrameScope frame(displayer);
        displayer.DisplayTopLevel(screen);
    }
};

long long g_callsPerFrame = 0;

void GuiFrame(benchmark::State& state)
{
    Screen s;
    int step = 0;
    for (auto _ : state)
        s.Frame(++step);
    g_callsPerFrame = (s.renderer.drawCalls + s.renderer.stateCalls) / std::max<long long>(1, step);
    state.counters["renderer calls"] = static_cast<double>(g_callsPerFrame);
}
BENCHMARK(GuiFrame)->Unit(benchmark::kMicrosecond);

// The same number of calls straight to the renderer.
void RendererCallsAlone(benchmark::State& state)
{
    Screen s;
    s.Frame(1);
    const long long calls = std::max<long long>(1, g_callsPerFrame);
    // Through a pointer the compiler cannot see through, as the GUI calls it.
    Zubo::Gamebase::XRenderer* r = &s.renderer;
    benchmark::DoNotOptimize(r);
    for (auto _ : state)
    {
        for (long long i = 0; i < calls; ++i)
            r->FillRect(static_cast<int>(i & 255), 0, 10, 10, 0xFF808080u);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RendererCallsAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::TimesReporter reporter;
    if (!BenchSupport::RunAll(argc, argv, reporter))
        return 1;
    const double gui = reporter.CpuTime("GuiFrame");
    const double alone = reporter.CpuTime("RendererCallsAlone");
    if (gui > 0)
        std::printf(
            "GUI frame of 200 components (one mouse move, tick, drawing; %lld renderer calls) = %.1f us CPU, "
            "%.2fx the 100 us budget\n",
            g_callsPerFrame, gui, gui / 100.0);
    if (gui > 0 && alone > 0)
        std::printf("GuiFrame / the same renderer calls made directly = %.1fx\n", gui / alone);
    return 0;
}
