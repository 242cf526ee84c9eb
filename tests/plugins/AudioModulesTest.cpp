// The sound and music modules as the application uses them (SoundSDL.so and
// MusicOgg.so from the program folder, through XSound and XMusic), playing
// for real through SDL's "disk" audio driver, which writes the mixed output
// to a file: the tests read back what a player would have heard. Under
// CI=true an audio device that cannot be opened fails the test; elsewhere
// the test is skipped with the reason.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "assets/XAssetLoader.h"
#include "devices/IAssetLoader.h"
#include "devices/ModuleSlot.h"
#include "devices/XAsset.h"
#include "devices/XMusic.h"
#include "devices/XSound.h"
#include "platform/module.h"
#include "plugins/AudioCommon/MusicPlayer.h"
#include "plugins/AudioCommon/SharedMixer.h"
#include "services/IService.h"
#include "support/LogCapture.h"
#include "support/RendererTestKit.h"

namespace
{

using namespace Zubo::Gamebase;
using Torvex::Asset::AssetSound;
using Torvex::Asset::XAssetLoader;
using Zubo::Gamebase::Audio::SharedMixer;

// Sample rate of the mixed output. Every conversion between seconds and samples below multiplies
// or divides by it.
constexpr int kRate = Audio::SharedMixer::kFrequency;

// True only when CI is set to exactly "true"; any other value, or none, counts as a local run.
bool OnCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Loads the named shared object as a module of T's kind and returns T's interface from its export,
// or null whenever loading does not report Loaded.
template <class T> T* LoadModule(const char* name)
{
    void* module = nullptr;
    void* exported = nullptr;
    if (LoadModuleOfKind(Platform::SharedObjectLoader(), name, T::kModuleKind, module, exported) !=
        eModuleLoad::Loaded)
        return nullptr;
    return T::FromModule(exported);
}

// A mono 16-bit WAV of a sine tone.
void WriteWav(const std::string& path, double seconds, double frequency, double amplitude, int rate = 22050)
{
    // The frame count is truncated, so 0.25 s at 22050 Hz gives 5512 frames and 11024 data bytes.
    // Each sample is the sine scaled by amplitude × 32767 and rounded.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Writes a 44-byte header. The RIFF size is 36 plus the data bytes (11060 for the beep). Then
    // comes a 16-byte PCM fmt chunk with one channel, a byte rate of rate × 2, a block align of 2
    // and 16 bits, and then the data chunk.
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(frames * 2));
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The mixed output: interleaved stereo 16-bit samples.
struct Output
{
    std::vector<std::int16_t> samples;

