#pragma once
// A buffered stream over a file. Small reads are served from a 256-byte
// read-ahead block, so the many 1-, 2- and 4-byte typed reads of the file
// readers cost one system call per 256 bytes; larger reads go straight into
// the caller's memory. Writes go straight to the file at the position the
// caller sees, whatever the read-ahead has fetched.
#include <cstdint>
#include <string>

#include "io/IIOStream.h"

namespace Zubo::IO
{

class FileStreamImpl;

class FileStream : public IIOStream
{
public:
    FileStream();
    // Opens at once; the caller checks IsOpen.
    FileStream(const char* name, int mode);
    ~FileStream() override;

    using IIOStream::Open;
    // Fails on a stream that is already open and for unknown modes (the mode
    // asked for is kept either way).
    bool Open(const char* name, int mode) override;
    void Close() override;
    bool Flush() override;
    bool IsOpen() const override;
    std::int64_t GetSize() const override;
    std::int32_t GetErrorCode() const override;
    std::uint32_t Read(void* dst, std::uint32_t count) override;
    std::uint32_t Write(const void* src, std::uint32_t count) override;
    // Success 1, failure 0, -1 without a file. Seek(0, 1) answers the low
    // 32 bits of the position and moves nothing. From the end, the offset
    // counts backwards from the file size.
    std::int32_t Seek(std::int64_t offset, int origin) override;
    // The position, -1 without a file.
    std::int64_t Tell() const override;
    std::int64_t Remaining() const override;

    virtual bool Open(const std::string& name, int mode);
    // The file descriptor, -1 without a file.
    virtual int GetHandle() const;

private:
    std::uint32_t readAhead_ = 256;
    std::uint32_t lastError_ = 0;
    // The file's size while it is open for reading only, so that the bounds
    // checks of every string read cost no system call.
    mutable std::int64_t readOnlySize_ = -1;
    FileStreamImpl* holder_;
};

} // namespace Zubo::IO
