/*
 * Serves a caller's memory block for reading, or appends writes to a byte buffer. Read mode keeps
 * a cursor pointer that moves from the source's start to end_, and Read, Seek, Tell and Remaining
 * all work on that cursor. Write mode leaves the cursor and end null and appends each write to
 * either the caller's buffer or the own one. Close resets both states but keeps the own buffer's
 * bytes, so GetBuffer still shows what was written after the stream is closed.
 */
#include "io/MemoryStream.h"

#include <algorithm>
#include <cstdint>

namespace Zubo::IO
{

namespace
{

// Stands in for the bytes of an empty buffer, so that reading one opens and
// reports the end at once.
const std::uint8_t kNoBytes[1] = {0};

} // namespace

MemoryStream::~MemoryStream() = default;

void MemoryStream::Close()
{
    source_ = nullptr;
    size_ = 0;
    cursor_ = end_ = nullptr;
    mode_ = 0;
    open_ = false;
    outside_ = nullptr;
}

bool MemoryStream::Flush() { return true; }

bool MemoryStream::IsOpen() const { return open_; }

std::int64_t MemoryStream::GetSize() const { return size_; }

std::uint32_t MemoryStream::Read(void* dst, std::uint32_t count)
{
    // A stream that was never opened, was closed, or was opened for writing (where no source is
    // set) delivers nothing and reports the end.
    if (!source_ || !open_)
    {
        eof_ = true;
        return 0;
    }
    // The cursor never passes end_, because every move stops there; when no source is open both
    // are null and left is 0.
    const auto left = static_cast<std::uint32_t>(end_ - cursor_);
    if (count <= left)
    {
        if (count > 0)
            std::memcpy(dst, cursor_, count);
        cursor_ += count;
        eof_ = false;
        return count;
    }
    // A short read hands over what is left. For example, with 3 bytes left and count 8 it copies
    // 3, returns 3, leaves the cursor at the end and sets the end flag.
    eof_ = true;
    if (left > 0)
        std::memcpy(dst, cursor_, left);
    cursor_ = end_;
    return left;
}

std::uint32_t MemoryStream::Write(const void* src, std::uint32_t count)
{
    // Only write mode appends, and a null src is accepted only with a zero count.
    if (mode_ != kModeWrite || !open_ || (!src && count > 0))
        return 0;
    ByteBuffer& target = outside_ ? *outside_ : own_;
    // A stream is written in many small pieces: grow the buffer by half again
    // ahead of need, so writing n bytes costs O(n) copying, not O(n^2). The
    // buffer grows and appends in one step, so src may be its own bytes.
    const std::uint64_t grown = target.Capacity() + target.Capacity() / 2;
    if (!target.AppendGrowing(src, count, static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, UINT32_MAX))))
        return 0;
    // size_ follows the buffer's whole length, so a caller's buffer that already held bytes counts
    // them too once the first write lands.
    size_ = target.Length();
    return count;
}

std::int32_t MemoryStream::Seek(std::int64_t offset, int origin)
{
    if (!source_)
        return -1;
    std::int64_t target;
    switch (origin)
    {
    case kSeekBegin: target = offset; break;
    case kSeekCurrent: target = (cursor_ - source_) + offset; break;
    // From the end the offset is subtracted: with size 100 and offset 10 the cursor lands at 90. A
    // negative offset would go past the size and is refused below.
    case kSeekEnd: target = static_cast<std::int64_t>(size_) - offset; break;
    default: return -1;
    }
    // A target equal to the size is allowed; the cursor then sits at end_ and the next read
    // reports the end.
    if (target < 0 || target > size_)
        return -1;
    cursor_ = source_ + target;
    return static_cast<std::int32_t>(target);
}

std::int64_t MemoryStream::Tell() const
{
    // Writes only append, so in write mode the position is the receiving buffer's length.
    if (mode_ == kModeWrite && open_)
        return GetBuffer().Length();
    return source_ ? cursor_ - source_ : -1;
}

// Both pointers are null when no source is open, so this answers 0 there, not -1.
std::int64_t MemoryStream::Remaining() const { return end_ - cursor_; }

bool MemoryStream::OpenForReading(const std::uint8_t* data, std::uint32_t size, int mode)
{
    source_ = data;
    size_ = size;
    cursor_ = data;
    end_ = data + size;
    mode_ = mode;
    outside_ = nullptr;
    open_ = true;
    eof_ = false;
    return true;
}

bool MemoryStream::Open(ByteBuffer* buffer, int mode)
{
    if (source_ || !buffer)
        return false;
    if (mode == kModeRead)
        return OpenForReading(buffer->Data() ? buffer->Data() : kNoBytes, buffer->Length(), mode);
    if (mode != kModeWrite)
        return false;
    // The caller's buffer is not emptied, so writes go after whatever it already holds. Cursor and
    // end stay null, so reads deliver nothing.
    outside_ = buffer;
    size_ = 0;
    cursor_ = end_ = nullptr;
    mode_ = mode;
    open_ = true;
    eof_ = false;
    return true;
}

bool MemoryStream::Open(const ByteBuffer& buffer, int mode)
{
    if (source_ || (mode != kModeRead && mode != kModeSharedRead))
        return false;
    return OpenForReading(buffer.Data() ? buffer.Data() : kNoBytes, buffer.Length(), mode);
}

bool MemoryStream::Open(const void* data, std::uint32_t size, int mode)
{
    if (source_)
        return false;
    if (mode == kModeRead)
    {
        if (!data)
            return false;
        return OpenForReading(static_cast<const std::uint8_t*>(data), size, mode);
    }
    if (mode != kModeWrite)
        return false;
    // The own buffer is emptied here rather than in Close, so its bytes stay readable through
    // GetBuffer between Close and the next write-mode Open.
    own_.Clear();
    outside_ = nullptr;
    size_ = 0;
    cursor_ = end_ = nullptr;
    mode_ = mode;
    open_ = true;
    eof_ = false;
    return true;
}

} // namespace Zubo::IO
