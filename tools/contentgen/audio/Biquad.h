#pragma once
// Second-order IIR filter section (direct form I). Coefficients can change
// between samples while the state is kept, for swept filters.
namespace Contentgen::Audio
{

struct BiquadCoefficients
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; // normalised: a0 = 1

    // Resonant low-pass and high-pass from the usual analogue prototypes;
    // the frequency is kept inside (10 Hz, 0.45 x rate).
    static BiquadCoefficients LowPass(double freq, double q, double rate);
    static BiquadCoefficients HighPass(double freq, double q, double rate);
};

class Biquad
{
public:
    Biquad() = default;
    explicit Biquad(const BiquadCoefficients& c) : c_(c) {}

    void Set(const BiquadCoefficients& c) { c_ = c; }

    double Process(double x)
    {
        const double y = c_.b0 * x + c_.b1 * x1_ + c_.b2 * x2_ - c_.a1 * y1_ - c_.a2 * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    BiquadCoefficients c_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

} // namespace Contentgen::Audio
