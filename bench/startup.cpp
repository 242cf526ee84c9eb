// Start-up of the real program: from exec to the main menu drawn with the
// full content and plug-ins, headless (dummy video and audio drivers):
// "corvanta --frames 1" draws the menu once, and the end of its main loop is
// when its shutdown writes the settings. Measured in wall time against the
// program's bare process start ("corvanta --version") and printed against
// the 100 ms budget; the whole run with its shutdown is shown beside it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/fs.h"

namespace
{

const std::filesystem::path& Home()
{
    static const std::filesystem::path home = [] {
        auto path = std::filesystem::temp_directory_path() / ("corvanta-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return home;
}

struct Times
{
    double toMenu = -1.0; // exec to the end of the main loop, right after the first frame
    double toExit = -1.0; // exec to the end of the process
};

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }

// Runs the program; negative times when it failed. The end of its main loop
// is when it wrote its settings: the first thing its shutdown does.
Times RunProgram(std::vector<std::string> arguments)
{
    const std::string program = Platform::ProgramFolder() + "corvanta";
    const std::filesystem::path settings = Home() / "Zubo Games" / "Corvanta" / "torvex.cfg";
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    timespec start{};
    ::clock_gettime(CLOCK_REALTIME, &start);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_CONFIG_HOME", Home().c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
            ::dup2(null, STDOUT_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    Times times;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return times;
    timespec end{};
    ::clock_gettime(CLOCK_REALTIME, &end);
    times.toExit = Seconds(end) - Seconds(start);
    struct stat written{};
    if (::stat(settings.c_str(), &written) == 0 && Seconds(written.st_mtim) >= Seconds(start))
        times.toMenu = Seconds(written.st_mtim) - Seconds(start);
    return times;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments, double Times::*which)
{
    for (auto _ : state)
    {
        const double seconds = RunProgram(arguments).*which;
        if (seconds < 0)
        {
            state.SkipWithError("corvanta did not run (is it built beside the benchmark?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The menu is drawn in the first frame; the frame pacing after it is no part
// of the start.
const std::vector<std::string> kFirstFrame = {"--frames", "1", "--no-frame-cap"};

void StartToMenu(benchmark::State& state) { Measure(state, kFirstFrame, &Times::toMenu); }
void StartToExit(benchmark::State& state) { Measure(state, kFirstFrame, &Times::toExit); }
void ProcessStart(benchmark::State& state) { Measure(state, {"--version"}, &Times::toExit); }

BENCHMARK(StartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(StartToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(ProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->DisplayAggregatesOnly();

// The median wall time of the benchmark whose run name starts with name, or -1.
double Median(const BenchSupport::TimesReporter& reporter, const std::string& name)
{
    for (const auto& [run, time] : reporter.times)
        if (run.rfind(name, 0) == 0)
            return time;
    return -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::TimesReporter reporter;
    if (!BenchSupport::RunAll(argc, argv, reporter))
        return 1;
    std::error_code ignored;
    std::filesystem::remove_all(Home(), ignored);

    const auto time = [&](const char* name) { return Median(reporter, name); };
    // Milliseconds (the benchmarks' unit).
    if (time("StartToMenu") > 0)
        std::printf("StartToMenu = %.1f ms wall, %.2fx the 100 ms budget\n", time("StartToMenu"),
                    time("StartToMenu") / 100.0);
    if (time("StartToExit") > 0)
        std::printf("StartToExit = %.1f ms wall (the first frame, then the whole shutdown)\n", time("StartToExit"));
    if (time("StartToMenu") > 0 && time("ProcessStart") > 0)
        std::printf("StartToMenu / ProcessStart = %.2fx (%.1f ms of it the bare process)\n",
                    time("StartToMenu") / time("ProcessStart"), time("ProcessStart"));
    return 0;
}
