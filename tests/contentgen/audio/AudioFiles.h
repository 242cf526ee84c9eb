/*
 * Decodes the build's audio outputs back into interleaved float samples and measures them for the
 * tests. DecodeWav accepts only a canonical 44-byte 16-bit PCM header, checked at fixed offsets.
 * DecodeOgg pulls planar float blocks from libvorbisfile and interleaves them. Both fill a Decoded
 * whose Frames and Seconds come from sample count, channels and rate. PeakDb, LargestStep and
 * SeamStep then read that layout, with frame i of channel c at index i * channels + c.
 */
#pragma once
// Reads back what the audio content build writes: 16-bit WAV and Ogg Vorbis,
// as float samples, plus the measurements the tests compare.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace AudioTest
{

struct Decoded
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved

    // Integer division gives whole frames, and zero channels gives 0 instead of dividing by zero.
    // For example, 88200 stereo samples make 44100 frames, or 1.0 s at 44100 Hz.
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// A path that cannot be opened reads nothing and gives an empty string.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a little-endian unsigned value from size bytes starting at at, reading from the highest
// byte down. For example, bytes 0x44 0xAC give 0xAC44 = 44100. There is no bounds check, so at +
// size must lie within b.
inline std::uint32_t Le(const std::string& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Only the canonical 44-byte PCM header the build writes.
inline bool DecodeWav(const std::string& path, Decoded& out)
{
    const std::string b = ReadBytes(path);
    // Besides the tags, the header must say format 1 (PCM) and 16 bits. The RIFF size must equal
    // the file size minus 8 and the data size the file size minus 44, so any extra chunk or
    // trailing byte is refused.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0 || Le(b, 20, 2) != 1 || Le(b, 34, 2) != 16 || Le(b, 4, 4) != b.size() - 8 ||
        Le(b, 40, 4) != b.size() - 44)
        return false;
    out.channels = static_cast<int>(Le(b, 22, 2));
    out.rate = static_cast<int>(Le(b, 24, 4));
    out.samples.resize((b.size() - 44) / 2);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<float>(static_cast<std::int16_t>(Le(b, 44 + 2 * i, 2))) / 32768.0f;
    return true;
}

inline bool DecodeOgg(const std::string& path, Decoded& out)
{
    OggVorbis_File vf;
    // A nonzero result means the file was not opened, and there is nothing to clear.
    if (ov_fopen(path.c_str(), &vf) != 0)
        return false;
    const vorbis_info* info = ov_info(&vf, -1);
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    out.samples.clear();
    int section = 0;
    while (true)
    {
        float** pcm = nullptr;
        // Returns frames per channel, at most 4096 per call. A negative value is a decoding error,
        // and 0 is the end of the stream.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0)
        {
            ov_clear(&vf);
            return false;
        }
        if (n == 0)
            break;
        // pcm is planar, pcm[channel][frame]; it is appended frame by frame here to make it
        // interleaved.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}

inline double PeakDb(const std::vector<float>& v)
{
    float peak = 0;
    for (float s : v)
        peak = std::max(peak, std::abs(s));
    // An all-zero or empty buffer gives -200 instead of log10(0). For example, a peak of 0.5 gives
    // about -6.02 dB.
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

// Largest change between neighbouring frames of one channel within [from, to).
inline double LargestStep(const Decoded& d, std::size_t from, std::size_t to)
{
    double step = 0;
    const auto ch = static_cast<std::size_t>(d.channels);
    for (std::size_t i = from + 1; i < to; ++i)
        for (std::size_t c = 0; c < ch; ++c)
            step = std::max(step, static_cast<double>(std::abs(d.samples[i * ch + c] - d.samples[(i - 1) * ch + c])));
    return step;
}

// The change from the last frame back to the first, as a looping player hears it.
inline double SeamStep(const Decoded& d)
{
    // Compares each channel's first sample with its last. Frames() - 1 wraps around when there are
    // no frames, so the buffer must hold at least one.
    const auto ch = static_cast<std::size_t>(d.channels);
    const std::size_t last = d.Frames() - 1;
    double step = 0;
    for (std::size_t c = 0; c < ch; ++c)
        step = std::max(step, static_cast<double>(std::abs(d.samples[c] - d.samples[last * ch + c])));
    return step;
}

} // namespace AudioTest
