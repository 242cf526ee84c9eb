#pragma once
// Writes 16-bit PCM WAV files (RIFF, little-endian).
#include <cstdint>
#include <string>
#include <vector>

namespace Contentgen::Audio
{

// The whole file as bytes; samples are interleaved when channels > 1.
std::string EncodeWav16(const std::vector<std::int16_t>& samples, int sampleRate, int channels);

} // namespace Contentgen::Audio
