/*
 * Lays a read-ahead buffer over a platform file. FileStreamImpl holds the file and three
 * positions: systemPosition, where the file pointer stands; logicalPosition, what the caller sees;
 * and bufferPosition, the next unread read-ahead byte. After a refill, logicalPosition trails
 * systemPosition by the unread bytes. Reads are served from the buffer first and then either go
 * straight into the caller's memory or refill the buffer. Seeks, and writes that find buffered
 * bytes, drop the read-ahead and put the file pointer back at logicalPosition. FileStream keeps
 * one counted reference to its impl and swaps in a fresh impl on each successful Open.
 */
#include "io/FileStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "io/ByteBuffer.h"
#include "platform/file.h"

namespace Zubo::IO
{

// Owns the open file and the read-ahead state. Streams share it by an
// intrusive count; the last Release deletes it, closing the file.
class FileStreamImpl
{
public:
    FileStreamImpl() = default;
    explicit FileStreamImpl(Platform::File&& file) : file(std::move(file)) {}
    virtual ~FileStreamImpl() { Reset(); }
    FileStreamImpl(const FileStreamImpl&) = delete;
    FileStreamImpl& operator=(const FileStreamImpl&) = delete;

    void AddRef() { ++refCount_; }
    // The object deletes itself on the last release, so nothing may touch it after that Release;
    // the destructor closes the file through Reset.
    void Release()
    {
        if (--refCount_ == 0)
            delete this;
    }

    // Closes the file and forgets everything read.
    void Reset()
    {
        file.Close();
        buffer.Clear();
        bufferPosition = 0;
        systemPosition = 0;
        logicalPosition = 0;
    }

    // Drops the read-ahead bytes, keeping the block for the next refill.
    void DropReadAhead()
    {
        // Truncating by the whole length keeps the capacity, so the next refill's SetLength reuses
        // the same block instead of allocating.
        buffer.Truncate(buffer.Length());
        bufferPosition = 0;
    }

