#pragma once
// Integrated programme loudness (K-weighted, gated, in LUFS) as broadcast
// loudness meters measure it: 400 ms blocks every 100 ms, an absolute gate at
// -70 LUFS and a relative gate 10 LU below the ungated level.
#include <vector>

namespace Contentgen::Audio
{

// Samples interleaved by channel (every channel weighted 1, as for left and
// right). With loop set, the filters are run over the material once before
// measuring, so a looping track is measured as it sounds when repeated.
// Returns -70 or less for silence.
double IntegratedLoudness(const std::vector<float>& samples, int channels, int sampleRate, bool loop);

} // namespace Contentgen::Audio