    static Output Read(const std::string& path)
    {
        Output o;
        const std::vector<char> bytes = TestSupport::FileBytes(path);
        // Dividing by two drops an odd trailing byte.
        o.samples.resize(bytes.size() / 2);
        std::memcpy(o.samples.data(), bytes.data(), o.samples.size() * 2);
        return o;
    }
    // Samples are interleaved stereo, so one second holds 2 × kRate values.
    double Seconds() const { return static_cast<double>(samples.size()) / (2.0 * kRate); }
    // The largest sample between two times (seconds), and the root mean square.
    int Peak(double from = 0.0, double to = 1e9) const
    {
        int peak = 0;
        // Index clamps both ends, so the default 1e9 reaches the end of the samples and an empty
        // or reversed range gives 0.
        for (std::size_t i = Index(from); i < Index(to); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }
    double Rms(double from, double to) const
    {
        double sum = 0.0;
        const std::size_t a = Index(from);
        const std::size_t b = Index(to);
        for (std::size_t i = a; i < b; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        // An empty window returns 0 instead of dividing by zero.
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
    std::size_t Index(double seconds) const
    {
        // Maps a time to an interleaved sample index, so 0.5 s becomes kRate. Negative times clamp
        // to 0 and times past the end clamp to the sample count.
        const double i = std::max(0.0, seconds) * 2.0 * kRate;
        return std::min(samples.size(), static_cast<std::size_t>(i));
    }
};

// What the output file holds now, in seconds of sound.
double WrittenSeconds(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Each stereo 16-bit frame takes four bytes, and a file not created yet reads as 0 s.
    // Comparing this value before and after an action shows how far the device had mixed when the
    // action happened.
    return error ? 0.0 : static_cast<double>(size) / (4.0 * kRate);
}

void Wait(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

// Starts a module on the disk audio device; without one the test fails
// under CI and is skipped elsewhere.
#define START_OR_END(module, ...)                                                                                   \
    do                                                                                                             \
    {                                                                                                              \
        if (!(module)->Initialize(__VA_ARGS__))                                                                    \
        {                                                                                                          \
            if (OnCi())                                                                                            \
                FAIL() << #module " cannot open the disk audio device";                                           \
            GTEST_SKIP() << #module " cannot open an audio device here";                                          \
        }                                                                                                          \
    } while (0)
// Sound starts with the environment and 16, music with the environment and null. Both expand to
// FAIL or GTEST_SKIP, which return from the calling function, so they only work directly inside a
// test body.
#define START_SOUND() START_OR_END(sound_, env_, 16)
#define START_MUSIC() START_OR_END(music_, env_, nullptr)

class AudioModulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any Initialize, so every audio device opened in the test uses the disk
        // driver.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        sound_ = LoadModule<XSound>("SoundSDL.so");
        music_ = LoadModule<XMusic>("MusicOgg.so");
        ASSERT_NE(sound_, nullptr) << "SoundSDL.so did not load from the program folder";
        ASSERT_NE(music_, nullptr) << "MusicOgg.so did not load from the program folder";
        // The modules live as long as the process and keep their volumes.
        sound_->SetVolume(100, 1);
        music_->SetVolume(100);
        // The empty name yields the scratch folder itself. It is passed as the base for the
        // project's relative File paths.
        const std::string folder = folder_.File("");
        WriteWav(folder_.File("beep.wav"), 0.25, 440.0, 0.5);
        WriteWav(folder_.File("long.wav"), 3.0, 220.0, 0.1);
        std::vector<char> wav = TestSupport::FileBytes(folder_.File("beep.wav"));
        std::vector<char> ogg = TestSupport::FileBytes(Fixture("tone-a.ogg"));
        // Thirty bytes end inside the 44-byte WAV header. The Ogg copy keeps only its first 200
        // bytes.
        WriteBytes(folder_.File("truncated.wav"), std::vector<char>(wav.begin(), wav.begin() + 30));
        WriteBytes(folder_.File("truncated.ogg"), std::vector<char>(ogg.begin(), ogg.begin() + 200));
        std::vector<char> noise(4096);
        // A linear congruential sequence from a fixed seed supplies the top byte of each state.
        // The two noise files therefore hold the same 4096 bytes on every run.
        std::uint32_t state = 12345;
        for (char& c : noise)
            c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
        WriteBytes(folder_.File("noise.wav"), noise);
        WriteBytes(folder_.File("noise.ogg"), noise);
        {
            // The stream's scope creates an empty file and closes it before it is resized.
            std::ofstream huge(folder_.File("huge.wav"), std::ios::binary);
        }
        // 17 << 20 is 17 MiB of zeros, made by extending the file rather than writing the bytes.
        std::filesystem::resize_file(folder_.File("huge.wav"), std::uintmax_t(17) << 20); // sparse
        std::filesystem::copy_file(Fixture("tone-a.ogg"), folder_.File("tone.ogg"));
        // Each S entry becomes a sound asset. Missing names a file that does not exist and NoFile
        // has no File attribute, so every broken case the tests play is declared here.
        ASSERT_TRUE(loader_.LoadProjectText(R"(<AssetProject><AssetGroup Type="Sound">
            <S Name="Beep" File="beep.wav"/>
            <S Name="Long" File="long.wav"/>
            <S Name="Tone" File="tone.ogg"/>
            <S Name="Missing" File="missing.wav"/>
            <S Name="TruncatedWav" File="truncated.wav"/>
            <S Name="TruncatedOgg" File="truncated.ogg"/>
            <S Name="NoiseWav" File="noise.wav"/>
            <S Name="NoiseOgg" File="noise.ogg"/>
            <S Name="Huge" File="huge.wav"/>
            <S Name="NoFile"/>
            </AssetGroup></AssetProject>)",
                                            folder));
        // Registers the loader so the modules, given env_, find sound assets through it. TearDown
        // removes it because each test builds its own loader.
        env_->SetService(Torvex::Asset::IAssetLoader::kServiceName, &loader_);
    }

    void TearDown() override
    {
        // Release runs even when the test already released the module or never started it; the
        // before-Initialize test checks that this is tolerated.
        if (sound_)
            sound_->Release();
        if (music_)
            music_->Release();
        env_->RemoveService(Torvex::Asset::IAssetLoader::kServiceName);
    }

    // CORVANTA_TEST_DATA names the test data folder; the audio fixtures sit in its audio
    // subfolder.
    static std::string Fixture(const char* name) { return std::string(CORVANTA_TEST_DATA) + "/audio/" + name; }

    // Points the disk driver at a new file for the next device.
    std::string NewOutput()
    {
        // Files are numbered out1.raw, out2.raw and so on, so each device a test opens writes its
        // own file. Call this before starting the device, because the disk driver reads the
        // variable when it opens.
        const std::string path = folder_.File("out" + std::to_string(++outputs_) + ".raw");
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        return path;
    }

    XSoundObject* Sound(const char* name)
    {
        // Null when the loader no longer holds the asset, which is the state the broken sounds
        // reach once the sound module lets go.
        Torvex::Asset::XAsset* asset = loader_.GetAssetData(AssetSound, name);
        return asset ? static_cast<XSoundObject*>(asset->Get("Sound")) : nullptr;
    }

    // Process-wide environment through which the modules find the loader service.
    Zubo::IEnvironment* env_ = Zubo::GetEnvironment();
    TestSupport::ScratchFolder folder_;
    XAssetLoader loader_;
    XSound* sound_ = nullptr;
    XMusic* music_ = nullptr;
    int outputs_ = 0;
};

// A 0.25 s tone of amplitude 0.5 at the effect volumes a player can set.
TEST_F(AudioModulesTest, SoundsComeOutAtTheirLevelScaledByTheVolume)
{
    struct Case
    {
        int volume;
        double level; // expected peak, as a share of full scale
    };
    // Volume 50 halves the 0.5 peak to 0.25. Volume 250 gives the same 0.5 as 100, and -7 the same
    // silence as 0, so out-of-range volumes are clamped.
    for (const Case c : {Case{100, 0.5}, Case{50, 0.25}, Case{0, 0.0}, Case{250, 0.5}, Case{-7, 0.0}})
    {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume);
        // Each case opens and releases its own device, so its file holds only that case's output,
        // and releasing closes the file before it is read.
        const std::string output = NewOutput();
        START_SOUND();
        sound_->SetVolume(c.volume, 1);
        sound_->Play(Sound("Beep"), 0);
        // 350 ms covers the 0.25 s tone plus device latency.
        Wait(350);
        sound_->Release();
        const Output o = Output::Read(output);
        // More than 0.2 s written shows the device really ran before the level is judged.
        ASSERT_GT(o.Seconds(), 0.2);
        EXPECT_NEAR(o.Peak() / 32767.0, c.level, 0.05);
    }
}

TEST_F(AudioModulesTest, BrokenOrMissingFilesGiveSilentSoundsWithOneLogLineEach)
{
    const std::string output = NewOutput();
    // Capture starts before Initialize, so lines logged while the module loads its sounds are
    // counted.
    TestSupport::LogCapture log;
    START_SOUND();
    const char* const broken[] = {"Missing", "TruncatedWav", "TruncatedOgg", "NoiseWav", "NoiseOgg", "Huge", "NoFile"};
    for (const char* name : broken)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(Sound(name), nullptr) << "every sound asset gets an object";
        int lines = 0;
        // The captured lines accumulate through the loop. The trailing space after the name stops
        // a name from matching a longer one that begins with it, and exactly one line is expected
        // per broken asset.
        for (const std::string& line : log.Lines())
            lines += line.find(std::string("sound ") + name + " ") != std::string::npos;
        EXPECT_EQ(lines, 1);
        sound_->Play(Sound(name), 0);
    }
    // A null object is accepted and plays nothing.
    sound_->Play(nullptr, 0);
    Wait(200);
    sound_->Release();
    // The broken sounds and the null play together must leave every written sample at 0.
    EXPECT_EQ(Output::Read(output).Peak(), 0);

