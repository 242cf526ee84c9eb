#include "tools/contentgen/audio/LoopMaster.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "tools/contentgen/audio/Loudness.h"

namespace Contentgen::Audio
{

namespace
{

constexpr double kLookAhead = 0.002; // seconds the gain starts falling before a peak
constexpr double kRelease = 0.08;    // time constant of the recovery, seconds

// Sliding minimum over the circular window [i - radius, i + radius].
std::vector<double> CircularMin(const std::vector<double>& v, std::size_t radius)
{
    const std::size_t n = v.size();
    if (2 * radius + 1 >= n)
        return std::vector<double>(n, *std::min_element(v.begin(), v.end()));
    // u[k] = v[k - radius] around the circle; sample i's window is u[i .. i + 2 radius].
    auto u = [&](std::size_t k) { return v[(k + n - radius) % n]; };
    std::vector<double> out(n);
    std::deque<std::size_t> window; // positions in u whose values increase front to back
    for (std::size_t k = 0; k < n + 2 * radius; ++k)
    {
        while (!window.empty() && u(window.back()) >= u(k))
            window.pop_back();
        window.push_back(k);
        if (window.front() + 2 * radius < k)
            window.pop_front();
        if (k >= 2 * radius)
            out[k - 2 * radius] = u(window.front());
    }
    return out;
}

// Circular moving average over [i - radius, i + radius].
std::vector<double> CircularMean(const std::vector<double>& v, std::size_t radius)
{
    const std::size_t n = v.size();
    if (2 * radius + 1 >= n)
        return v;
    const double width = static_cast<double>(2 * radius + 1);
    std::vector<double> out(n);
    double sum = 0;
    for (std::size_t k = 0; k <= 2 * radius; ++k)
        sum += v[(k + n - radius) % n];
    for (std::size_t i = 0; i < n; ++i)
    {
        out[i] = sum / width;
        sum += v[(i + radius + 1) % n] - v[(i + n - radius) % n];
    }
    return out;
}

// Gain per frame that keeps every frame's peak under the ceiling, reached
// smoothly ahead of each peak and released slowly after it.
std::vector<double> LimiterGain(const std::vector<float>& stereo, double ceiling, int rate)
{
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> need(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double peak = std::max(std::abs(stereo[2 * i]), std::abs(stereo[2 * i + 1]));
        need[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    const auto radius = static_cast<std::size_t>(kLookAhead * rate);
    // Every value of the averaged minimum is at most the need of its own frame,
    // because each frame inside the averaging window saw that frame in its minimum.
    std::vector<double> gain = CircularMean(CircularMin(need, radius), radius);
    const double r = 1.0 - std::exp(-1.0 / (kRelease * rate));
    double g = 1.0;
    for (int round = 0; round < 2; ++round) // the second round starts from the loop's own end
        for (std::size_t i = 0; i < frames; ++i)
        {
            g = std::min(gain[i], g + (1.0 - g) * r);
            if (round == 1)
                gain[i] = g;
        }
    return gain;
}

double PeakDb(const std::vector<float>& v)
{
    float peak = 0;
    for (float s : v)
        peak = std::max(peak, std::abs(s));
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

} // namespace

MasterResult MasterLoop(std::vector<float>& stereo, int sampleRate, double targetLufs, double ceilingDb)
{
    MasterResult result;
    result.loudnessBefore = IntegratedLoudness(stereo, 2, sampleRate, true);
    if (result.loudnessBefore < -69.0 || stereo.size() < 4)
    {
        result.loudness = result.loudnessBefore;
        result.peakDb = PeakDb(stereo);
        return result;
    }
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    const std::vector<float> source = stereo;
    double gainDb = targetLufs - result.loudnessBefore;
    // Limiting takes a little loudness away; two corrections land within a few hundredths of a dB.
    for (int pass = 0; pass < 3; ++pass)
    {
        const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        for (std::size_t i = 0; i < stereo.size(); ++i)
            stereo[i] = source[i] * gain;
        const std::vector<double> limit = LimiterGain(stereo, ceiling, sampleRate);
        double deepest = 1.0;
        for (std::size_t i = 0; i < limit.size(); ++i)
        {
            stereo[2 * i] = static_cast<float>(stereo[2 * i] * limit[i]);
            stereo[2 * i + 1] = static_cast<float>(stereo[2 * i + 1] * limit[i]);
            deepest = std::min(deepest, limit[i]);
        }
        result.limitedDb = 20.0 * std::log10(deepest);
        result.loudness = IntegratedLoudness(stereo, 2, sampleRate, true);
        if (std::abs(result.loudness - targetLufs) < 0.05)
            break;
        gainDb += targetLufs - result.loudness;
    }
    result.peakDb = PeakDb(stereo);
    return result;
}

} // namespace Contentgen::Audio
