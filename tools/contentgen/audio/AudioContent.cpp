/*
 * Builds the game's sound files from text sources: each .sfx in content/sounds becomes a mono WAV
 * and each .txt in content/music a mastered stereo Ogg, all written into the output's sounds
 * folder. Each output gets a .stamp file holding a hash of what it was made from, and a source is
 * skipped while its output exists and the stamp matches. Sources are handled in sorted order and
 * the first failure stops the run with its message in error. The SoundFont is only looked up when
 * there is music, and its contents go into every music hash.
 */
#include "tools/contentgen/audio/AudioContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "tools/contentgen/audio/LoopMaster.h"
#include "tools/contentgen/audio/OggEncoder.h"
#include "tools/contentgen/audio/SfxParams.h"
#include "tools/contentgen/audio/SfxSynth.h"
#include "tools/contentgen/audio/Song.h"
#include "tools/contentgen/audio/SongRenderer.h"
#include "tools/contentgen/audio/WavFile.h"

namespace fs = std::filesystem;

namespace Contentgen::Audio
{

namespace
{

// Changes whenever the same sources would give different files.
constexpr const char* kToolVersion = "corvanta-audio 1";
constexpr double kTargetLufs = -16.0;
constexpr double kCeilingDb = -1.5; // leaves room for the codec's overshoot under -1 dBFS
constexpr float kOggQuality = 0.5f;

class Hash
{
public:
    // Each byte is XORed into the value, which is then multiplied by a fixed 64-bit constant, so
    // the same bytes in the same order always give the same value.
    void Add(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
        {
            value_ ^= p[i];
            value_ *= 0x100000001B3ull;
        }
    }
    // The terminating zero is hashed too, so consecutive strings cannot shift into each other:
    // "ab" then "c" differs from "a" then "bc".
    void Add(const std::string& s) { Add(s.data(), s.size() + 1); }
    std::string Hex() const
    {
        // 16 hex digits plus the terminating zero.
        char buffer[17];
        std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value_));
        return buffer;
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Reads at most limit + 1 bytes, so an oversized file is seen as such without
// reading it all.
bool ReadFile(const fs::path& path, std::size_t limit, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // After the read, size is the number of bytes actually read, so a size above limit means the
    // file is larger.
    out.assign(limit + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

bool HashFile(const fs::path& path, Hash& hash)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> buffer(1 << 16);
    // The last read is short and ends the loop, but its gcount bytes are still hashed first.
    while (in)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        hash.Add(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return !in.bad();
}

// Writes beside the target and renames, so a stopped build never leaves half a file.
bool WriteFile(const fs::path& path, const std::string& bytes, std::string& error)
{
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // flush also fails when the file could not be opened, since the stream is already failed
        // then.
        if (!out.flush())
        {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec)
    {
        error = "cannot rename " + temp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool UpToDate(const fs::path& output, const std::string& stamp)
{
    std::string old;
    std::error_code ec;
    // The output is written before its stamp, so a build stopped between the two leaves an old or
    // missing stamp and the source is rebuilt. A stamp is 16 hex digits and a newline, well under
    // the 64-byte read.
    return fs::is_regular_file(output, ec) && ReadFile(output.string() + ".stamp", 64, old) && old == stamp + "\n";
}

std::vector<fs::path> SourcesIn(const fs::path& dir, const std::string& extension)
{
    std::vector<fs::path> found;
    std::error_code ec;
    // A missing folder or an iteration error ends the listing quietly, giving fewer or no sources.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == extension && it->is_regular_file(ec))
            found.push_back(it->path());
    // Sorted so each build handles sources, and stops at failures, in the same order.
    std::sort(found.begin(), found.end());
    return found;
}

std::string ResolveSoundFont(const AudioBuildOptions& options)
{
    // The option comes first, then a non-empty environment variable, then the default.
    if (!options.soundFont.empty())
        return options.soundFont;
    if (const char* env = std::getenv("CORVANTA_SOUNDFONT"); env && *env)
        return env;
    return DefaultSoundFont();
}

bool BuildEffect(const fs::path& source, const std::string& text, const fs::path& output, std::string& error)
{
    SfxParams params;
    if (!ParseSfx(text, params, error))
    {
        error = source.string() + ": " + error;
        return false;
    }
    const std::vector<float> samples = RenderSfx(params, kSfxSampleRate);
    return WriteFile(output, EncodeWav16(ToPcm16(samples), kSfxSampleRate, 1), error);
}

bool BuildTrack(const fs::path& source, const std::string& text, const std::string& soundFont, const fs::path& output,
                std::string& note, std::string& error)
{
    Song song;
    if (!ParseSong(text, song, error))
    {
        error = source.string() + ": " + error;
        return false;
    }
    std::vector<float> stereo;
    if (!RenderSong(song, soundFont, kMusicSampleRate, stereo, error))
    {
        error = source.string() + ": " + error;
        return false;
    }
    const MasterResult master = MasterLoop(stereo, kMusicSampleRate, kTargetLufs, kCeilingDb);

    OggSettings settings;
    settings.sampleRate = kMusicSampleRate;
    settings.quality = kOggQuality;
    // The Ogg stream serial comes from the file's stem, so it is the same on every build of that
    // track.
    Hash serial;
    serial.Add(source.stem().string());
    settings.serial = static_cast<std::uint32_t>(serial.Value());
    if (!song.title.empty())
        settings.tags.emplace_back("TITLE", song.title);
    settings.tags.emplace_back("ARTIST", "Corvanta");
    std::string bytes;
    if (!EncodeOgg(stereo, settings, bytes, error))
    {
        error = source.string() + ": " + error;
        return false;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "%s: %.1f s loop (%d bars at %g bpm), %.1f LUFS (rendered %.1f), peak %.1f dBFS, limiter %.1f dB",
                  output.filename().c_str(), song.Seconds(), song.bars, song.tempo, master.loudness,
                  master.loudnessBefore, master.peakDb, master.limitedDb);
    // Run keeps the note only when this write and the stamp write both succeed.
    note = buffer;
    return WriteFile(output, bytes, error);
}

bool Run(const std::string& contentDir, const std::string& outDir, const AudioBuildOptions& options,
         AudioBuildStats& stats, std::string& error)
{
    const fs::path content(contentDir);
    const fs::path sounds = fs::path(outDir) / "sounds";
    std::error_code ec;
    if (!fs::is_directory(content, ec))
    {
        error = "content folder " + contentDir + " does not exist";
        return false;
    }
    fs::create_directories(sounds, ec);
    if (ec)
    {
        error = "cannot create " + sounds.string() + ": " + ec.message();
        return false;
    }

    for (const fs::path& source : SourcesIn(content / "sounds", ".sfx"))
    {
        std::string text;
        if (!ReadFile(source, kMaxSfxBytes, text))
        {
            error = "cannot read " + source.string();
            return false;
        }
        Hash hash;
        hash.Add(kToolVersion);
        hash.Add(text);
        // The effect hash covers the tool version and the source text.
        const fs::path output = sounds / (source.stem().string() + ".wav");
        if (UpToDate(output, hash.Hex()))
        {
            ++stats.upToDate;
            continue;
        }
        // The stamp is written only after the output, for the reason given at UpToDate.
        if (!BuildEffect(source, text, output, error) || !WriteFile(output.string() + ".stamp", hash.Hex() + "\n", error))
            return false;
        ++stats.built;
    }

    const std::vector<fs::path> tracks = SourcesIn(content / "music", ".txt");
    // Without music tracks the SoundFont is neither needed nor checked.
    if (tracks.empty())
        return true;
    const std::string soundFont = ResolveSoundFont(options);
    Hash fontHash;
    if (!HashFile(soundFont, fontHash))
    {
        error = "General MIDI SoundFont " + soundFont +
                " is missing: install the Debian package timgm6mb-soundfont (bash scripts/deps.sh)";
        return false;
    }
    for (const fs::path& source : tracks)
    {
        std::string text;
        if (!ReadFile(source, kMaxSongBytes, text))
        {
            error = "cannot read " + source.string();
            return false;
        }
        Hash hash;
        hash.Add(kToolVersion);
        // The SoundFont's hash is included, so changing the font rebuilds every track.
        hash.Add(fontHash.Hex());
        hash.Add(text);
        const fs::path output = sounds / (source.stem().string() + ".ogg");
        if (UpToDate(output, hash.Hex()))
        {
            ++stats.upToDate;
            continue;
        }
        std::string note;
        if (!BuildTrack(source, text, soundFont, output, note, error) ||
            !WriteFile(output.string() + ".stamp", hash.Hex() + "\n", error))
            return false;
        stats.notes.push_back(note);
        ++stats.built;
    }
    return true;
}

} // namespace

bool BuildAudioContent(const std::string& contentDir, const std::string& outDir, const AudioBuildOptions& options,
                       AudioBuildStats* stats, std::string& error)
{
    AudioBuildStats local;
    // stats is optional; without it the counts go to a local and are dropped. Counts made before a
    // failure stay in stats.
    const bool ok = Run(contentDir, outDir, options, stats ? *stats : local, error);
    if (!ok)
        Zubo::LogError("BuildAudioContent %s", error.c_str());
    return ok;
}

} // namespace Contentgen::Audio

bool BuildAudioContent(const std::string& contentDir, const std::string& outDir, std::string& error)
{
    // Uses default options and keeps no counts.
    return Contentgen::Audio::BuildAudioContent(contentDir, outDir, {}, nullptr, error);
}
