/*
 * Synthesises an effect by rendering each voice sample by sample into a shared double buffer, then
 * fading both ends and scaling the whole mix to a fixed peak. For each sample, a voice takes its
 * gain from the envelope, volume and arpeggio gate, and its frequency from the slide, arpeggio and
 * vibrato. It then forms the tone from an oscillator or held noise and runs optional high-pass and
 * swept low-pass filters. ToPcm16 then turns the floats into 16-bit samples.
 */
#include "tools/contentgen/audio/SfxSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/contentgen/audio/Biquad.h"
#include "tools/contentgen/audio/SfxParams.h"

namespace Contentgen::Audio
{

namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPeak = 0.891250938; // -1 dBFS
constexpr double kFadeIn = 0.002;     // seconds
constexpr double kFadeOut = 0.006;
constexpr double kGateRamp = 0.003;   // edges of gated arpeggio steps

// Small deterministic noise source (xorshift), values in [-1, 1].
class Noise
{
public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    double Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto [-1, 1]: 0 would give -1 and 4294967295 gives 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Smooths the discontinuity of a naive saw or square edge (polynomial band-limited step).
double PolyBlep(double t, double dt)
{
    // t is the phase in [0, 1) and dt the phase step per sample: within one step after the edge
    // the correction rises from -1 to 0, within one step before it from 0 to 1, and elsewhere it
    // is 0.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Attack rises linearly to 1, sustain holds 1, and decay falls as the square of the fraction left,
// so 0.05 s into a 0.1 s decay gives 0.25; with attack 0 the first branch is never taken.
double Envelope(const SfxVoice& v, double t)
{
    if (t < v.attack)
        return t / v.attack;
    t -= v.attack;
    if (t < v.sustain)
        return 1.0;
    t -= v.sustain;
    if (v.decay <= 0.0 || t >= v.decay)
        return 0.0;
    const double u = 1.0 - t / v.decay;
    return u * u;
}

// Only the ease slides reshape progress; Linear and Exp use it unchanged and differ in
// BaseFrequency.
double SlideFraction(Slide slide, double p)
{
    switch (slide)
    {
    case Slide::EaseIn:
        return p * p;
    case Slide::EaseOut:
        return 1.0 - (1.0 - p) * (1.0 - p);
    case Slide::Linear:
    case Slide::Exp:
        break;
    }
    return p;
}

double BaseFrequency(const SfxVoice& v, double t)
{
    const double end = v.pitchEnd > 0 ? v.pitchEnd : v.pitch;
    // t counts from the end of the delay, so by default the span is the active length; past the
    // span p stays at 1 and the end pitch holds.
    const double span = v.slideTime > 0 ? v.slideTime : v.Length() - v.delay;
    const double p = span > 0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
    if (v.slide == Slide::Linear)
        return v.pitch + (end - v.pitch) * p;
    // The pitch moves by ratio: going from 440 to 880 Hz, the halfway point is about 622 Hz, where
    // Linear gives 660 Hz.
    return v.pitch * std::pow(end / v.pitch, SlideFraction(v.slide, p));
}

// Adds one voice into the mix buffer.
void RenderVoice(const SfxVoice& v, int rate, std::vector<double>& mix)
{
    const std::size_t first = static_cast<std::size_t>(std::lround(v.delay * rate));
    const double active = v.attack + v.sustain + v.decay;
    const std::size_t count = static_cast<std::size_t>(std::lround(active * rate));
    Noise noise(v.seed);
    Biquad low, high;
    const bool useLow = v.lowpass > 0;
    const bool useHigh = v.highpass > 0;
    if (useHigh)
        high.Set(BiquadCoefficients::HighPass(v.highpass, 0.707, rate));
    const double lowEnd = v.lowpassEnd > 0 ? v.lowpassEnd : v.lowpass;
    double phase = 0.0;
    double held = 0.0; // the noise wave's sample-and-hold value
    double holdPhase = 1.0;
    // The loop also stops at the end of the mix, since the delay and active length are rounded
    // separately and can reach past the total.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        // The low-pass sweeps exponentially over the active length and is recomputed every 32
        // samples while Biquad keeps its state; from 2000 to 500 Hz it is at 1000 Hz halfway.
        if (useLow && i % 32 == 0)
            low.Set(BiquadCoefficients::LowPass(v.lowpass * std::pow(lowEnd / v.lowpass, t / active), v.resonance, rate));

        double semitones = 0.0;
        double gain = Envelope(v, t) * v.volume;
        if (!v.arpeggio.empty())
        {
            // With 0.05 s steps, t = 0.12 s falls in step 2, and the list repeats from its start
            // once its end is passed.
            const auto step = static_cast<std::size_t>(t / v.arpeggioStep);
            semitones += v.arpeggio[step % v.arpeggio.size()];
            if (v.gate < 1.0)
            {
                const double local = t - static_cast<double>(step) * v.arpeggioStep;
                const double on = v.gate * v.arpeggioStep;
                // Each step sounds for gate times the step length, with 3 ms ramps at both edges
                // and silence after.
                gain *= std::clamp(std::min(local / kGateRamp, (on - local) / kGateRamp), 0.0, 1.0);
            }
        }
        if (v.vibratoDepth > 0)
            semitones += v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t);
        // The cap is 19845 Hz at a rate of 44100 Hz.
        const double freq = std::min(BaseFrequency(v, t) * std::exp2(semitones / 12.0), rate * 0.45);
        const double dt = freq / rate;

        double tone = 0.0;
        switch (v.wave)
        {
        case Wave::Sine:
            tone = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            tone = 4.0 * std::abs(phase - 0.5) - 1.0;
            break;
        case Wave::Saw:
            tone = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        case Wave::Square:
        {
            const double duty = std::clamp(v.duty + v.dutySweep * t, 0.05, 0.95);
            tone = phase < duty ? 1.0 : -1.0;
            tone += PolyBlep(phase, dt);
            // The rising edge is at phase 0 and the falling edge at duty, so the second correction
            // takes the phase measured from the falling edge.
            tone -= PolyBlep(std::fmod(phase - duty + 1.0, 1.0), dt);
            break;
        }
        case Wave::Noise:
            // A new random value several times per period: the pitch sets the colour.
            holdPhase += dt * 8.0;
            if (holdPhase >= 1.0)
            {
                holdPhase -= std::floor(holdPhase);
                held = noise.Next();
            }
            tone = held;
            break;
        }
        if (v.noise > 0)
            tone = tone * (1.0 - v.noise) + noise.Next() * v.noise;
        phase += dt;
        phase -= std::floor(phase);

        double s = tone;
        if (useHigh)
            s = high.Process(s);
        if (useLow)
            s = low.Process(s);
        mix[first + i] += s * gain;
    }
}

} // namespace

