// The game heard through the real SoundSDL.so and MusicOgg.so with its own
// built content: SDL's "disk" audio driver writes the mixed output to a
// file at the pace of a real device, and the test reads back what a player
// would have heard at the moments the game did something. Under CI=true an
// audio device that cannot be opened fails the test; elsewhere it is
// skipped with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AppRig.h"
#include "game/PlayRun.h"
#include "game/states/CGSGame.h"
#include "game/states/CGSMenu.h"
#include "platform/keys.h"

namespace
{

using namespace AppTest;
using Stack = std::vector<std::string>;

constexpr double kRate = 44100.0; // the modules' shared device
constexpr double kFull = 32767.0;

bool OnCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// The disk driver's file: interleaved stereo 16-bit samples, in seconds.
class Output
{
public:
    explicit Output(std::filesystem::path path) : path_(std::move(path)) {}

    double Written() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        return error ? 0.0 : static_cast<double>(size) / (4.0 * kRate);
    }
    void Read()
    {
        std::ifstream in(path_, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        samples_.resize(bytes.size() / 2);
        std::memcpy(samples_.data(), bytes.data(), samples_.size() * 2);
    }
    double Peak(double from, double to) const
    {
        int peak = 0;
        for (std::size_t i = Index(from); i < Index(to); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples_[i])));
        return peak / kFull;
    }
    double Rms(double from, double to) const
    {
        const std::size_t a = Index(from);
        const std::size_t b = Index(to);
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i)
            sum += static_cast<double>(samples_[i]) * samples_[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) / kFull : 0.0;
    }
    // The first moment from `from` on at which the output reaches level.
    double Onset(double from, double level) const
    {
        for (std::size_t i = Index(from); i < samples_.size(); ++i)
            if (std::abs(samples_[i]) >= level * kFull)
                return static_cast<double>(i) / (2.0 * kRate);
        return 1e9;
    }

    // Lets the device play on for that many seconds of output (a busy
    // machine may lag the wall clock), three seconds at most.
    void Listen(double seconds) const
    {
        const double until = Written() + seconds;
        for (int i = 0; i < 600 && Written() < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    std::size_t Index(double seconds) const
    {
        return std::min(samples_.size(), static_cast<std::size_t>(std::max(0.0, seconds) * 2.0 * kRate) & ~std::size_t(1));
    }

    std::filesystem::path path_;
    std::vector<std::int16_t> samples_;
};

TEST(GameAudio, TheLevelMusicTheSwitchToTheBossAndAShotAsHeard)
{
    AppRig rig;
    const std::filesystem::path file = rig.folder / "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Output out(file);
    rig.UseRealAudio();
    ASSERT_NE(rig.realSound, nullptr) << "SoundSDL.so did not load from the program folder";
    ASSERT_NE(rig.realMusic, nullptr) << "MusicOgg.so did not load from the program folder";
    // Level 1: the bird facing an empty room, a bat flying up and down far
    // to its right; level 2: the boss.
    rig.WriteLevel(1, RoomLevel("0 400 520 0 0\n7 700 60 0 0\n"));
    rig.WriteLevel(2, RoomLevel("0 100 520 0 0\n13 500 300 0 0\n"));
    ASSERT_TRUE(rig.Start());
    if (rig.app->GetSound() != rig.realSound || rig.app->GetMusic() != rig.realMusic)
    {
        if (OnCi())
            FAIL() << "the sound or music module cannot open the disk audio device";
        GTEST_SKIP() << "the sound or music module cannot open an audio device here";
    }

    // The music held at 0 while the shot is heard alone.
    rig.app->SetValueInt("Music.Volume", 0);
    rig.Frame({Platform::kKeyReturn}); // the menu's first entry starts a run
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    Pippet2::PlayRun* run = rig.Top<Pippet2::CGSGame>()->Run();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(rig.app->Music().Current(), "ingame");
    rig.Frame({Platform::kKeyLeft}); // turn away from the bat
    out.Listen(0.3); // the menu's click dies away
    const double quiet = out.Written();
    out.Listen(0.15);
    const double shot = out.Written();
    rig.input.held.insert(Platform::kKeySpace);
    rig.Frame({Platform::kKeySpace});
    rig.input.held.erase(Platform::kKeySpace);
    out.Listen(0.35);

    // The level's music fades up to the setting in game time.
    rig.app->SetValueInt("Music.Volume", 80);
    rig.Frames(20, 0.1f);
    out.Listen(0.1);
    const double ingameFrom = out.Written();
    out.Listen(0.3);
    const double ingameTo = out.Written();

    // The boss level: the old track fades out, the new one in. Effects are
    // muted so that the boss's laugh does not cover the fade. Game time runs
    // about five times as fast as the device here: a frame of 0.125 s for
    // each block of output.
    rig.realSound->SetVolume(0, 1);
    const double switched = out.Written();
    run->SkipLevel();
    EXPECT_TRUE(rig.app->Music().FadingOut());
    EXPECT_EQ(rig.app->Music().Next(), "boss");
    for (int i = 0; i < 28; ++i)
    {
        rig.Frame({}, 0.125f);
        out.Listen(0.02);
    }
    EXPECT_EQ(run->LevelNumber(), 2);
    EXPECT_EQ(rig.app->Music().Current(), "boss");
    EXPECT_FALSE(rig.app->Music().FadingIn());
    const double bossFrom = out.Written();
    out.Listen(0.3);
    const double bossTo = out.Written();
    rig.Stop();
    out.Read();

    EXPECT_LT(out.Peak(quiet, shot), 0.05) << "nothing plays before the shot";
    const double onset = out.Onset(quiet, 0.1);
    EXPECT_GE(onset, shot - 0.01) << "the shot is heard when it is fired";
    EXPECT_LT(onset, shot + 0.15) << "the shot is heard when it is fired";
    EXPECT_GT(out.Peak(shot, shot + 0.3), 0.5) << "the shot's effect at its level";

    const double ingame = out.Rms(ingameFrom, ingameTo);
    const double boss = out.Rms(bossFrom, bossTo);
    EXPECT_GT(ingame, 0.03) << "the level's music plays";
    EXPECT_GT(boss, 0.03) << "the boss music plays";
    // Between the two the music sinks well below both instead of jumping,
    // passing through middle levels on the way down and on the way up.
    double lowest = 1.0;
    double bottom = switched;
    for (double t = switched; t < bossFrom; t += 0.02)
        if (const double level = out.Rms(t, t + 0.02); level < lowest)
        {
            lowest = level;
            bottom = t;
        }
    EXPECT_LT(lowest, 0.25 * std::min(ingame, boss));
    const auto passesThroughTheMiddle = [&](double from, double to, double full) {
        for (double t = from; t < to; t += 0.02)
            if (const double level = out.Rms(t, t + 0.04); level > 0.2 * full && level < 0.7 * full)
                return true;
        return false;
    };
    EXPECT_TRUE(passesThroughTheMiddle(switched, bottom, ingame)) << "the level's music fades out";
    EXPECT_TRUE(passesThroughTheMiddle(bottom, bossFrom, boss)) << "the boss music fades in";
}

} // namespace
