// Cost of the named-event path the main loop takes every frame: post one event
// and dispatch it to three global listeners.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "services/EventQueue.h"

namespace
{

class Counter : public Zubo::IGlobalEventListener
{
public:
    // Adds up param1 of every event dispatched to this listener.
    void OnEvent(const Zubo::NamedEvent& event) override { sum += event.param1; }
    std::intptr_t sum = 0;
};

void PostAndDispatch(benchmark::State& state)
{
    Zubo::EventQueue queue;
    // The id is kept only so the event can be unregistered after the loop.
    const int id = queue.RegisterEvent("App.PushState");
    Counter listeners[3];
    for (Counter& listener : listeners)
        queue.AddGlobalListener(&listener);

    for (auto _ : state)
    {
        queue.PostEvent("App.PushState", 1);
        // Dispatching in every iteration keeps the queue at one event per pass.
        queue.DispatchQueue();
    }
    // Reading a listener's sum keeps the dispatch work from being optimised away.
    benchmark::DoNotOptimize(listeners[2].sum);
    // One event per iteration, so the items rate is events per second.
    state.SetItemsProcessed(state.iterations());
    queue.UnregisterEvent(id);
}
BENCHMARK(PostAndDispatch);

class Report : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows are skipped; the times are in the default unit of nanoseconds.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                std::printf("named event, posted and dispatched to 3 listeners: %.1f ns per event "
                            "(%.1f ns of CPU time)\n",
                            run.GetAdjustedRealTime(), run.GetAdjustedCPUTime());
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Report report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