    ByteBuffer buffer;               // bytes read from the file
    std::int64_t bufferPosition = 0; // next unread byte in buffer
    std::int64_t systemPosition = 0; // where the file pointer stands
    std::int64_t logicalPosition = 0; // the position the caller sees
    Platform::File file;

private:
    std::int32_t refCount_ = 0;
};

// Starts with an empty impl holding one reference, so holder_ is never null, even before Open.
FileStream::FileStream() : holder_(new FileStreamImpl) { holder_->AddRef(); }

FileStream::FileStream(const char* name, int mode) : FileStream() { Open(name, mode); }

FileStream::~FileStream() { holder_->Release(); }

bool FileStream::Open(const char* name, int mode)
{
    if (!name)
        return false;
    return Open(std::string(name), mode);
}

bool FileStream::Open(const std::string& name, int mode)
{
    // An open stream returns before mode_ changes; an unknown mode is recorded and then refused.
    if (holder_->file.IsOpen())
        return false;
    mode_ = mode;
    if (mode < kModeRead || mode > kModeSharedRead)
        return false;

    Platform::File file;
    if (file.Open(name, mode) != 0)
        return false;

    // The old impl is released only after the new one holds its reference.
    auto* fresh = new FileStreamImpl(std::move(file));
    fresh->AddRef();
    holder_->Release();
    holder_ = fresh;
    open_ = true;
    eof_ = false;
    // Any cached size belonged to the previous file.
    readOnlySize_ = -1;
    if (mode == kModeAppend)
        Seek(0, kSeekEnd);
    return true;
}

void FileStream::Close()
{
    holder_->Reset();
    mode_ = 0;
    open_ = false;
    readOnlySize_ = -1;
}

bool FileStream::Flush() { return holder_->file.IsOpen() && holder_->file.Sync() == 0; }

bool FileStream::IsOpen() const { return holder_->file.IsOpen(); }

std::int64_t FileStream::GetSize() const
{
    std::int64_t size = 0;
    if (holder_->file.Size(size) != 0)
        return 0;
    return size;
}

std::int32_t FileStream::GetErrorCode() const { return static_cast<std::int32_t>(lastError_); }

std::uint32_t FileStream::Read(void* dst, std::uint32_t count)
{
    FileStreamImpl& h = *holder_;
    // Write-only modes report end of stream with no bytes, the same as a closed file.
    if (!h.file.IsOpen() || mode_ == kModeWrite || mode_ == kModeAppend)
    {
        eof_ = true;
        return 0;
    }
    eof_ = false;
    auto* out = static_cast<std::uint8_t*>(dst);

    // Unread read-ahead bytes first.
    const auto unread = static_cast<std::uint32_t>(h.buffer.Length() - h.bufferPosition);
    // With readAhead_ 256, once a small read has filled the buffer with 256 bytes, the next 252
    // bytes of small reads are copied from memory without a system call.
    if (unread >= count)
    {
        if (count > 0)
            std::memcpy(out, h.buffer.Data() + h.bufferPosition, count);
        h.bufferPosition += count;
        h.logicalPosition += count;
        return count;
    }
    if (unread > 0)
        std::memcpy(out, h.buffer.Data() + h.bufferPosition, unread);
    h.DropReadAhead();
    h.logicalPosition += unread;
    const std::uint32_t missing = count - unread;

    // Large requests bypass the read-ahead.
    if (missing > readAhead_)
    {
        const Platform::FileIo io = h.file.Read(out + unread, missing);
        if (io.error != 0)
            lastError_ = static_cast<std::uint32_t>(io.error);
        const auto got = static_cast<std::uint32_t>(io.bytes);
        h.logicalPosition += got;
        h.systemPosition += got;
        if (got < missing)
            eof_ = true;
        return unread + got;
    }

    // Refill.
    h.buffer.SetLength(readAhead_);
    const Platform::FileIo io = h.file.Read(h.buffer.Data(), readAhead_);
    if (io.error != 0)
        lastError_ = static_cast<std::uint32_t>(io.error);
    const auto got = static_cast<std::uint32_t>(io.bytes);
    h.systemPosition += got;
    h.buffer.SetLength(got);
    // A refill shorter than what is missing hands over everything it got and sets the end flag;
    // logicalPosition then equals systemPosition again.
    if (got < missing)
    {
        eof_ = true;
        if (got > 0)
            std::memcpy(out + unread, h.buffer.Data(), got);
        h.DropReadAhead();
        h.logicalPosition += got;
        return unread + got;
    }
    std::memcpy(out + unread, h.buffer.Data(), missing);
    h.bufferPosition = missing;
    h.logicalPosition += missing;
    return count;
}

std::uint32_t FileStream::Write(const void* src, std::uint32_t count)
{
    FileStreamImpl& h = *holder_;
    if (!h.file.IsOpen() || mode_ == kModeRead)
        return 0;
    if (h.buffer.Length() > 0)
    {
        // Continue where the caller stands, not where the read-ahead left the file.
        h.DropReadAhead();
        h.systemPosition = h.logicalPosition;
        h.file.Seek(h.logicalPosition, Platform::kFromBegin);
    }
    const Platform::FileIo io = h.file.Write(src, count);
    // lastError_ is overwritten by every write, so it is 0 after one that succeeded, while reads
    // set it only on error.
    lastError_ = static_cast<std::uint32_t>(io.error);
    const auto put = static_cast<std::uint32_t>(io.bytes);
    h.systemPosition += put;
    h.logicalPosition += put;
    return put;
}

std::int32_t FileStream::Seek(std::int64_t offset, int origin)
{
    FileStreamImpl& h = *holder_;
    if (!h.file.IsOpen())
        return -1;
    std::int64_t target;
    switch (origin)
    {
    case kSeekBegin:
        target = offset;
        break;
    case kSeekCurrent:
        // Answers the position before the read-ahead is dropped, so asking the position loses no
        // buffered bytes.
        if (offset == 0)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(h.logicalPosition));
        target = h.logicalPosition + offset;
        break;
    case kSeekEnd:
        // The offset is subtracted from the size: Seek(10, kSeekEnd) on a 100-byte file moves to
        // 90.
        target = GetSize() - offset;
        break;
    default:
        return 0;
    }
    // Unknown origins and targets before the start answer 0 and leave the positions and read-ahead
    // untouched.
    if (target < 0)
        return 0;
    h.logicalPosition = h.systemPosition = target;
    // The read-ahead is dropped even for a target inside the buffered range, since bufferPosition
    // is not moved to match.
    h.DropReadAhead();
    return h.file.Seek(target, Platform::kFromBegin) == 0 ? 1 : 0;
}

std::int64_t FileStream::Tell() const { return holder_->file.IsOpen() ? holder_->logicalPosition : -1; }

std::int64_t FileStream::Remaining() const
{
    if (!holder_->file.IsOpen())
        return 0;
    std::int64_t size;
    // Only read-only streams cache the size; in other modes writes can grow the file, so each call
    // asks again.
    if (mode_ == kModeRead)
    {
        if (readOnlySize_ < 0)
            readOnlySize_ = GetSize();
        size = readOnlySize_;
    }
    else
        size = GetSize();
    // Clamped at 0 because a seek can leave logicalPosition past the end.
    return std::max<std::int64_t>(0, size - holder_->logicalPosition);
}

int FileStream::GetHandle() const { return holder_->file.Handle(); }

} // namespace Zubo::IO
