/*
 * Builds normalised second-order low-pass and high-pass coefficients through one shared routine
 * whose two results differ only in the numerator.
 */
#include "tools/contentgen/audio/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Contentgen::Audio
{

namespace
{

BiquadCoefficients Pass(double freq, double q, double rate, bool high)
{
    // At 44100 Hz the upper limit is 19845 Hz, and keeping w below pi keeps sin(w), and so alpha,
    // positive for any positive q.
    freq = std::clamp(freq, 10.0, rate * 0.45);
    const double w = 2.0 * std::numbers::pi * freq / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    BiquadCoefficients k;
    k.b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
    k.b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
    k.b2 = k.b0;
    k.a1 = -2.0 * c / a0;
    k.a2 = (1.0 - alpha) / a0;
    return k;
}

} // namespace

BiquadCoefficients BiquadCoefficients::LowPass(double freq, double q, double rate)
{
    return Pass(freq, q, rate, false);
}

BiquadCoefficients BiquadCoefficients::HighPass(double freq, double q, double rate)
{
    return Pass(freq, q, rate, true);
}

} // namespace Contentgen::Audio
