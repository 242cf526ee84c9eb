/*
 * Owns one heap block through data_, with length_ bytes in use and capacity_ bytes allocated.
 * Moves hand the block over and leave the source empty. All growth goes through Reallocate, which
 * copies the used bytes into a block of exactly the new size and zeroes the rest. So the bytes
 * past the length are zero whenever the block has just been replaced. The append paths check for
 * 32-bit overflow through FitsBehind first and leave the buffer unchanged when it fails.
 */
#include "io/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Log.h"

namespace Zubo::IO
{

namespace
{

// True when length + n stays within uint32. It is written as a subtraction so that the check
// itself cannot wrap: length 4294967290 with n 10 fails, since only 5 bytes fit.
bool FitsBehind(std::uint32_t length, std::uint32_t n, const char* operation)
{
    if (n <= std::numeric_limits<std::uint32_t>::max() - length)
        return true;
    LogError("ByteBuffer::%s %u more bytes do not fit behind %u", operation, n, length);
    return false;
}

} // namespace

ByteBuffer::~ByteBuffer() { delete[] data_; }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(other.data_), length_(other.length_), capacity_(other.capacity_)
{
    other.data_ = nullptr;
    other.length_ = other.capacity_ = 0;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other)
    {
        delete[] data_;
        data_ = other.data_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.length_ = other.capacity_ = 0;
    }
    return *this;
}

void ByteBuffer::Reallocate(std::uint32_t capacity, const void* extra, std::uint32_t n)
{
    auto* block = new std::uint8_t[capacity];
    if (length_ > 0)
        std::memcpy(block, data_, length_);
    if (n > 0)
        std::memcpy(block + length_, extra, n);
    std::memset(block + length_ + n, 0, capacity - length_ - n);
    delete[] data_;
    data_ = block;
    capacity_ = capacity;
}

bool ByteBuffer::AppendGrowing(const void* src, std::uint32_t n, std::uint32_t capacity)
{
    if (!src || n == 0)
        return true;
    if (!FitsBehind(length_, n, "Append"))
        return false;
    // Growth takes the larger of the exact need and the caller's capacity: length 10, n 5 and
    // capacity 64 allocate 64 bytes. With Append's capacity 0 the block grows to exactly 15.
    if (capacity_ - length_ < n)
        Reallocate(std::max(length_ + n, capacity), src, n);
    else
        // src may be bytes of this block (even past the length), so the
        // ranges may overlap.
        std::memmove(data_ + length_, src, n);
    length_ += n;
    return true;
}

bool ByteBuffer::AppendInt(std::int32_t v)
{
    std::uint8_t bytes[4];
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
    return Append(bytes, 4);
}

void ByteBuffer::Reserve(std::uint32_t n)
{
    if (n > capacity_)
        Reallocate(n);
}

bool ByteBuffer::SetLength(std::uint32_t n)
{
    if (n == length_)
        return true;
    if (n < length_)
        return Truncate(length_ - n);
    Reserve(n);
    // Bytes left behind by an earlier truncation are cleared as well.
    std::memset(data_ + length_, 0, n - length_);
    length_ = n;
    return true;
}

bool ByteBuffer::Truncate(std::uint32_t k)
{
    if (k > length_)
    {
        LogError("ByteBuffer::Truncate Trying to trunc %d bytes of %d", static_cast<int>(k), static_cast<int>(length_));
        return false;
    }
    length_ -= k;
    return true;
}

// Unlike Truncate, this releases the memory, so the next growth allocates a fresh block.
void ByteBuffer::Clear()
{
    delete[] data_;
    data_ = nullptr;
    length_ = capacity_ = 0;
}

} // namespace Zubo::IO