    // The loader's slots are given back when the module lets go.
    for (const char* name : broken)
        EXPECT_EQ(loader_.GetAssetData(AssetSound, name), nullptr);
}

TEST_F(AudioModulesTest, OggEffectsPlayToo)
{
    const std::string output = NewOutput();
    START_SOUND();
    sound_->Play(Sound("Tone"), 0);
    Wait(300);
    sound_->Release();
    // The Ogg fixture peaks at about half scale, like the WAV beep.
    EXPECT_NEAR(Output::Read(output).Peak() / 32767.0, 0.5, 0.05);
}

TEST_F(AudioModulesTest, RapidShotsKeepPlayingUntilTheOldestMustMakeWay)
{
    NewOutput();
    START_SOUND();
    // Passing -1 only queries the channel count without changing it.
    const int channels = Mix_AllocateChannels(-1);
    EXPECT_GE(channels, 32) << "16 asked for, more given so rapid shots overlap";
    // One 3 s Long per channel leaves every channel busy for the rest of the test.
    for (int i = 0; i < channels; ++i)
        sound_->Play(Sound("Long"), 0);
    EXPECT_EQ(Mix_Playing(-1), channels);
    // Channel 1's chunk is recorded to show that the new shot replaces only channel 0. The count
    // of playing channels and channel 1 stay as they were.
    Mix_Chunk* const shot = Mix_GetChunk(1);
    sound_->Play(Sound("Beep"), 0);
    EXPECT_EQ(Mix_Playing(-1), channels);
    EXPECT_NE(Mix_GetChunk(0), shot) << "the first sound started made way";
    EXPECT_EQ(Mix_GetChunk(1), shot);
}

