#pragma once
// Brings a looping stereo track to a target loudness and keeps its peaks
// under a ceiling with a look-ahead limiter. Every stage treats the track as
// a circle, so the sample after the last one is the first: the loop seam gets
// the same treatment as any other point.
#include <vector>

namespace Contentgen::Audio
{

struct MasterResult
{
    double loudnessBefore = 0; // LUFS as rendered
    double loudness = 0;       // LUFS after mastering
    double peakDb = 0;         // highest sample, dBFS
    double limitedDb = 0;      // deepest gain reduction of the limiter, dB (0 or negative)
};

MasterResult MasterLoop(std::vector<float>& stereo, int sampleRate, double targetLufs, double ceilingDb);

} // namespace Contentgen::Audio
