// The audio content build end to end: the repository's own effects and
// tracks, rebuilding only what changed, identical bytes from identical
// sources, and clear failures for bad sources or a missing SoundFont.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "contentgen/audio/AudioFiles.h"
#include "tools/contentgen/audio/AudioContent.h"
#include "tools/contentgen/audio/Loudness.h"

namespace fs = std::filesystem;
using namespace Contentgen::Audio;
using AudioTest::Decoded;

namespace
{

// Every effect the game plays by name.
const char* const kEffects[] = {"Player.Jump", "Player.Fire", "Spring.Jump", "Boss.Hit",   "Boss.Laugh",
                                "Pop",         "HitWall",     "Flash.Pop",   "Collect",    "Button",
                                "Bubble.Trap", "Diamond",     "Player.Die",  "Level.Won"};

// A music output the build must produce, with the shortest decoded length in seconds the test
// accepts for it.
struct Track
{
    const char* name;
    double minSeconds;
};
// Both tracks must also stay at or under 120 s, checked in TracksLoopWithoutAClickAtTheirLoudness.
const Track kTracks[] = {{"ingame", 60.0}, {"boss", 40.0}};

// Appending the process id keeps runs of the test binary from sharing a folder, and remove_all
// first makes sure no outputs left from an earlier run can count as up to date.
fs::path FreshDir(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("corvanta_audio_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Creates the parent folders first, so a source can be written straight into sounds/ or music/;
// binary mode keeps the newlines exactly as given.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The repository's content, built once for all tests that inspect it.
class RepositoryAudio : public ::testing::Test
{
protected:
    // The build's result is stored in ok_ and error_ rather than asserted, because a failure here
    // cannot stop the tests itself; SetUp reports it in every test instead.
    static void SetUpTestSuite()
    {
        out_ = FreshDir("repo");
        const auto start = std::chrono::steady_clock::now();
        AudioBuildStats stats;
        ok_ = BuildAudioContent(CORVANTA_CONTENT_DIR, out_.string(), {}, &stats, error_);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("audio content build from clean: %.2f s\n", seconds);
        for (const std::string& note : stats.notes)
            std::printf("  %s\n", note.c_str());
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(out_);
    }
    // Each test fails with the build's error message before it reads any output of a build that
    // failed.
    void SetUp() override { ASSERT_TRUE(ok_) << error_; }

    // Effects and tracks both land in the sounds folder of the output, as .wav and .ogg.
    static std::string Sound(const std::string& file) { return (out_ / "sounds" / file).string(); }

    static inline fs::path out_;
    static inline bool ok_ = false;
    static inline std::string error_;
};

} // namespace

TEST_F(RepositoryAudio, EveryEffectIsShortLoudAndClickFree)
{
    for (const char* name : kEffects)
    {
        Decoded d;
        ASSERT_TRUE(AudioTest::DecodeWav(Sound(std::string(name) + ".wav"), d)) << name;
        EXPECT_EQ(d.channels, 1) << name;
        EXPECT_EQ(d.rate, 44100) << name;
        EXPECT_GE(d.Seconds(), 0.05) << name;
        EXPECT_LE(d.Seconds(), 2.0) << name;
        EXPECT_NEAR(AudioTest::PeakDb(d.samples), -1.0, 0.1) << name;
        EXPECT_LT(std::abs(d.samples.front()), 0.002f) << name;
        EXPECT_LT(std::abs(d.samples.back()), 0.01f) << name;
    }
}

// Each track must be a stereo 44.1 kHz Ogg with its peak below -0.5 dBFS and an integrated
// loudness of -16 within 0.5.
TEST_F(RepositoryAudio, TracksLoopWithoutAClickAtTheirLoudness)
{
    for (const Track& t : kTracks)
    {
        Decoded d;
        ASSERT_TRUE(AudioTest::DecodeOgg(Sound(std::string(t.name) + ".ogg"), d)) << t.name;
        EXPECT_EQ(d.channels, 2) << t.name;
        EXPECT_EQ(d.rate, 44100) << t.name;
        EXPECT_GE(d.Seconds(), t.minSeconds) << t.name;
        EXPECT_LE(d.Seconds(), 120.0) << t.name;
        EXPECT_LT(AudioTest::PeakDb(d.samples), -0.5) << t.name;
        EXPECT_NEAR(IntegratedLoudness(d.samples, 2, d.rate, true), -16.0, 0.5) << t.name;

        // The jump from the last frame to the first is no larger than the steps
        // the music itself takes in the 50 ms on either side of the seam.
        const std::size_t window = static_cast<std::size_t>(d.rate / 20);
        // At 44100 Hz the window is 44100 / 20 = 2205 frames. The reference is the largest step
        // inside the first 2205 frames or inside the last 2205 frames.
        const double normal = std::max(AudioTest::LargestStep(d, 0, window),
                                       AudioTest::LargestStep(d, d.Frames() - window, d.Frames()));
        // Without this, a silent seam would pass the next check trivially, since 0 is no larger
        // than 0.
        EXPECT_GT(normal, 0.0) << t.name << " is silent at its seam";
        EXPECT_LE(AudioTest::SeamStep(d), normal) << t.name;
    }
}

// Three sources go in: two effects and one song; notes.txt is not an .sfx source, and built being
// 3 shows it was skipped. Two clean builds into separate folders must give byte-identical files.
// The song in music/t.txt comes out as sounds/t.ogg.
TEST(AudioContent, RebuildsOnlyWhatChangedAndRepeatsItsBytes)
{
    const fs::path content = FreshDir("src");
    WriteText(content / "sounds" / "A.sfx", "wave square\npitch 600\n");
    WriteText(content / "sounds" / "B.sfx", "wave noise\ndecay 0.2\n");
    // The section has two bars, the drums' second bar being '%', and play S S repeats it to four
    // bars.
    WriteText(content / "music" / "t.txt", "tempo 240\npart p program 0 grid 4\npart d drums grid 4\n"
                                           "section S\np | c4 e4 g4 c5 | e5 - - . |\nd | k h s h | % |\nplay S S\n");
    WriteText(content / "sounds" / "notes.txt", "not an effect: ignored\n");
    const fs::path one = FreshDir("one"), two = FreshDir("two");
    std::string error;
    AudioBuildStats first, second;
    ASSERT_TRUE(BuildAudioContent(content.string(), one.string(), {}, &first, error)) << error;
    ASSERT_TRUE(BuildAudioContent(content.string(), two.string(), {}, &second, error)) << error;
    EXPECT_EQ(first.built, 3);
    for (const char* file : {"A.wav", "B.wav", "t.ogg"})
    {
        const std::string bytes = AudioTest::ReadBytes((one / "sounds" / file).string());
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, AudioTest::ReadBytes((two / "sounds" / file).string())) << file;
    }
    Decoded d;
    ASSERT_TRUE(AudioTest::DecodeOgg((one / "sounds" / "t.ogg").string(), d));
    EXPECT_EQ(d.Frames(), 44100u * 4); // two bars played twice, a second each at 240 bpm

    // A rebuild into the same folder with nothing changed writes nothing: all three outputs count
    // as up to date.
    AudioBuildStats again;
    ASSERT_TRUE(BuildAudioContent(content.string(), one.string(), {}, &again, error)) << error;
    EXPECT_EQ(again.built, 0);
    EXPECT_EQ(again.upToDate, 3);

    // A changed source and a deleted output are made again; the rest stays.
    WriteText(content / "sounds" / "A.sfx", "wave square\npitch 700\n");
    // t.ogg is deleted while its source stays the same, so it must be rebuilt from its missing
    // output alone. A.sfx is rebuilt for its changed source, and B stays: 2 built, 1 up to date.
    fs::remove(one / "sounds" / "t.ogg");
    AudioBuildStats changed;
    ASSERT_TRUE(BuildAudioContent(content.string(), one.string(), {}, &changed, error)) << error;
    EXPECT_EQ(changed.built, 2);
    EXPECT_EQ(changed.upToDate, 1);
    // A.wav in one now differs from its copy in two, built from pitch 600, which shows the rebuild
    // really used the new source.
    EXPECT_NE(AudioTest::ReadBytes((one / "sounds" / "A.wav").string()),
              AudioTest::ReadBytes((two / "sounds" / "A.wav").string()));
    for (const fs::path& dir : {content, one, two})
        fs::remove_all(dir);
}

// Errors must name the file and line. A failed effect leaves no output behind. These calls use the
// overload without options or stats.
TEST(AudioContent, FailsClearlyOnBadSourcesAndAMissingSoundFont)
{
    const fs::path content = FreshDir("bad"), out = FreshDir("badout");
    std::string error;
    WriteText(content / "sounds" / "Bad.sfx", "wave square\npitch lots\n");
    EXPECT_FALSE(BuildAudioContent(content.string(), out.string(), error));
    EXPECT_NE(error.find("Bad.sfx: line 2: pitch needs one number"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out / "sounds" / "Bad.wav"));

    // Bad.sfx is removed so that the next failure can only come from the song.
    fs::remove(content / "sounds" / "Bad.sfx");
    WriteText(content / "music" / "bad.txt", "tempo 120\nsection S\nx | c4 |\nplay S\n");
    EXPECT_FALSE(BuildAudioContent(content.string(), out.string(), error));
    EXPECT_NE(error.find("bad.txt: line 3: unknown key or part 'x'"), std::string::npos) << error;

    // The song is now valid, so the only failure left is the SoundFont path. The message must name
    // the timgm6mb-soundfont package.
    WriteText(content / "music" / "bad.txt", "part p program 0 grid 1\nsection S\np | c4 |\nplay S\n");
    AudioBuildOptions options;
    options.soundFont = (content / "missing.sf2").string();
    EXPECT_FALSE(BuildAudioContent(content.string(), out.string(), options, nullptr, error));
    EXPECT_NE(error.find("timgm6mb-soundfont"), std::string::npos) << error;

    // A content folder that does not exist is refused with a message saying so.
    EXPECT_FALSE(BuildAudioContent((content / "nowhere").string(), out.string(), error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    for (const fs::path& dir : {content, out})
        fs::remove_all(dir);
}
