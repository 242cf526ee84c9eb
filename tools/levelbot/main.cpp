// levelbot LEVEL NUMBER OUT.rpl [--seed N] [--tries N] [--minutes M] [--verbose]
//
// Finds a way through a level and writes it as a replay. The simulation is
// deterministic and cheap, so the bot plans by playing the level again from
// its start: at every half second it draws a few dozen random plans for the
// next three seconds (runs of walking, jumping and firing), plays each after
// the input chosen so far, scores where each leaves the game (enemies left,
// enemies in bubbles and how old those are, how far the player is from what
// it should go for, death), and keeps the first half second of the best.
// When every plan dies it takes back some of the chosen input and tries
// again; after long without progress it starts over with another random
// stream. The replay it writes is checked by playing it back like the test
// suite does.
//
// Exit status: 0 a clearing replay was written, 1 wrong use, 2 the level
// cannot be read, 3 no way through was found in the time given.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/LevelEvent.h"
#include "game/LevelFile.h"
#include "game/LevelText.h"
#include "game/Replay.h"
#include "game/Unit.h"
#include "game/units/Bubble.h"
#include "game/units/Pippet.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "platform/random.h"

namespace
{

using namespace Pippet2;

constexpr float kStep = Level::kStepSeconds;
constexpr int kHorizon = 150;     // steps a plan looks ahead (3 s)
constexpr int kCommit = 25;       // steps kept of the best plan (0.5 s)
constexpr int kPlans = 40;        // random plans drawn per decision
constexpr int kLimitSteps = 50 * 60 * 4; // a level taking longer than 4 minutes is given up
constexpr double kDead = -1e12;

constexpr std::uint8_t kLeft = 1u << kActionLeft;
constexpr std::uint8_t kRight = 1u << kActionRight;
constexpr std::uint8_t kJump = 1u << kActionJump;
constexpr std::uint8_t kFire = 1u << kActionFire;

using Keys = std::vector<std::uint8_t>;

// The level played from its start with a given input.
class Game
{
public:
    Game(const LevelFileData& data, std::uint32_t seed) : level_(context_)
    {
        context_.Random().Seed(seed);
        level_.Apply(data);
        level_.Start();
        level_.SetEventSink([this](const LevelEvent& event) {
            if (event.type == kLevelScore)
                score_ += event.value;
            else if (event.type == kLevelCleared)
                cleared_ = true;
            else if (event.type == kLevelPlayerDied)
                died_ = true;
        });
    }

    void Step(std::uint8_t keys)
    {
        if (Over())
            return;
        context_.SetKeys(keys);
        level_.Update(kStep);
        ++steps_;
        if (dyingSince_ < 0 && level_.DyingTimer() > 0.0f)
            dyingSince_ = steps_;
    }

    bool Over() const { return cleared_ || died_; }
    bool Cleared() const { return cleared_; }
    // The player was caught (it dies 2.5 s later).
    bool Caught() const { return dyingSince_ >= 0; }
    int CaughtAt() const { return dyingSince_; }
    int Steps() const { return steps_; }
    int Score() const { return score_; }
    const Level& GetLevel() const { return level_; }

private:
    HeadlessContext context_;
    Level level_;
    int score_ = 0;
    int steps_ = 0;
    int dyingSince_ = -1;
    bool cleared_ = false;
    bool died_ = false;
};

struct Outlook
{
    double value = kDead;
    bool cleared = false;
    int clearedAt = 0;
};

double CentreX(const Unit& u) { return u.x + (u.hitBox.left + u.hitBox.right) * 0.5; }
double CentreY(const Unit& u) { return u.y + (u.hitBox.top + u.hitBox.bottom) * 0.5; }

// How good the game's state is: enemies free count most, enemies in bubbles
// less (more as their bubble ages toward bursting), then how near the player
// is to a bubble to burst or a place to fire at an enemy from.
double Value(const Game& game)
{
    const Level& level = game.GetLevel();
    const Unit* player = level.Player();
    if (!player || game.Caught())
        return kDead + game.CaughtAt();
    double free = 0;
    double trapped = 0;
    double bubbleDistance = std::numeric_limits<double>::max();
    double enemyDistance = std::numeric_limits<double>::max();
    const double px = CentreX(*player);
    const double py = CentreY(*player);
    for (const auto& unit : level.Units())
    {
        if (unit->removed)
            continue;
        if (unit->enemy)
        {
            free += unit->hitPoints;
            const double dx = CentreX(*unit) - px;
            const double dy = CentreY(*unit) - py;
            const bool facing = (dx < 0) == player->facingLeft;
            const double d = 2.0 * std::abs(dy) + std::max(0.0, std::abs(dx) - 140.0) + (facing ? 0.0 : 40.0);
            enemyDistance = std::min(enemyDistance, d);
        }
        else if (unit->type == kTypeBubble)
        {
            const auto& bubble = static_cast<const Bubble&>(*unit);
            if (!bubble.Trapped())
                continue;
            trapped += 1.0 + bubble.age * 0.05;
            const double d = std::hypot(CentreX(*unit) - px, CentreY(*unit) - py);
            bubbleDistance = std::min(bubbleDistance, d);
        }
    }
    double value = -1000.0 * free - 500.0 * trapped + game.Score() * 0.01;
    if (bubbleDistance < std::numeric_limits<double>::max())
        value -= bubbleDistance;
    else if (enemyDistance < std::numeric_limits<double>::max())
        value -= 0.5 * enemyDistance;
    return value;
}

class Planner
{
public:
    Planner(const LevelFileData& data, std::uint32_t seed, std::uint32_t botSeed, bool verbose)
        : data_(data), seed_(seed), random_(botSeed), verbose_(verbose)
    {
    }

