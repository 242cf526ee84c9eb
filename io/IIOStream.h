#pragma once
// The stream interface every file and memory access goes through: raw reads
// and writes, typed little-endian values, three string encodings (line,
// zero-terminated, length-prefixed) and seeking.
//
// Failures show in the results (a byte count, false, 0 or -1) and in the end
// flag, which a read sets when it delivered fewer bytes than asked. Streams
// never throw and are used from one thread.
//
// An implementation supplies Read, Write, the open/close family, Seek, Tell
// and GetSize; everything else is built on those here.
#include <bit>
#include <cstdint>
#include <string>

namespace Zubo::IO
{

// Values are stored in the machine's byte order, which the engine's files
// define as little-endian.
static_assert(std::endian::native == std::endian::little, "the stream formats are little-endian");

// Open modes shared by every stream.
enum StreamMode : int
{
    kModeRead = 1,
    kModeWrite = 2,
    kModeReadWrite = 3,
    kModeAppend = 4,
    kModeSharedRead = 5,
};

// Seek origins.
enum SeekOrigin : int
{
    kSeekBegin = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

class IIOStream
{
public:
    IIOStream() = default;
    IIOStream(const IIOStream&) = delete;
    IIOStream& operator=(const IIOStream&) = delete;

    virtual void Initialize();
    virtual ~IIOStream();
    virtual bool Open(const char* name, int mode);
    virtual void Close();
    virtual bool IsEOF() const;
    virtual bool Flush();
    virtual bool IsOpen() const;
    virtual std::int64_t GetSize() const;

    // Typed reads: the value when all its bytes arrived, else 0.
    virtual std::uint8_t ReadByte();
    virtual std::uint16_t ReadWord();
    virtual std::int32_t ReadInt();
    virtual std::int64_t ReadInt64();
    virtual std::uint32_t ReadUInt();
    virtual std::int32_t GetErrorCode() const;
    virtual std::int32_t ReadLong();
    virtual float ReadFloat();

    // Moves up to count bytes to dst; the bytes that arrived.
    virtual std::uint32_t Read(void* dst, std::uint32_t count) = 0;

    // A line of 16-bit units ended by LF; every CR unit is dropped.
    virtual bool ReadLineW(std::u16string& out);
    // A line ended by LF or CR LF; a CR not followed by LF stays in the text.
    // False only when the data ended before anything was read.
    virtual bool ReadLine(std::string& out);
    // A line into buffer, at most capacity - 1 bytes and a terminator; CR
    // bytes are skipped. A byte that finds the buffer full is consumed and
    // lost. True whenever a terminator could be stored.
    virtual bool ReadLine(char* buffer, std::uint32_t capacity);
    // An int32 length, then that many bytes, appended to out. A negative
    // length reads as empty. The bytes appended.
    virtual std::uint32_t ReadString(std::string& out);
    virtual std::string ReadString();
    // Bytes up to a zero byte (consumed, not stored) or until the buffer
    // holds capacity - 1 bytes; then a terminator. The bytes stored plus one,
    // 0 when not even the terminator fits.
    virtual std::uint32_t ReadCString(char* buffer, std::uint32_t capacity);
    // An int32 count, then that many 16-bit units, appended to out. The
    // units appended.
    virtual std::uint32_t ReadWString(std::u16string& out);
    virtual std::u16string ReadWString();

    // Typed writes: what Write returned.
    virtual std::uint32_t WriteByte(std::uint8_t v);
    virtual std::uint32_t WriteWord(std::uint16_t v);
    virtual std::uint32_t WriteInt(std::int32_t v);
    virtual std::uint32_t WriteInt64(std::int64_t v);
    virtual std::uint32_t WriteUInt(std::uint32_t v);
    virtual std::uint32_t WriteLong(std::int32_t v);
    virtual std::uint32_t WriteFloat(float v);
    // Moves count bytes from src; the bytes written.
    virtual std::uint32_t Write(const void* src, std::uint32_t count);
    // The text, then CR LF.
    virtual std::uint32_t WriteLine(const std::string& text);
    virtual std::uint32_t WriteLine(const char* text);
    // Length as int32, then the bytes.
    virtual std::uint32_t WriteString(const std::string& text);
    // The bytes, then one zero byte.
    virtual std::uint32_t WriteCString(const char* text);
    // Length in units as int32, then 2 bytes per unit.
    virtual std::uint32_t WriteWString(const std::u16string& text);

    virtual std::int32_t Seek(std::int64_t offset, int origin);
    virtual std::int64_t Tell() const;

    // Bytes that reads can still deliver, or -1 when the stream cannot tell.
    // Readers use it to refuse lengths that the data cannot hold before they
    // allocate anything.
    virtual std::int64_t Remaining() const;

protected:
    bool open_ = false;
    bool eof_ = false;
    std::int32_t mode_ = 0;
};

} // namespace Zubo::IO
