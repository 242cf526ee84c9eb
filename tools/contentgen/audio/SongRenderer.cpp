/*
 * Renders a parsed Song to interleaved stereo float samples with FluidSynth and a General MIDI
 * SoundFont. Parts get MIDI channels and mixer controllers, and notes become note-on and note-off
 * events at sample frames, sorted by frame. The synth renders up to each event, then for a fixed
 * tail. The tail is folded onto the start so the output can loop without a gap.
 */
#include "tools/contentgen/audio/SongRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>

#include <fluidsynth.h>

#include "base/Log.h"
#include "tools/contentgen/audio/Song.h"

namespace Contentgen::Audio
{

namespace
{

constexpr double kTailSeconds = 5.0; // reverb and release after the last bar
// Channel 9 counted from 0 is the General MIDI percussion channel.
constexpr int kDrumChannel = 9;

// Lets unique_ptr free the FluidSynth objects on every early return.
struct SettingsDeleter
{
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter
{
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

struct Event
{
    std::size_t frame;
    int order; // note-offs before note-ons at the same frame
    int channel;
    int key;
    int velocity;
};

// Installed for every log level; only error and panic messages are passed on, and the rest are
// dropped.
void QuietLog(int level, const char* message, void*)
{
    if (level <= FLUID_ERR)
        Zubo::LogError("SongRenderer %s", message);
}

// Requires a regular file, so a directory path also fails.
bool FileExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

const char* DefaultSoundFont()
{
    return "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

bool RenderSong(const Song& song, const std::string& soundFont, int sampleRate, std::vector<float>& stereo,
                std::string& error)
{
    if (!FileExists(soundFont))
    {
        error = "General MIDI SoundFont " + soundFont +
                " is missing: install the Debian package timgm6mb-soundfont (bash scripts/deps.sh)";
        return false;
    }
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, QuietLog, nullptr);

    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    if (!settings)
    {
        error = "synthesiser settings could not be made";
        return false;
    }
    fluid_settings_t* s = settings.get();
    fluid_settings_setnum(s, "synth.sample-rate", sampleRate);
    fluid_settings_setint(s, "synth.polyphony", 256);
    fluid_settings_setint(s, "synth.cpu-cores", 1);
    fluid_settings_setint(s, "synth.threadsafe-api", 0);
    fluid_settings_setint(s, "synth.reverb.active", 1);
    fluid_settings_setint(s, "synth.chorus.active", 1);
    fluid_settings_setnum(s, "synth.reverb.room-size", song.reverbRoom);
    fluid_settings_setnum(s, "synth.reverb.level", song.reverbLevel);
    fluid_settings_setnum(s, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(s, "synth.reverb.width", 0.8);
    fluid_settings_setnum(s, "synth.gain", 0.3);
    // Declared after settings, so it is destroyed first, and the settings outlive the synth.
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(s));
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
    {
        error = "SoundFont " + soundFont + " could not be loaded";
        return false;
    }
    fluid_synth_t* fs = synth.get();

    // Melodic parts take the channels in order, skipping the percussion channel.
    std::vector<int> channels(song.parts.size());
    // With drums on 9, melodic parts take 0 to 8 and then 10 upward; at most 15 parts keep them
    // within 0 to 15.
    int next = 0;
    for (std::size_t i = 0; i < song.parts.size(); ++i)
    {
        const SongPart& p = song.parts[i];
        if (p.drums)
            channels[i] = kDrumChannel;
        else
        {
            if (next == kDrumChannel)
                ++next;
            channels[i] = next++;
        }
        const int ch = channels[i];
        fluid_synth_program_change(fs, ch, p.program);
        // Controllers 7, 10, 91 and 93 are volume, pan, reverb send and chorus send.
        fluid_synth_cc(fs, ch, 7, p.volume);
        fluid_synth_cc(fs, ch, 10, p.pan);
        fluid_synth_cc(fs, ch, 91, p.reverb);
        fluid_synth_cc(fs, ch, 93, p.chorus);
    }

    const double framesPerBar = song.SecondsPerBar() * sampleRate;
    // At 4/4, 120 bpm and 44100 Hz, 2 bars last 4 s, which is 176400 loop frames.
    const auto loopFrames = static_cast<std::size_t>(std::lround(song.bars * framesPerBar));
    const auto tailFrames = static_cast<std::size_t>(kTailSeconds * sampleRate);
    auto frameOf = [&](double bars) { return static_cast<std::size_t>(std::lround(bars * framesPerBar)); };

    std::vector<Event> events;
    events.reserve(song.notes.size() * 2);
    for (const SongNote& n : song.notes)
    {
        const int ch = channels[static_cast<std::size_t>(n.part)];
        const std::size_t on = frameOf(n.start);
        // Nothing sounds past the loop's end: the loop starts again there.
        const std::size_t off = std::min(frameOf(n.start + n.length), loopFrames);
        // Notes that start at or after the loop's end, or that round to zero length, are dropped.
        if (off <= on)
            continue;
        events.push_back({on, 1, ch, n.key, n.velocity});
        events.push_back({off, 0, ch, n.key, 0});
    }
    // At a shared frame note-offs come first, so a key struck again just as its previous note ends
    // is not cut off by that note-off.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });

    std::vector<float> left(loopFrames + tailFrames), right(loopFrames + tailFrames);
    std::size_t done = 0;
    // Advances synthesis to the given frame in blocks of at most 4096 frames, writing left and
    // right into separate buffers from offset done.
    auto renderTo = [&](std::size_t frame) {
        while (done < frame)
        {
            const int n = static_cast<int>(std::min<std::size_t>(frame - done, 4096));
            fluid_synth_write_float(fs, n, left.data(), static_cast<int>(done), 1, right.data(), static_cast<int>(done), 1);
            done += static_cast<std::size_t>(n);
        }
    };
    for (const Event& e : events)
    {
        renderTo(e.frame);
        if (e.order == 0)
            fluid_synth_noteoff(fs, e.channel, e.key);
        else
            fluid_synth_noteon(fs, e.channel, e.key, e.velocity);
    }
    // Renders the tail after the last event so releases and reverb can die away.
    renderTo(left.size());

    // Fold everything after the loop's end back onto its start.
    stereo.assign(loopFrames * 2, 0.0f);
    // i % loopFrames wraps the tail onto the loop's start, more than once when the loop is shorter
    // than the tail. With 176400 loop frames, frame 396899 adds onto frame 44099; stereo
    // alternates left and right.
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const std::size_t at = i % loopFrames;
        stereo[2 * at] += left[i];
        stereo[2 * at + 1] += right[i];
    }
    return true;
}

} // namespace Contentgen::Audio
