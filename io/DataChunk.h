#pragma once
// A tagged record of the engine's save formats: on a stream a u16 tag, an
// int32 payload length N and N payload bytes, little-endian, with no padding
// between records. Writers need no object: they call WriteWord(tag),
// WriteInt(N) and Write(payload, N).
#include <cstdint>

#include "io/ByteBuffer.h"

namespace Zubo::IO
{

class IIOStream;
class MemoryStream;

class DataChunk : public ByteBuffer
{
public:
    // Reads the next record into this chunk. False when the stream ended in
    // the header, or when the length is negative or exceeds the bytes the
    // stream still holds (nothing is allocated then). A payload cut short by
    // the data still answers true: the chunk keeps the bytes that arrived
    // and the stream's end flag tells the rest.
    bool ReadFrom(IIOStream& stream);
    // Opens reader in mode 1 over the payload; the chunk must outlive it.
    void OpenReader(MemoryStream& reader) const;

    std::uint16_t Tag() const { return tag_; }
    void SetTag(std::uint16_t tag) { tag_ = tag; }

private:
    std::uint16_t tag_ = 0;
};

} // namespace Zubo::IO
