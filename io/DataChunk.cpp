/*
 * Reads one tagged record, header first and then payload. When the stream can report how many
 * bytes remain, the payload is sized once after checking the length against that count. When it
 * cannot, the payload grows piece by piece, so a length taken from the data never allocates more
 * than actually arrives. OpenReader reopens a memory stream over the chunk's own bytes.
 */
#include "io/DataChunk.h"

#include <algorithm>

#include "base/Log.h"
#include "io/IIOStream.h"
#include "io/MemoryStream.h"

namespace Zubo::IO
{

namespace
{

// A stream that cannot tell its size hands the payload over in pieces of
// this size, so the chunk only grows with bytes that really arrived.
constexpr std::uint32_t kPiece = 64 * 1024;

} // namespace

bool DataChunk::ReadFrom(IIOStream& stream)
{
    Clear();
    tag_ = stream.ReadWord();
    const std::int32_t length = stream.ReadInt();
    // A short header read makes ReadWord and ReadInt answer 0, so only the end flag tells a cut
    // header from a real zero.
    if (stream.IsEOF())
        return false;
    if (length < 0)
    {
        LogWarning("DataChunk::ReadFrom chunk %u has a negative length (%d)", tag_, length);
        return false;
    }
    const auto wanted = static_cast<std::uint32_t>(length);
    const std::int64_t remaining = stream.Remaining();
    if (remaining >= 0 && wanted > remaining)
    {
        LogWarning("DataChunk::ReadFrom chunk %u claims %d bytes, only %lld remain", tag_, length,
                   static_cast<long long>(remaining));
        return false;
    }
    if (remaining >= 0)
    {
        SetLength(wanted);
        // The second SetLength trims the chunk to the count Read really delivered.
        SetLength(wanted > 0 ? stream.Read(Data(), wanted) : 0);
        return true;
    }

    std::uint32_t got = 0;
    while (got < wanted)
    {
        const std::uint32_t ask = std::min(wanted - got, kPiece);
        // Capacity at least doubles when it runs out, capped at wanted. For wanted 300000 it
        // reserves 65536, then 131072, then 262144 and finally 300000.
        if (Capacity() - got < ask)
            Reserve(static_cast<std::uint32_t>(
                std::min<std::uint64_t>(wanted, std::max<std::uint64_t>(2ull * Capacity(), got + ask))));
        SetLength(got + ask);
        const std::uint32_t arrived = stream.Read(Data() + got, ask);
        got += arrived;
        SetLength(got);
        if (arrived < ask)
            break;
    }
    return true;
}

void DataChunk::OpenReader(MemoryStream& reader) const
{
    reader.Close();
    reader.Open(static_cast<const ByteBuffer&>(*this), kModeRead);
}

} // namespace Zubo::IO
