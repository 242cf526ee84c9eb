#pragma once
// Parameters of one synthesised sound effect, read from a small text file of
// "key value" lines. An effect is one to four voices mixed together; each
// voice is an oscillator with an envelope, a pitch slide, vibrato, an
// optional arpeggio, a noise mix and two filters.
#include <string>
#include <string_view>
#include <vector>

namespace Contentgen::Audio
{

enum class Wave
{
    Square,
    Saw,
    Sine,
    Triangle,
    Noise
};

enum class Slide
{
    Linear,  // straight line in Hz
    Exp,     // straight line in pitch (even musical glide)
    EaseIn,  // slow start, fast finish (in pitch)
    EaseOut, // fast start, settles on the end pitch
};

struct SfxVoice
{
    Wave wave = Wave::Square;
    double delay = 0.0;   // seconds after the effect starts
    double attack = 0.005;
    double sustain = 0.05;
    double decay = 0.1;
    double pitch = 440.0; // Hz at the start
    double pitchEnd = -1; // Hz at the end of the slide; negative: same as pitch
    Slide slide = Slide::Exp;
    double slideTime = 0; // seconds; 0: the whole voice
    double vibratoDepth = 0; // semitones
    double vibratoRate = 0;  // Hz
    double duty = 0.5;       // square waves: fraction of the period high
    double dutySweep = 0;    // change of duty per second
    double noise = 0;        // 0 pure tone ... 1 pure white noise
    double lowpass = 0;      // Hz, 0 off
    double lowpassEnd = -1;  // Hz at the end; negative: same as lowpass
    double resonance = 0.707;
    double highpass = 0;     // Hz, 0 off
    std::vector<int> arpeggio; // semitone offsets stepped through in turn
    double arpeggioStep = 0.05;
    double gate = 1.0;       // fraction of each arpeggio step that sounds
    double volume = 1.0;     // level of this voice in the mix
    unsigned seed = 1;       // noise generator seed

    double Length() const { return delay + attack + sustain + decay; }
};

struct SfxParams
{
    std::vector<SfxVoice> voices;

    double Length() const;
};

// Limits that keep a hostile file from asking for huge work.
inline constexpr double kMaxEffectSeconds = 2.0;
inline constexpr std::size_t kMaxVoices = 4;
inline constexpr std::size_t kMaxArpeggioSteps = 16;
inline constexpr std::size_t kMaxSfxBytes = 64 * 1024;

// Reads an effect description. On failure returns false with a message
// naming the line, and logs it; params is then unspecified.
bool ParseSfx(std::string_view text, SfxParams& params, std::string& error);

} // namespace Contentgen::Audio