    // Searches for input that clears the level; true with it in Input().
    bool Search(double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        Keys best = RandomPlan(kHorizon);
        int failures = 0;
        double bestProgress = kDead;
        int progressAt = 0;
        while (elapsed() < seconds)
        {
            if (static_cast<int>(input_.size()) > kLimitSteps)
            {
                Restart();
                continue;
            }
            Outlook chosen;
            Keys chosenPlan;
            for (int n = 0; n < kPlans; ++n)
            {
                Keys plan = n == 0 ? best : n < 6 ? Mutate(best) : RandomPlan(kHorizon);
                const Outlook outlook = Try(plan);
                if (outlook.value > chosen.value || (outlook.cleared && !chosen.cleared))
                {
                    chosen = outlook;
                    chosenPlan = std::move(plan);
                }
                if (chosen.cleared)
                    break;
            }
            if (chosen.cleared)
            {
                input_.insert(input_.end(), chosenPlan.begin(), chosenPlan.begin() + chosen.clearedAt);
                return true;
            }
            if (chosen.value <= kDead / 2)
            {
                // Every plan is caught: take back input, more each time.
                ++failures;
                const std::size_t back = std::min<std::size_t>(input_.size(), kCommit * std::min(failures, 12));
                input_.resize(input_.size() - back);
                best = RandomPlan(kHorizon);
                if (verbose_)
                    std::fprintf(stderr, "  cornered at %.1f s, back %.1f s\n", input_.size() * kStep, back * kStep);
                continue;
            }
            input_.insert(input_.end(), chosenPlan.begin(), chosenPlan.begin() + kCommit);
            best.assign(chosenPlan.begin() + kCommit, chosenPlan.end());
            const Keys tail = RandomPlan(kCommit);
            best.insert(best.end(), tail.begin(), tail.end());
            if (chosen.value > bestProgress + 50.0)
            {
                bestProgress = chosen.value;
                progressAt = static_cast<int>(input_.size());
                failures = 0;
            }
            if (verbose_ && input_.size() % (kCommit * 10) == 0)
                std::fprintf(stderr, "  %.1f s of play, value %.0f (%.0f s searched)\n", input_.size() * kStep,
                             chosen.value, elapsed());
            // Long without progress: start over on another random stream.
            if (static_cast<int>(input_.size()) - progressAt > 50 * 40)
            {
                Restart();
                bestProgress = kDead;
                progressAt = 0;
            }
        }
        return false;
    }

    const Keys& Input() const { return input_; }

private:
    void Restart()
    {
        if (verbose_)
        {
            Game game(data_, seed_);
            for (const std::uint8_t keys : input_)
                game.Step(keys);
            std::fprintf(stderr, "  no progress: starting over; left:");
            for (const auto& unit : game.GetLevel().Units())
                if (unit->enemy || unit->type == kTypeBubble || unit->type == kTypePippet)
                    std::fprintf(stderr, " %d@%d,%d", unit->type, unit->x, unit->y);
            std::fprintf(stderr, "\n");
        }
        input_.clear();
    }

