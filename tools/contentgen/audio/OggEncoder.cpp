/*
 * Wraps libvorbis and libogg to turn interleaved float samples into a complete Ogg Vorbis stream
 * held in a string. Run sets up a VBR encoder, writes the three header packets onto their own
 * pages, then feeds the samples in chunks and drains finished blocks into pages after each chunk
 * and again after signalling the end. Each C structure after the info and comment is set up only
 * if the one before it was, and a flag per structure lets the destructor clear just those.
 */
#include "tools/contentgen/audio/OggEncoder.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace Contentgen::Audio
{

namespace
{

// Owns the encoder's C structures for one stream.
class Encoder
{
public:
    Encoder()
    {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    // Copying is deleted because two owners would each clear the same C structures.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    ~Encoder()
    {
        if (streamReady_)
            ogg_stream_clear(&stream_);
        if (blockReady_)
            vorbis_block_clear(&block_);
        if (dspReady_)
            vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }

    bool Run(const std::vector<float>& samples, const OggSettings& s, std::string& out, std::string& error)
    {
        // The channel count is checked before the library sees it; any non-zero return from the
        // VBR setup is reported with the same message.
        if (s.channels < 1 || s.channels > 8 || vorbis_encode_init_vbr(&info_, s.channels, s.sampleRate, s.quality) != 0)
        {
            error = "Vorbis encoder refuses " + std::to_string(s.channels) + " channels at " +
                    std::to_string(s.sampleRate) + " Hz";
            return false;
        }
        for (const auto& [key, value] : s.tags)
            vorbis_comment_add_tag(&comment_, key.c_str(), value.c_str());
        // Each init runs only if the previous one succeeded, so a failure leaves the later flags
        // false and the destructor skips those structures.
        dspReady_ = vorbis_analysis_init(&dsp_, &info_) == 0;
        blockReady_ = dspReady_ && vorbis_block_init(&dsp_, &block_) == 0;
        streamReady_ = blockReady_ && ogg_stream_init(&stream_, static_cast<int>(s.serial)) == 0;
        if (!streamReady_)
        {
            error = "Vorbis encoder failed to start";
            return false;
        }

        ogg_packet header, commentPacket, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentPacket, &codebooks);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &commentPacket);
        ogg_stream_packetin(&stream_, &codebooks);
        ogg_page page;
        // Flushing, rather than paging out, forces the headers onto pages of their own before any
        // audio data.
        while (ogg_stream_flush(&stream_, &page) != 0)
            Append(page, out);

        const std::size_t channels = static_cast<std::size_t>(s.channels);
        // A trailing partial frame is ignored; empty input skips the loop and goes straight to the
        // end signal.
        const std::size_t frames = samples.size() / channels;
        constexpr std::size_t kChunk = 4096;
        for (std::size_t at = 0; at < frames; at += kChunk)
        {
            const std::size_t n = std::min(kChunk, frames - at);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            // The encoder takes one buffer per channel, so the interleaved input is split: channel
            // c of frame i comes from index (at + i) * channels + c.
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * channels + c];
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            Drain(out);
        }
        // Writing zero frames marks the end of input, and the last drain emits the remaining
        // packets up to the end-of-stream page.
        vorbis_analysis_wrote(&dsp_, 0);
        Drain(out);
        return true;
    }

private:
    static void Append(const ogg_page& page, std::string& out)
    {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }

    void Drain(std::string& out)
    {
        // Takes every block the analysis has ready, passes it through the bitrate manager, puts
        // each packet into the stream and appends each page as soon as one is complete, returning
        // once the end-of-stream page is written.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1)
        {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1)
            {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0)
                {
                    Append(page, out);
                    if (ogg_page_eos(&page))
                        return;
                }
            }
        }
    }

    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool dspReady_ = false;
    bool blockReady_ = false;
    bool streamReady_ = false;
};

} // namespace

bool EncodeOgg(const std::vector<float>& samples, const OggSettings& settings, std::string& out, std::string& error)
{
    out.clear();
    Encoder encoder;
    return encoder.Run(samples, settings, out, error);
}

} // namespace Contentgen::Audio
