#pragma once
// A growable block of bytes. It grows to exactly the size asked for (no
// doubling): its users size it once, from a length they already know.
// Sizes are 32-bit; growth that would pass 4 GiB fails and changes nothing.
#include <cstdint>

namespace Zubo::IO
{

class ByteBuffer
{
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Adds n bytes from src at the end. Nothing happens for a null src or
    // n = 0. False when the length would pass the 32-bit range. src may lie in
    // the buffer's own block: it is read before that block is freed.
    bool Append(const void* src, std::uint32_t n) { return AppendGrowing(src, n, 0); }
    // As Append, but when the block has to grow it grows to at least capacity
    // bytes, for writers that add many small pieces.
    bool AppendGrowing(const void* src, std::uint32_t n, std::uint32_t capacity);
    // Adds the 4 bytes of v, little-endian.
    bool AppendInt(std::int32_t v);
    // Makes room for n bytes in all; the bytes past the length are zero.
    // Nothing happens when the capacity already holds n.
    void Reserve(std::uint32_t n);
    // Grows (new bytes are zero) or shrinks the bytes in use to n.
    bool SetLength(std::uint32_t n);
    // Removes k bytes from the end; more than the length is logged and
    // changes nothing (false).
    bool Truncate(std::uint32_t k);
    // Frees the block.
    void Clear();

    // Byte i, or null when i is not in use.
    std::uint8_t* At(std::uint32_t i) { return data_ && i < length_ ? data_ + i : nullptr; }
    const std::uint8_t* At(std::uint32_t i) const { return data_ && i < length_ ? data_ + i : nullptr; }

    std::uint8_t* Data() { return data_; }
    const std::uint8_t* Data() const { return data_; }
    std::uint32_t Length() const { return length_; }
    std::uint32_t Capacity() const { return capacity_; }

private:
    // Replaces the block by one of exactly capacity bytes holding the bytes
    // in use followed by the n bytes of extra, the rest zero. extra may point
    // into the old block, which is freed last.
    void Reallocate(std::uint32_t capacity, const void* extra = nullptr, std::uint32_t n = 0);

    std::uint8_t* data_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint32_t capacity_ = 0;
};

} // namespace Zubo::IO
