#pragma once
// Renders an effect description to mono samples. The result starts and ends
// with short fades and is scaled so that its peak sits at -1 dBFS. The same
// parameters always give the same samples.
#include <cstdint>
#include <vector>

namespace Contentgen::Audio
{

struct SfxParams;

inline constexpr int kSfxSampleRate = 44100;

// Floating-point samples in [-1, 1].
std::vector<float> RenderSfx(const SfxParams& params, int sampleRate = kSfxSampleRate);

// Rounds to 16-bit with saturation.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);

} // namespace Contentgen::Audio
