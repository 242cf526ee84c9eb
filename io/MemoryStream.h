#pragma once
// A stream over memory. Mode 1 (and 5) reads a caller's block, which must
// outlive the stream; mode 2 appends every write to a byte buffer, the
// stream's own or one the caller hands in.
#include <cstddef>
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

    // The typed reads copy straight from the block. They behave exactly as
    // the interface's forms over Read below (which is final for that reason)
    // but inline into the reader's loop with no call.
    std::uint8_t ReadByte() final { return Take<std::uint8_t>(); }
    std::uint16_t ReadWord() final { return Take<std::uint16_t>(); }
    std::int32_t ReadInt() final { return Take<std::int32_t>(); }
    std::int64_t ReadInt64() final { return Take<std::int64_t>(); }
    std::uint32_t ReadUInt() final { return Take<std::uint32_t>(); }
    std::int32_t ReadLong() final { return Take<std::int32_t>(); }
    float ReadFloat() final { return Take<float>(); }

    std::uint32_t Read(void* dst, std::uint32_t count) final;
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
    // Read(&value, sizeof(T)) and the value if all of it arrived, else 0.
    template <class T>
    T Take()
    {
        if (static_cast<std::size_t>(end_ - cursor_) < sizeof(T)) [[unlikely]]
        {
            // What is left is consumed without making a value.
            cursor_ = end_;
            eof_ = true;
            return T{};
        }
        T value;
        std::memcpy(&value, cursor_, sizeof(T));
        cursor_ += sizeof(T);
        if (eof_) [[unlikely]] // a test, not a store, on the common path
            eof_ = false;
        return value;
    }

    bool OpenForReading(const std::uint8_t* data, std::uint32_t size, int mode);

    const std::uint8_t* source_ = nullptr;
    std::uint32_t size_ = 0;
    // The reading position as a pointer into the source, and the source's
    // end. Both are null unless a source is open, so the direct path needs
    // one comparison.
    const std::uint8_t* cursor_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    ByteBuffer own_;
    ByteBuffer* outside_ = nullptr;
};

} // namespace Zubo::IO
