/*
 * Builds a whole 16-bit PCM WAV file in memory. The 44-byte RIFF/fmt/data header is written field
 * by field in order, then each sample follows as two little-endian bytes.
 */
#include "tools/contentgen/audio/WavFile.h"

namespace Contentgen::Audio
{

namespace
{

void Put16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::string EncodeWav16(const std::vector<std::int16_t>& samples, int sampleRate, int channels)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto ch = static_cast<std::uint32_t>(channels);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
    // data.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, ch);
    Put32(out, rate);
    // Byte rate: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    Put32(out, rate * ch * 2);
    Put16(out, ch * 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace Contentgen::Audio
