#pragma once
// Encodes interleaved float samples as an Ogg Vorbis stream. The quality and
// the stream serial number are fixed by the caller, so the same samples
// always give the same bytes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Contentgen::Audio
{

struct OggSettings
{
    int channels = 2;
    int sampleRate = 44100;
    float quality = 0.5f;         // -0.1 .. 1.0
    std::uint32_t serial = 0x43564E41u;
    std::vector<std::pair<std::string, std::string>> tags; // e.g. {"TITLE", "..."}
};

bool EncodeOgg(const std::vector<float>& samples, const OggSettings& settings, std::string& out, std::string& error);

} // namespace Contentgen::Audio