    Outlook Try(const Keys& plan)
    {
        Game game(data_, seed_);
        for (const std::uint8_t keys : input_)
            game.Step(keys);
        Outlook outlook;
        if (game.Over() || game.Caught())
            return outlook;
        for (std::size_t i = 0; i < plan.size(); ++i)
        {
            game.Step(plan[i]);
            if (game.Cleared())
            {
                outlook.cleared = true;
                outlook.clearedAt = static_cast<int>(i) + 1;
                outlook.value = 1e12;
                return outlook;
            }
            if (game.Caught())
                break;
        }
        outlook.value = Value(game);
        return outlook;
    }

    Keys RandomPlan(int steps)
    {
        Keys plan;
        while (static_cast<int>(plan.size()) < steps)
        {
            const int length = std::uniform_int_distribution<int>(3, 25)(random_);
            const int pick = std::uniform_int_distribution<int>(0, 99)(random_);
            std::uint8_t keys = pick < 30 ? 0 : pick < 65 ? kLeft : kRight;
            if (std::uniform_int_distribution<int>(0, 99)(random_) < 35)
                keys |= kJump;
            if (std::uniform_int_distribution<int>(0, 99)(random_) < 40)
                keys |= kFire;
            plan.insert(plan.end(), static_cast<std::size_t>(length), keys);
        }
        plan.resize(static_cast<std::size_t>(steps));
        return plan;
    }

    // The plan with one stretch replaced.
    Keys Mutate(const Keys& plan)
    {
        Keys changed = plan;
        const int from = std::uniform_int_distribution<int>(0, kHorizon - 1)(random_);
        const Keys part = RandomPlan(std::uniform_int_distribution<int>(5, 40)(random_));
        for (std::size_t i = 0; i < part.size() && from + i < changed.size(); ++i)
            changed[from + i] = part[i];
        return changed;
    }

    const LevelFileData& data_;
    std::uint32_t seed_;
    std::mt19937 random_;
    bool verbose_;
    Keys input_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: levelbot LEVEL.txt NUMBER OUT.rpl [--seed N] [--tries N] [--minutes M] "
                             "[--verbose]\n");
        return 1;
    }
    std::uint32_t seed = 1;
    int tries = 1;
    double minutes = 10.0;
    bool verbose = false;
    for (int i = 4; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (i + 1 < argc && std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<std::uint32_t>(std::stoul(argv[++i]));
        else if (i + 1 < argc && std::strcmp(argv[i], "--tries") == 0)
            tries = std::stoi(argv[++i]);
        else if (i + 1 < argc && std::strcmp(argv[i], "--minutes") == 0)
            minutes = std::stod(argv[++i]);
        else
        {
            std::fprintf(stderr, "levelbot: unknown argument %s\n", argv[i]);
            return 1;
        }
    }
    LevelFileData data;
    std::string error;
    if (!LevelFromTextFile(argv[1], data, error))
    {
        std::fprintf(stderr, "levelbot: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const std::int32_t number = std::stoi(argv[2]);

    const auto start = std::chrono::steady_clock::now();
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        Planner planner(data, seed, 1000u + static_cast<std::uint32_t>(attempt), verbose);
        if (!planner.Search(minutes * 60.0 / tries))
            continue;
        InputRecording recording;
        recording.level = number;
        recording.seed = seed;
        for (const std::uint8_t keys : planner.Input())
            recording.Add(kStep, keys);
        // Played back as the test suite plays it: the outcome and score it records.
        Zubo::IO::ByteBuffer bytes;
        Zubo::IO::MemoryStream stream;
        stream.Open(&bytes, Zubo::IO::kModeWrite);
        WriteLevelFile(stream, data);
        Zubo::IO::MemoryStream file;
        file.Open(bytes.Data(), bytes.Length(), Zubo::IO::kModeRead);
        HeadlessContext context;
        const ReplayResult result = RunReplay(context, file, recording, kLevelCleared);
        if (!result.reachedExpected)
        {
            std::fprintf(stderr, "levelbot: the found input does not replay to a clear\n");
            continue;
        }
        recording.outcome = kLevelCleared;
        recording.score = result.score;
        if (!recording.SaveFile(argv[3]))
        {
            std::fprintf(stderr, "levelbot: cannot write %s\n", argv[3]);
            return 2;
        }
        std::printf("level %d cleared in %.1f s of play (%llu frames), score %d, found in %.0f s\n", number,
                    static_cast<double>(recording.FrameCount()) * kStep,
                    static_cast<unsigned long long>(recording.FrameCount()), result.score,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return 0;
    }
    std::fprintf(stderr, "levelbot: no way through level %d was found\n", number);
    return 3;
}
