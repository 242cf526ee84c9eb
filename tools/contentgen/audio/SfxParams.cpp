/*
 * Parses an effect description line by line into SfxParams, then checks the result as a whole.
 * Each line is split into words: the word voice opens a new voice, and any other first word is a
 * key applied to the newest voice by ApplyKey, which finds numeric keys in a table and handles the
 * rest by name. A voice exists before the first line, so keys above any voice line set the first
 * voice. Keys already set are tracked per voice so a repeat is rejected, and parsing stops at the
 * first bad line, with the message logged through Fail.
 */
#include "tools/contentgen/audio/SfxParams.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "tools/contentgen/audio/TextScan.h"

namespace Contentgen::Audio
{

namespace
{

// One table entry: the pointer to member lets a single loop range-check and store any double field
// of SfxVoice.
struct NumberKey
{
    const char* name;
    double SfxVoice::*field;
    double low;
    double high;
};

// Every numeric key with the range it accepts.
constexpr NumberKey kNumberKeys[] = {
    {"delay", &SfxVoice::delay, 0.0, 1.5},
    {"attack", &SfxVoice::attack, 0.0, 1.0},
    {"sustain", &SfxVoice::sustain, 0.0, 2.0},
    {"decay", &SfxVoice::decay, 0.0, 2.0},
    {"pitch", &SfxVoice::pitch, 20.0, 12000.0},
    {"pitch_end", &SfxVoice::pitchEnd, 20.0, 12000.0},
    {"slide_time", &SfxVoice::slideTime, 0.001, 2.0},
    {"vibrato_depth", &SfxVoice::vibratoDepth, 0.0, 12.0},
    {"vibrato_rate", &SfxVoice::vibratoRate, 0.0, 50.0},
    {"duty", &SfxVoice::duty, 0.05, 0.95},
    {"duty_sweep", &SfxVoice::dutySweep, -2.0, 2.0},
    {"noise", &SfxVoice::noise, 0.0, 1.0},
    {"lowpass", &SfxVoice::lowpass, 20.0, 20000.0},
    {"lowpass_end", &SfxVoice::lowpassEnd, 20.0, 20000.0},
    {"resonance", &SfxVoice::resonance, 0.5, 8.0},
    {"highpass", &SfxVoice::highpass, 20.0, 20000.0},
    {"arpeggio_step", &SfxVoice::arpeggioStep, 0.01, 1.0},
    {"gate", &SfxVoice::gate, 0.1, 1.0},
    {"volume", &SfxVoice::volume, 0.0, 1.0},
};

// Matching is exact and case-sensitive; when nothing matches, wave is left unchanged.
bool ParseWave(std::string_view word, Wave& wave)
{
    static constexpr std::pair<std::string_view, Wave> kWaves[] = {
        {"square", Wave::Square}, {"saw", Wave::Saw}, {"sine", Wave::Sine},
        {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    for (const auto& [name, value] : kWaves)
        if (word == name)
        {
            wave = value;
            return true;
        }
    return false;
}

bool ParseSlide(std::string_view word, Slide& slide)
{
    static constexpr std::pair<std::string_view, Slide> kSlides[] = {
        {"linear", Slide::Linear}, {"exp", Slide::Exp}, {"ease_in", Slide::EaseIn}, {"ease_out", Slide::EaseOut}};
    for (const auto& [name, value] : kSlides)
        if (word == name)
        {
            slide = value;
            return true;
        }
    return false;
}

std::string LineError(int line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// Reads the words after the key of one line into the voice.
bool ApplyKey(SfxVoice& voice, std::string_view key, const std::vector<std::string_view>& values, std::string& what)
{
    // A numeric key needs exactly one value word, so duty 0.5 0.6 fails just as a bare duty line
    // does.
    for (const NumberKey& k : kNumberKeys)
    {
        if (key != k.name)
            continue;
        double v = 0;
        if (values.size() != 1 || !ParseDouble(values[0], v))
        {
            what = std::string(key) + " needs one number";
            return false;
        }
        // Both bounds are inclusive, and the negated form also rejects a NaN, which fails every
        // comparison.
        if (!(v >= k.low && v <= k.high))
        {
            char range[96];
            std::snprintf(range, sizeof range, " must lie between %g and %g", k.low, k.high);
            what = std::string(key) + range;
            return false;
        }
        voice.*k.field = v;
        return true;
    }
    if (key == "wave")
    {
        if (values.size() == 1 && ParseWave(values[0], voice.wave))
            return true;
        what = "wave is one of square, saw, sine, triangle, noise";
        return false;
    }
    if (key == "slide")
    {
        if (values.size() == 1 && ParseSlide(values[0], voice.slide))
            return true;
        what = "slide is one of linear, exp, ease_in, ease_out";
        return false;
    }
    if (key == "seed")
    {
        int v = 0;
        if (values.size() == 1 && ParseInt(values[0], v) && v >= 0)
        {
            // The value is parsed as an int, so seeds run from 0 to the largest int even though
            // the field is unsigned.
            voice.seed = static_cast<unsigned>(v);
            return true;
        }
        what = "seed needs a whole number of 0 or more";
        return false;
    }
    if (key == "arpeggio")
    {
        if (values.empty() || values.size() > kMaxArpeggioSteps)
        {
            what = "arpeggio needs 1 to " + std::to_string(kMaxArpeggioSteps) + " semitone steps";
            return false;
        }
        // The list is rebuilt from this line's words; a bad step stops parsing with the earlier
        // steps already stored.
        voice.arpeggio.clear();
        for (std::string_view w : values)
        {
            int step = 0;
            if (!ParseInt(w, step) || step < -48 || step > 48)
            {
                what = "arpeggio steps are whole semitones from -48 to 48";
                return false;
            }
            voice.arpeggio.push_back(step);
        }
        return true;
    }
    what = "unknown key '" + std::string(key) + "'";
    return false;
}

// Stores the message for the caller and logs it; returning false lets callers write return
// Fail(...).
bool Fail(std::string& error, std::string message)
{
    error = std::move(message);
    Zubo::LogError("SfxParams::Parse %s", error.c_str());
    return false;
}

} // namespace

// Every voice is timed from the effect's start, including its delay, so the effect lasts as long
// as its latest-ending voice.
double SfxParams::Length() const
{
    double length = 0;
    for (const SfxVoice& v : voices)
        length = std::max(length, v.Length());
    return length;
}

bool ParseSfx(std::string_view text, SfxParams& params, std::string& error)
{
    params = SfxParams();
    // The size cap comes before any splitting, so an oversized file is rejected without scanning
    // it.
    if (text.size() > kMaxSfxBytes)
        return Fail(error, "effect file is larger than " + std::to_string(kMaxSfxBytes) + " bytes");
    params.voices.emplace_back();
    std::vector<std::string> seen; // keys given for the current voice
    std::string message;
    const bool ok = ForEachLine(text, [&](int number, std::string_view line) {
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            return true;
        if (words[0] == "voice")
        {
            // Because the first voice is implicit, the kMaxVoices check accepts three voice lines
            // and rejects a fourth.
            if (words.size() != 1)
                message = LineError(number, "voice takes no value");
            else if (params.voices.size() >= kMaxVoices)
                message = LineError(number, "at most " + std::to_string(kMaxVoices) + " voices");
            else
            {
                params.voices.emplace_back();
                seen.clear();
                return true;
            }
            return false;
        }
        const std::string key(words[0]);
        // Repeats are caught per voice only; a voice line clears seen, so the next voice may set
        // the same key again.
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
        {
            message = LineError(number, key + " is given twice for one voice");
            return false;
        }
        std::string what;
        if (!ApplyKey(params.voices.back(), words[0], {words.begin() + 1, words.end()}, what))
        {
            message = LineError(number, what);
            return false;
        }
        seen.push_back(key);
        return true;
    });
    if (!ok)
        return Fail(error, message);

    for (std::size_t i = 0; i < params.voices.size(); ++i)
    {
        const SfxVoice& v = params.voices[i];
        // Length includes the delay, so the delay plus the three envelope times is what must reach
        // 0.01 s.
        if (v.Length() < 0.01)
            return Fail(error, "voice " + std::to_string(i + 1) + " is shorter than 0.01 s");
        // Zero means the whole voice and an explicit slide_time is at least 0.001, so only a given
        // value can fail here: slide_time 0.5 on the default 0.155 s voice does.
        if (v.slideTime > v.Length())
            return Fail(error, "voice " + std::to_string(i + 1) + " slides longer than it sounds");
    }
    // RenderSfx scales the whole mix to a fixed peak, so volume only sets the voices' levels
    // relative to each other, and at least one must be above 0.
    if (std::all_of(params.voices.begin(), params.voices.end(), [](const SfxVoice& v) { return v.volume <= 0; }))
        return Fail(error, "every voice has volume 0");
    // A voice's own ranges allow up to 6.5 s, so this cap bounds the latest-ending voice: delay
    // 1.5 and decay 0.6 with the default attack and sustain give 2.155 s and fail.
    if (params.Length() > kMaxEffectSeconds)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "effect lasts %.3f s; effects are at most %g s", params.Length(),
                      kMaxEffectSeconds);
        return Fail(error, buffer);
    }
    return true;
}

} // namespace Contentgen::Audio
