#pragma once
// What the benchmark programs share: a reporter that keeps each benchmark's
// times for the ratio lines printed after the run, the ratio line itself, and
// modules from the program folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "devices/ModuleSlot.h"
#include "devices/XRenderer.h"
#include "platform/module.h"

namespace BenchSupport
{

// Passes everything to the console and keeps each run's wall-clock and CPU
// time by run name: the median when repetitions are asked for, else the one
// run's.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
            {
                times[name] = run.GetAdjustedRealTime();
                cpuTimes[name] = run.GetAdjustedCPUTime();
                cpuTimesByFunction[run.run_name.function_name] = run.GetAdjustedCPUTime();
                if (median)
                    medians_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line "label  ours unit vs theirs unit  ratio r  (CPU time ratio c)",
    // marked SLOWER above 1. Wall-clock time is the target; the CPU-time
    // ratio holds steadier on a machine that others share. Nothing when
    // either run is missing.
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& theirs,
                    const char* unit) const
    {
        const auto mine = times.find(ours);
        const auto other = times.find(theirs);
        if (mine == times.end() || other == times.end() || other->second <= 0 || cpuTimes.at(theirs) <= 0)
            return;
        const double ratio = mine->second / other->second;
        std::printf("  %-24s %9.2f %s vs %9.2f %s  ratio %.2f  (CPU time ratio %.2f)%s\n", label.c_str(),
                    mine->second, unit, other->second, unit, ratio, cpuTimes.at(ours) / cpuTimes.at(theirs),
                    ratio <= 1.0 ? "" : "  SLOWER");
    }

    // Also the CPU time by the benchmark's function name alone (without the
    // arguments and repetitions that make up its run name), or -1.
    double CpuTime(const std::string& function) const
    {
        const auto it = cpuTimesByFunction.find(function);
        return it == cpuTimesByFunction.end() ? -1.0 : it->second;
    }

    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    std::map<std::string, double> cpuTimesByFunction;

private:
    std::set<std::string> medians_;
};

// Reads the benchmark options from the command line and runs every benchmark
// asked for through reporter; false (and nothing run) on an unknown option.
inline bool RunAll(int& argc, char** argv, TimesReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// The interface of a module of kind T (XRenderer, XSound ...) in the program
// folder, or null when it does not load; module (when given) receives the
// module's handle.
template <class T> T* LoadModule(const char* name, void** module = nullptr)
{
    void* handle = nullptr;
    void* exported = nullptr;
    if (Zubo::Gamebase::LoadModuleOfKind(Platform::SharedObjectLoader(), name, T::kModuleKind, handle, exported) !=
        Zubo::Gamebase::eModuleLoad::Loaded)
        return nullptr;
    if (module)
        *module = handle;
    return T::FromModule(exported);
}

// The renderer of RendererSoft.so, or null when it does not load.
inline Zubo::Gamebase::XRenderer* LoadSoftRenderer() { return LoadModule<Zubo::Gamebase::XRenderer>("RendererSoft.so"); }

} // namespace BenchSupport
