#pragma once
// A stream over memory. Mode 1 (and 5) reads a caller's block, which must
// outlive the stream; mode 2 appends every write to a byte buffer, the
// stream's own or one the caller hands in.
#include <cstdint>
#include <cstring>

#include "io/ByteBuffer.h"
#include "io/IIOStream.h"

namespace Zubo::IO
{

class MemoryStream : public IIOStream
{
public:
    MemoryStream() = default;
    ~MemoryStream() override;

    using IIOStream::Open;
    // Clears everything but the own buffer's bytes.
    void Close() override;
    bool Flush() override;
    bool IsOpen() const override;
    // Bytes in the source block, or bytes written so far.
    std::int64_t GetSize() const override;

    // The typed reads take a direct path while the value lies inside the
    // block; everything else goes through Read.
    std::uint8_t ReadByte() final
    {
        std::uint8_t v;
        return Direct(v) ? v : IIOStream::ReadByte();
    }
    std::uint16_t ReadWord() final
    {
        std::uint16_t v;
        return Direct(v) ? v : IIOStream::ReadWord();
    }
    std::int32_t ReadInt() final
    {
        std::int32_t v;
        return Direct(v) ? v : IIOStream::ReadInt();
    }
    std::int64_t ReadInt64() final
    {
        std::int64_t v;
        return Direct(v) ? v : IIOStream::ReadInt64();
    }
    std::uint32_t ReadUInt() final
    {
        std::uint32_t v;
        return Direct(v) ? v : IIOStream::ReadUInt();
    }
    std::int32_t ReadLong() final
    {
        std::int32_t v;
        return Direct(v) ? v : IIOStream::ReadLong();
    }
    float ReadFloat() final
    {
        float v;
        return Direct(v) ? v : IIOStream::ReadFloat();
    }

    std::uint32_t Read(void* dst, std::uint32_t count) override;
    // Appends in write mode and answers count; 0 in any other mode.
    std::uint32_t Write(const void* src, std::uint32_t count) override;
    // The new position, or -1 (no source, or outside 0..size). From the end
    // the offset counts backwards from the size.
    std::int32_t Seek(std::int64_t offset, int origin) override;
    // Write mode: the receiving buffer's length; else the position, or -1
    // without a source.
    std::int64_t Tell() const override;
    std::int64_t Remaining() const override;

    // Each Open fails while a source block is set.
    // Mode 1 reads the buffer's bytes; mode 2 appends writes to *buffer.
    virtual bool Open(ByteBuffer* buffer, int mode);
    // Modes 1 and 5 read the buffer's bytes.
    virtual bool Open(const ByteBuffer& buffer, int mode);
    // Mode 1 reads size bytes at data (fails for null data); mode 2 appends
    // writes to the own buffer, emptied first.
    virtual bool Open(const void* data, std::uint32_t size, int mode);

    // The buffer that receives writes: the caller's when one was given,
    // else the own one.
    const ByteBuffer& GetBuffer() const { return outside_ ? *outside_ : own_; }

private:
    // Takes a value straight from the block when all its bytes are there.
    template <class T>
    bool Direct(T& value)
    {
        if (!source_ || !open_ || size_ - position_ < sizeof(T))
            return false;
        std::memcpy(&value, source_ + position_, sizeof(T));
        position_ += sizeof(T);
        eof_ = false;
        return true;
    }

    bool OpenForReading(const std::uint8_t* data, std::uint32_t size, int mode);

    const std::uint8_t* source_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
    ByteBuffer own_;
    ByteBuffer* outside_ = nullptr;
};

} // namespace Zubo::IO