TEST_F(AudioModulesTest, EveryOperationIsSafeBeforeInitializeAndAfterRelease)
{
    // Round 0 makes every call before Initialize. Round 1 repeats them after the Initialize and
    // Release done at the end of round 0.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "before Initialize" : "after Release");
        sound_->SetVolume(50, 1);
        sound_->Play(nullptr, 0);
        // With no device open, Open and Play report false.
        EXPECT_FALSE(music_->Open(Fixture("tone-a.ogg").c_str()));
        EXPECT_FALSE(music_->Play(true));
        music_->SetVolume(200);
        sound_->Release();
        music_->Release();
        // In both rounds no module holds the shared mixer at this point.
        EXPECT_EQ(SharedMixer::Users(), 0);
        if (round == 0)
        {
            NewOutput();
            START_SOUND();
            START_MUSIC();
            XSoundObject* beep = Sound("Beep");
            sound_->Release();
            // beep came from the released device, and Play must leave it alone.
            sound_->Play(beep, 0); // an object of the released module is not touched
            music_->Release();
        }
    }
}

TEST_F(AudioModulesTest, MusicPlaysInLoopsFollowsTheVolumeAndNeedsAnOpenedFile)
{
    const std::string output = NewOutput();
    START_MUSIC();
    TestSupport::LogCapture log;
    EXPECT_FALSE(music_->Play(true)) << "nothing opened yet";
    EXPECT_FALSE(music_->Open("sounds/no-such-track.ogg"));
    EXPECT_TRUE(log.Contains("no-such-track.ogg"));
    // A file that is not Ogg fails to open and leaves nothing playable, so the next Play still
    // fails.
    EXPECT_FALSE(music_->Open(folder_.File("noise.ogg").c_str()));
    EXPECT_FALSE(music_->Play(true));

    music_->SetVolume(100);
    ASSERT_TRUE(music_->Open(Fixture("tone-a.ogg").c_str()));
    ASSERT_TRUE(music_->Play(true));
    Wait(800); // past the end of the 0.5 s track: it loops
    // Output length when the volume drops. quiet marks 300 ms later, after which every sample must
    // stay near zero.
    const double loud = WrittenSeconds(output);
    music_->SetVolume(0);
    Wait(300);
    const double quiet = WrittenSeconds(output);
    Wait(200);
    music_->Release();
    const Output o = Output::Read(output);
    // The window from 0.5 s to 0.1 s before the drop covers the track's second pass.
    EXPECT_NEAR(o.Peak(0.5, loud - 0.1) / 32767.0, 0.5, 0.05) << "the 0.5 s track loops at its level";
    EXPECT_LT(o.Peak(quiet, 1e9), 200) << "volume 0 is silence";
}

