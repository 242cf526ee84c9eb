// Loads arbitrary bytes as a PNG file from a memory stream. Chunk checksums
// are put right first (when the bytes start like a PNG file), so that mutated
// chunks reach the decoder instead of stopping at the checksum test.
#include <vector>

#include "fuzz/image_codec.h"

namespace
{

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Big32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return FuzzImage::Run("PNG Image", "fuzz.png", data, size);
    std::vector<std::uint8_t> fixed(data, data + size);
    std::size_t at = 8;
    while (at + 12 <= fixed.size())
    {
        const std::uint32_t length = Big32(&fixed[at]);
        if (length > fixed.size() - at - 12)
            break;
        const std::uint32_t crc = Crc32(&fixed[at + 4], length + 4);
        for (int i = 0; i < 4; ++i)
            fixed[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return FuzzImage::Run("PNG Image", "fuzz.png", fixed.data(), fixed.size());
}
