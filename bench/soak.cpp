// Soak run: a bot mashes random keys through the whole run of shipped levels
// for an hour of game time (by default), as fast as the machine goes, and
// reports what went wrong over the long haul: a crash (named with the level,
// the game time and the seed to repeat it), memory that grows (the resident
// set at the start, after each pass through the run and at the end), and the
// slowest step of the level against the average.
//
//   bench_soak [--minutes M] [--seed S] [--levels DIR]
//
// It plays like the play state: three lives per run, a cleared level leads
// to the next, a lost life reloads the level, and a level not cleared within
// two minutes of play is skipped, so every level gets its share of the hour.
// Frame times vary between 1/144 s and 1/20 s, now and then a stall of 0.2 s.
// Exit status: 0 done, 1 wrong use, 2 no levels found.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/Log.h"
#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/LevelEvent.h"
#include "game/LevelFile.h"
#include "game/LevelText.h"

namespace
{

using namespace Pippet2;
namespace fs = std::filesystem;

constexpr double kSkipAfterSeconds = 120.0;
constexpr int kLives = 3;

// What the crash report names; plain values, read by the signal handler.
volatile std::sig_atomic_t currentLevel = 0;
volatile double currentGameSeconds = 0.0;
std::uint32_t runSeed = 1;

void OnCrash(int signal)
{
    char line[160];
    const int length = std::snprintf(line, sizeof line,
                                     "soak: CRASH (signal %d) in level %d at %.2f s of game time, seed %u\n", signal,
                                     static_cast<int>(currentLevel), currentGameSeconds, runSeed);
    if (length > 0)
        (void)!write(2, line, static_cast<std::size_t>(length));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The resident set in KiB.
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<LevelFileData> ReadLevels(const fs::path& folder)
{
    std::vector<LevelFileData> levels;
    for (int number = 1;; ++number)
    {
        const fs::path path = folder / (std::to_string(number) + ".txt");
        if (!fs::exists(path))
            break;
        LevelFileData data;
        std::string error;
        if (!LevelFromTextFile(path.string(), data, error))
        {
            std::fprintf(stderr, "soak: level %d: %s\n", number, error.c_str());
            break;
        }
        levels.push_back(std::move(data));
    }
    return levels;
}

// Random keys held for a random while: mostly walking, often jumping and
// firing, now and then nothing at all.
class Masher
{
public:
    explicit Masher(std::uint32_t seed) : random_(seed) {}

    std::uint8_t Keys(double seconds)
    {
        held_ -= seconds;
        if (held_ <= 0.0)
        {
            held_ = std::uniform_real_distribution<double>(0.05, 1.0)(random_);
            const int pick = std::uniform_int_distribution<int>(0, 99)(random_);
            keys_ = pick < 15 ? 0 : pick < 55 ? 1 : 2; // none, left, right
            if (std::uniform_int_distribution<int>(0, 99)(random_) < 40)
                keys_ |= 4;
            if (std::uniform_int_distribution<int>(0, 99)(random_) < 50)
                keys_ |= 8;
        }
        return keys_;
    }

    float FrameSeconds()
    {
        if (std::uniform_int_distribution<int>(0, 999)(random_) == 0)
            return 0.2f;
        return static_cast<float>(std::uniform_real_distribution<double>(1.0 / 144.0, 1.0 / 20.0)(random_));
    }

private:
    std::mt19937 random_;
    double held_ = 0.0;
    std::uint8_t keys_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    double minutes = 60.0;
    fs::path folder = fs::path(CORVANTA_CONTENT_DIR) / "levels";
    for (int i = 1; i < argc; ++i)
    {
        if (i + 1 < argc && std::strcmp(argv[i], "--minutes") == 0)
            minutes = std::atof(argv[++i]);
        else if (i + 1 < argc && std::strcmp(argv[i], "--seed") == 0)
            runSeed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (i + 1 < argc && std::strcmp(argv[i], "--levels") == 0)
            folder = argv[++i];
        else if (std::strncmp(argv[i], "--benchmark", 11) == 0)
            continue; // scripts/bench.sh passes its benchmark options to every program
        else
        {
            std::fprintf(stderr, "usage: bench_soak [--minutes M] [--seed S] [--levels DIR]\n");
            return 1;
        }
    }
    for (const int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(signal, OnCrash);
    const std::vector<LevelFileData> levels = ReadLevels(folder);
    if (levels.empty())
    {
        std::fprintf(stderr, "soak: no levels in %s\n", folder.string().c_str());
        return 2;
    }
    // Units log now and then (an unknown name, a missing section); a soak
    // reports only its own findings.
    Zubo::SetLogMask(0);

    HeadlessContext context(runSeed);
    Level level(context);
    Masher masher(runSeed);
    std::size_t index = 0;
    int lives = kLives;
    int event = 0;
    level.SetEventSink([&event](const LevelEvent& e) {
        if (e.type == kLevelCleared || e.type == kLevelPlayerDied)
            event = e.type;
    });
    auto start = [&] {
        level.Apply(levels[index]);
        level.Start();
        currentLevel = static_cast<int>(index) + 1;
    };
    start();
    // Step times in tenths of a microsecond, the last bucket for all slower.
    std::vector<long> histogram(100000, 0);

    const long residentAtStart = ResidentKiB();
    std::printf("soak: %zu levels, %.0f minutes of game time, seed %u; resident set at the start %ld KiB\n",
                levels.size(), minutes, runSeed, residentAtStart);
    const double limit = minutes * 60.0;
    double gameSeconds = 0.0;
    double levelSeconds = 0.0;
    double slowest = 0.0;
    double slowestAt = 0.0;
    int slowestLevel = 0;
    double totalUpdate = 0.0;
    long updates = 0;
    long totalSteps = 0;
    long cleared = 0, deaths = 0, skipped = 0, runsLost = 0, passes = 0;
    std::size_t mostUnits = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    while (gameSeconds < limit)
    {
        const float frame = masher.FrameSeconds();
        context.SetKeys(masher.Keys(frame));
        // A long frame runs several fixed steps; its time is shared among them.
        const int steps = std::max(1, static_cast<int>((level.StepAccumulator() + frame) / Level::kStepSeconds));
        const auto before = std::chrono::steady_clock::now();
        level.Update(frame);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        totalUpdate += took;
        ++updates;
        totalSteps += steps;
        histogram[std::min<std::size_t>(histogram.size() - 1, static_cast<std::size_t>(took / steps * 1e7))] += steps;
        if (took / steps > slowest)
        {
            slowest = took / steps;
            slowestAt = gameSeconds;
            slowestLevel = static_cast<int>(index) + 1;
        }
        mostUnits = std::max(mostUnits, level.Units().size());
        gameSeconds += frame;
        levelSeconds += frame;
        currentGameSeconds = gameSeconds;

        bool next = false;
        if (event == kLevelCleared)
        {
            ++cleared;
            next = true;
        }
        else if (event == kLevelPlayerDied)
        {
            ++deaths;
            if (--lives == 0)
            {
                ++runsLost;
                lives = kLives;
                next = true; // the bot keeps touring the levels instead of starting over at level 1
            }
        }
        else if (levelSeconds > kSkipAfterSeconds)
        {
            ++skipped;
            next = true;
        }
        if (event != 0 || next)
        {
            if (next)
            {
                index = (index + 1) % levels.size();
                if (index == 0)
                {
                    ++passes;
                    std::printf("soak: pass %ld through the run done at %.0f s of game time, resident set %ld KiB\n",
                                passes, gameSeconds, ResidentKiB());
                }
            }
            event = 0;
            levelSeconds = 0.0;
            start();
        }
    }
    level.Clear();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const long residentAtEnd = ResidentKiB();
    std::printf("soak: %.0f s of game time in %.1f s (%.0fx), %ld updates, no crash\n", gameSeconds, wall,
                gameSeconds / wall, updates);
    std::printf("soak: %ld levels cleared, %ld lives lost, %ld runs lost, %ld levels skipped, at most %zu units\n",
                cleared, deaths, runsLost, skipped, mostUnits);
    const double average = totalUpdate / static_cast<double>(totalSteps);
    // The slowest few are mostly the machine's doing (another process ran);
    // the 99.9th percentile shows whether slow steps are the game's.
    double high = 0.0;
    for (long below = 0, bucket = 0; bucket < static_cast<long>(histogram.size()); ++bucket)
    {
        below += histogram[static_cast<std::size_t>(bucket)];
        if (below * 1000 >= totalSteps * 999)
        {
            high = (bucket + 1) * 1e-7;
            break;
        }
    }
    std::printf("soak: slowest step %.1f us (level %d at %.0f s), 99.9th percentile %.2f us, average %.2f us "
                "(slowest / average %.0f)\n",
                slowest * 1e6, slowestLevel, slowestAt, high * 1e6, average * 1e6, slowest / average);
    std::printf("soak: resident set %ld KiB at the start, %ld KiB at the end (%+ld KiB)\n", residentAtStart,
                residentAtEnd, residentAtEnd - residentAtStart);
    return 0;
}