TEST_F(AudioModulesTest, SwitchingTracksFadesOutThenInWithoutStoppingTheGame)
{
    const std::string output = NewOutput();
    START_MUSIC();
    music_->SetVolume(100);
    ASSERT_TRUE(music_->Open(Fixture("tone-a.ogg").c_str()));
    ASSERT_TRUE(music_->Play(true));
    Wait(600);
    // Output position at the switch; every window measured below is relative to it.
    const double switched = WrittenSeconds(output);
    ASSERT_TRUE(music_->Open(Fixture("tone-b.ogg").c_str()));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(music_->Play(true));
    // Play returns within 50 ms, so the fade between tracks does not block the caller.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50)) << "Play does not wait";
    EXPECT_EQ(Audio::MusicPlayer::Instance().CurrentTrack(), Fixture("tone-b.ogg"));
    // Opening the track that plays keeps it going.
    ASSERT_TRUE(music_->Open(Fixture("tone-b.ogg").c_str()));
    ASSERT_TRUE(music_->Play(true));
    Wait(900);
    music_->Release();

    const Output o = Output::Read(output);
    // A sine's RMS is its peak over √2, so tone a's 0.5 peak gives 0.354, and 0.141 matches a peak
    // near 0.2 for tone b. Window b starts 0.65 s after the switch, past the fade.
    const double a = o.Rms(switched - 0.3, switched - 0.05);
    const double b = o.Rms(switched + 0.65, switched + 0.95);
    EXPECT_NEAR(a / 32767.0, 0.354, 0.04) << "the first track at its level";
    EXPECT_NEAR(b / 32767.0, 0.141, 0.03) << "then the second at its own";
    // In between the level sinks well below both instead of jumping.
    double lowest = 1e9;
    // Thirty 20 ms windows cover the first 0.6 s after the switch, and the quietest must fall
    // below half of tone b's level.
    for (double t = switched; t < switched + 0.6; t += 0.02)
        lowest = std::min(lowest, o.Rms(t, t + 0.02));
    EXPECT_LT(lowest, 0.5 * b);
}

// The game fades a track out through the volume, then switches: the old
// track must not come back as the volume rises again for the new one.
TEST_F(AudioModulesTest, ASwitchAtVolumeZeroStartsTheNewTrackAtOnce)
{
    const std::string output = NewOutput();
    START_MUSIC();
    music_->SetVolume(100);
    ASSERT_TRUE(music_->Open(Fixture("tone-a.ogg").c_str()));
    ASSERT_TRUE(music_->Play(true));
    Wait(300);
    music_->SetVolume(0);
    ASSERT_TRUE(music_->Open(Fixture("tone-b.ogg").c_str()));
    ASSERT_TRUE(music_->Play(true));
    EXPECT_EQ(Audio::MusicPlayer::Instance().CurrentTrack(), Fixture("tone-b.ogg"));
    music_->SetVolume(100);
    // Start of the new track, in output time.
    const double from = WrittenSeconds(output);
    // Measured in output written, as a busy machine may lag the device.
    for (int i = 0; i < 300 && WrittenSeconds(output) < from + 0.45; ++i)
        Wait(10);
    // The wait ends once 0.45 s of output has been written, or after 300 rounds of 10 ms,
    // whichever comes first.
    const double to = WrittenSeconds(output);
    music_->Release();

    const Output o = Output::Read(output);
    // Past the block that may have been mixed before the switch; a fade-out
    // of tone a would still be above 0.35 here.
    EXPECT_LT(o.Peak(from + 0.05, to) / 32767.0, 0.3) << "tone a (peak 0.5) is gone";
    // The last 0.15 s must carry tone b at its RMS of 0.141.
    EXPECT_NEAR(o.Rms(to - 0.15, to) / 32767.0, 0.141, 0.03) << "tone b plays at its level";
}

TEST_F(AudioModulesTest, SoundAndMusicShareOneDeviceWhicheverGoesFirst)
{
    // Both release orders run, each with a fresh output file.
    for (const bool soundFirst : {true, false})
    {
        SCOPED_TRACE(soundFirst ? "sound released first" : "music released first");
        NewOutput();
        START_SOUND();
        START_MUSIC();
        // Users counts the modules holding the shared mixer, and both are started here.
        EXPECT_EQ(SharedMixer::Users(), 2);
        ASSERT_TRUE(music_->Open(Fixture("tone-a.ogg").c_str()));
        ASSERT_TRUE(music_->Play(true));
        if (soundFirst)
        {
            sound_->Release();
            EXPECT_EQ(SharedMixer::Users(), 1);
            EXPECT_TRUE(Mix_PlayingMusic()) << "the music goes on";
            music_->Release();
        }
        else
        {
            music_->Release();
            EXPECT_EQ(SharedMixer::Users(), 1);
            sound_->Play(Sound("Beep"), 0);
            EXPECT_EQ(Mix_Playing(-1), 1) << "the sounds go on";
            sound_->Release();
        }
        EXPECT_EQ(SharedMixer::Users(), 0);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // Mix_QuerySpec returns 0 when no audio device is open, so after the last user leaves, the
        // device is closed.
        EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device is closed";
    }
}

} // namespace
