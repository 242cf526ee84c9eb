/*
 * Measures integrated loudness by K-weighting each channel with two cascaded biquads, summing the
 * squared output into 100 ms slices, adding four slices into each block and averaging the blocks
 * that pass both gates. For a loop, each channel's filters first run over the whole material, so
 * their state at the start matches the state after a repeat, and the blocks wrap from the last
 * slices into the first.
 */
#include "tools/contentgen/audio/Loudness.h"

#include <cmath>
#include <numbers>

#include "tools/contentgen/audio/Biquad.h"

namespace Contentgen::Audio
{

namespace
{

// The K-weighting curve: a high shelf of about +4 dB above 1.5 kHz followed by
// a high-pass near 38 Hz, derived for any sample rate from its analogue design.
BiquadCoefficients Shelf(double rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    BiquadCoefficients c;
    c.b0 = (vh + vb * k / q + k * k) / a0;
    c.b1 = 2.0 * (k * k - vh) / a0;
    c.b2 = (vh - vb * k / q + k * k) / a0;
    c.a1 = 2.0 * (k * k - 1.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    return c;
}

BiquadCoefficients HighPass(double rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    BiquadCoefficients c;
    c.b0 = 1.0;
    c.b1 = -2.0;
    c.b2 = 1.0;
    c.a1 = 2.0 * (k * k - 1.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    return c;
}

// Converts a mean-square power to LUFS; every caller checks for a positive value first, so log10
// never sees zero.
double ToLufs(double power) { return -0.691 + 10.0 * std::log10(power); }

} // namespace

double IntegratedLoudness(const std::vector<float>& samples, int channels, int sampleRate, bool loop)
{
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t step = static_cast<std::size_t>(sampleRate) / 10; // 100 ms
    // Fewer than four slices leave no whole 400 ms block, and this also keeps slices.size() - 3
    // below from wrapping.
    if (frames < 4 * step)
        return -200.0;

    // Squared K-weighted samples summed over channels, per 100 ms slice.
    std::vector<double> slices(frames / step, 0.0);
    for (int c = 0; c < channels; ++c)
    {
        // Fresh filters per channel, so one channel's state never carries into the next.
        Biquad shelf(Shelf(sampleRate)), high(HighPass(sampleRate));
        auto filter = [&](std::size_t i) {
            return high.Process(shelf.Process(samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]));
        };
        if (loop)
            for (std::size_t i = 0; i < frames; ++i)
                filter(i);
        // Frames after the last whole slice are not measured: at 44100 Hz a slice is 4410 frames,
        // so 2.05 s gives 20 slices and leaves out 2205 frames.
        for (std::size_t i = 0; i < slices.size() * step; ++i)
        {
            const double y = filter(i);
            slices[i / step] += y * y;
        }
    }

    // 400 ms blocks overlapping by 75 %: four slices each. A loop's blocks wrap.
    const std::size_t blockCount = loop ? slices.size() : slices.size() - 3;
    // With 20 slices a loop gets 20 blocks, the last three reaching back into slices 0 to 2, while
    // a one-shot gets 17.
    std::vector<double> blocks(blockCount);
    for (std::size_t j = 0; j < blockCount; ++j)
    {
        double sum = 0;
        for (std::size_t k = 0; k < 4; ++k)
            sum += slices[(j + k) % slices.size()];
        // Dividing by the frames in a block gives each channel's mean square, summed over the
        // channels.
        blocks[j] = sum / static_cast<double>(4 * step);
    }

    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double z : blocks)
            if (z > 0 && ToLufs(z) > gate)
            {
                sum += z;
                ++n;
            }
        return n > 0 ? sum / static_cast<double>(n) : 0.0;
    };
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0)
        return -200.0;
    // The relative gate comes from the mean power of the blocks that passed the absolute gate, not
    // from a mean of their LUFS values.
    const double gated = gatedMean(ToLufs(ungated) - 10.0);
    return gated > 0 ? ToLufs(gated) : -200.0;
}

} // namespace Contentgen::Audio