std::vector<float> RenderSfx(const SfxParams& params, int sampleRate)
{
    const std::size_t total = static_cast<std::size_t>(std::lround(params.Length() * sampleRate));
    std::vector<double> mix(total, 0.0);
    for (const SfxVoice& v : params.voices)
        RenderVoice(v, sampleRate, mix);

    // Short fades so the first and last samples meet silence.
    const std::size_t fadeIn = std::min(total, static_cast<std::size_t>(kFadeIn * sampleRate));
    // At 44100 Hz the fades are 88 and 264 samples long, and the last sample is multiplied by 0.
    const std::size_t fadeOut = std::min(total, static_cast<std::size_t>(kFadeOut * sampleRate));
    for (std::size_t i = 0; i < fadeIn; ++i)
        mix[i] *= static_cast<double>(i) / static_cast<double>(fadeIn);
    for (std::size_t i = 0; i < fadeOut; ++i)
        mix[total - 1 - i] *= static_cast<double>(i) / static_cast<double>(fadeOut);

    double peak = 0.0;
    for (double s : mix)
        peak = std::max(peak, std::abs(s));
    // A silent mix gets scale 0 and stays all zeros instead of being divided by a tiny peak.
    const double scale = peak > 1e-9 ? kPeak / peak : 0.0;
    std::vector<float> out(total);
    for (std::size_t i = 0; i < total; ++i)
        out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples)
{
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double v = std::clamp(static_cast<double>(samples[i]) * 32767.0, -32768.0, 32767.0);
        // 0.5 scales to 16383.5 and rounds away from zero to 16384; values beyond full scale are
        // clamped first.
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return out;
}

} // namespace Contentgen::Audio
