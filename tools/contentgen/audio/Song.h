#pragma once
// A piece of music as read from its text source: tempo, metre, the parts with
// their General MIDI instruments and mixer settings, and every note placed on
// a timeline of bars. The whole piece is one loop.
#include <string>
#include <string_view>
#include <vector>

namespace Contentgen::Audio
{

struct SongPart
{
    std::string name;
    bool drums = false;  // plays on the percussion channel; program selects the kit
    int program = 0;     // General MIDI program 0..127
    int volume = 100;    // channel volume 0..127
    int pan = 64;        // 0 left .. 127 right
    int reverb = 40;     // reverb send 0..127
    int chorus = 0;      // chorus send 0..127
    int velocity = 90;   // base note velocity 1..127
    int grid = 8;        // steps per bar
};

struct SongNote
{
    int part = 0;        // index into Song::parts
    double start = 0;    // in bars from the start of the loop
    double length = 0;   // in bars
    int key = 60;        // MIDI key, 60 is c4
    int velocity = 90;
};

struct Song
{
    std::string title;
    double tempo = 120;  // beats per minute
    int beatsPerBar = 4;
    int beatUnit = 4;
    double reverbRoom = 0.5; // 0..1
    double reverbLevel = 0.6; // 0..1
    int bars = 0;        // length of the loop
    std::vector<SongPart> parts;
    std::vector<SongNote> notes;

    double SecondsPerBar() const { return beatsPerBar * (4.0 / beatUnit) * 60.0 / tempo; }
    double Seconds() const { return bars * SecondsPerBar(); }
};

// Bounds on what a source may ask for.
inline constexpr std::size_t kMaxSongBytes = 256 * 1024;
inline constexpr double kMaxSongSeconds = 600.0;
inline constexpr std::size_t kMaxSongParts = 15;
inline constexpr std::size_t kMaxSongNotes = 200000;

// Reads a song source. On failure returns false with a message naming the
// line, and logs it.
bool ParseSong(std::string_view text, Song& song, std::string& error);

} // namespace Contentgen::Audio
