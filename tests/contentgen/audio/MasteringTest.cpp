// Loudness measurement against known tones, and the loop mastering that
// brings a track to its loudness under a peak ceiling without breaking the
// loop seam.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/contentgen/audio/LoopMaster.h"
#include "tools/contentgen/audio/Loudness.h"

using namespace Contentgen::Audio;

namespace
{

// Stereo sine of a whole number of periods per second, so it loops cleanly.
std::vector<float> Tone(double seconds, double hz, double amplitude, int rate = 48000)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> v(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        v[2 * i] = v[2 * i + 1] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return v;
}

double Peak(const std::vector<float>& v)
{
    float peak = 0;
    for (float s : v)
        peak = std::max(peak, std::abs(s));
    return 20.0 * std::log10(peak);
}

} // namespace

TEST(Loudness, MeasuresKnownTonesAndGatesSilence)
{
    // A 997 Hz tone at full scale in both channels reads 0 LUFS; the K-weighting
    // is nearly flat there, so level follows amplitude.
    EXPECT_NEAR(IntegratedLoudness(Tone(5, 997, 1.0), 2, 48000, false), 0.0, 0.1);
    EXPECT_NEAR(IntegratedLoudness(Tone(5, 997, 0.1, 44100), 2, 44100, true), -20.0, 0.1);
    // The high-pass of the weighting takes most of a 20 Hz tone away.
    EXPECT_LT(IntegratedLoudness(Tone(5, 20, 0.1), 2, 48000, false), -30.0);
    // Silence is gated out: half tone, half silence measures as the tone.
    std::vector<float> half = Tone(10, 997, 0.1);
    std::fill(half.begin() + static_cast<std::ptrdiff_t>(half.size() / 2), half.end(), 0.0f);
    EXPECT_NEAR(IntegratedLoudness(half, 2, 48000, false), -20.0, 0.2);
    EXPECT_LE(IntegratedLoudness(std::vector<float>(96000, 0.0f), 2, 48000, false), -70.0);
    EXPECT_LE(IntegratedLoudness(std::vector<float>(10, 0.5f), 2, 48000, false), -70.0); // too short to measure
}

TEST(LoopMaster, ReachesTheTargetUnderTheCeilingAcrossTheSeam)
{
    // A quiet tone with a loud click right at the end of the loop: the limiter
    // must already be pulling down at the start, since the start follows the end.
    std::vector<float> v = Tone(4, 1000, 0.05, 44100);
    v[v.size() - 2] = v[v.size() - 1] = 0.9f;
    const MasterResult r = MasterLoop(v, 44100, -16.0, -1.5);
    EXPECT_NEAR(r.loudnessBefore, -26.0, 0.2);
    EXPECT_NEAR(r.loudness, -16.0, 0.1);
    EXPECT_LE(Peak(v), -1.5 + 1e-4);
    EXPECT_LT(r.limitedDb, -1.0);
    const double gainAtStart = std::abs(v[2 * 11]) + std::abs(v[2 * 33]); // near peaks of the 1 kHz tone
    const double gainLater = std::abs(v[2 * 22061]) + std::abs(v[2 * 22083]);
    EXPECT_LT(gainAtStart, 0.9 * gainLater);

    std::vector<float> silence(88200, 0.0f);
    const MasterResult quiet = MasterLoop(silence, 44100, -16.0, -1.0);
    EXPECT_LE(quiet.loudness, -70.0);
    EXPECT_EQ(silence, std::vector<float>(88200, 0.0f));
}
