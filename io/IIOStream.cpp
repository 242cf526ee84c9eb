/*
 * Gives the stream base its default behaviour and builds every typed read and write on the two
 * virtual calls Read and Write. A derived stream only supplies those, plus positions and
 * Remaining, to get them all. Fixed-size values travel as their bytes in memory, so the stream
 * holds them in the machine's byte order. Strings carry an int32 count first. Length-prefixed
 * reads never size memory from that count alone. They reserve at most what Remaining reports, or
 * one piece when it answers -1 as the base does, and then grow with the bytes that actually
 * arrive.
 */
#include "io/IIOStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Zubo::IO
{

namespace
{

// Long strings are read through a small block so that the string grows with
// the bytes that really arrive, never with a length taken from the data.
constexpr std::uint32_t kReadPiece = 4096;

// Reads sizeof(T) bytes into a value: the value when all arrived, else 0.
template <class T>
T ReadValue(IIOStream& stream)
{
    T value;
    if (stream.Read(&value, sizeof value) != sizeof value)
        return T{};
    return value;
}

// How much to reserve for `wanted` items of `width` bytes: never more than
// the stream still holds, and only a piece when it cannot tell.
std::uint32_t ReserveFor(const IIOStream& stream, std::uint32_t wanted, std::uint32_t width)
{
    const std::int64_t remaining = stream.Remaining();
    // With 100 bytes remaining, 1000 wanted units of width 2 reserve 50; with no known size they
    // reserve 2048.
    const std::int64_t fits = remaining >= 0 ? remaining / width : kReadPiece / width;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(wanted, fits));
}

} // namespace

void IIOStream::Initialize() {}

IIOStream::~IIOStream() = default;

bool IIOStream::Open(const char*, int) { return false; }

void IIOStream::Close() { open_ = false; }

bool IIOStream::IsEOF() const { return eof_; }

bool IIOStream::Flush() { return false; }

bool IIOStream::IsOpen() const { return false; }

std::int64_t IIOStream::GetSize() const { return 0; }

std::uint8_t IIOStream::ReadByte() { return ReadValue<std::uint8_t>(*this); }

std::uint16_t IIOStream::ReadWord() { return ReadValue<std::uint16_t>(*this); }

std::int32_t IIOStream::ReadInt() { return ReadValue<std::int32_t>(*this); }

std::int64_t IIOStream::ReadInt64() { return ReadValue<std::int64_t>(*this); }

std::uint32_t IIOStream::ReadUInt() { return ReadValue<std::uint32_t>(*this); }

std::int32_t IIOStream::GetErrorCode() const { return -1; }

std::int32_t IIOStream::ReadLong() { return ReadValue<std::int32_t>(*this); }

float IIOStream::ReadFloat() { return ReadValue<float>(*this); }

bool IIOStream::ReadLineW(std::u16string& out)
{
    out.clear();
    std::uint16_t unit;
    // Units are read in the machine's byte order, and every '\r' is dropped, not only one before
    // '\n'.
    while (Read(&unit, 2) == 2)
    {
        if (unit == u'\n')
            return true;
        if (unit != u'\r')
            out += static_cast<char16_t>(unit);
    }
    // At end of stream a last line without '\n' still answers true; an empty remainder answers
    // false.
    return !out.empty();
}

bool IIOStream::ReadLine(std::string& out)
{
    out.clear();
    // heldCR holds back a '\r' until the next byte shows whether it ends the line. So "a\r\n"
    // gives "a" and "a\rb" keeps "a\rb", while a '\r' just before end of stream is lost.
    bool heldCR = false;
    std::uint8_t c;
    while (Read(&c, 1) == 1)
    {
        if (c == '\n')
            return true;
        if (heldCR)
            out += '\r';
        heldCR = c == '\r';
        if (!heldCR)
            out += static_cast<char>(c);
    }
    return !out.empty();
}

bool IIOStream::ReadLine(char* buffer, std::uint32_t capacity)
{
    if (!buffer || capacity == 0)
        return false;
    std::uint32_t stored = 0;
    std::uint8_t c;
    // Always answers true, even when nothing could be read, so end of stream shows only through
    // IsEOF.
    if (Read(&c, 1) == 1)
    {
        do
        {
            if (c == '\n')
                break;
            if (c != '\r')
            {
                // For example, capacity 4 stores at most 3 characters and the terminator; the rest
                // of the line stays in the stream.
                if (stored + 1 >= capacity)
                    break; // c is consumed and lost
                buffer[stored++] = static_cast<char>(c);
            }
        } while (Read(&c, 1) == 1);
    }
    buffer[stored] = '\0';
    return true;
}

std::uint32_t IIOStream::ReadString(std::string& out)
{
    const std::int32_t length = ReadInt();
    // A zero or negative count answers 0 and leaves out as it was; longer strings are appended to
    // what out already holds.
    if (length <= 0)
        return 0;
    const auto wanted = static_cast<std::uint32_t>(length);
    out.reserve(out.size() + ReserveFor(*this, wanted, 1));

    char piece[kReadPiece];
    std::uint32_t appended = 0;
    while (appended < wanted)
    {
        const std::uint32_t ask = std::min(wanted - appended, kReadPiece);
        const std::uint32_t got = Read(piece, ask);
        out.append(piece, got);
        appended += got;
        // A short read ends the loop, and the answer tells how much of the declared length
        // arrived.
        if (got < ask)
            break;
    }
    return appended;
}

std::string IIOStream::ReadString()
{
    std::string text;
    ReadString(text);
    return text;
}

std::uint32_t IIOStream::ReadCString(char* buffer, std::uint32_t capacity)
{
    if (!buffer || capacity == 0)
        return 0;
    std::uint32_t stored = 0;
    std::uint8_t c;
    // Stops at capacity - 1 characters, at a zero byte or at end of stream; the zero byte is
    // consumed but not stored.
    while (stored + 1 < capacity && Read(&c, 1) == 1 && c != 0)
        buffer[stored++] = static_cast<char>(c);
    buffer[stored] = '\0';
    // The answer counts the terminator: "ab" answers 3, and an empty string answers 1 even when
    // the stream had ended.
    return stored + 1;
}

std::uint32_t IIOStream::ReadWString(std::u16string& out)
{
    const std::int32_t length = ReadInt();
    if (length <= 0)
        return 0;
    const auto wanted = static_cast<std::uint32_t>(length);
    out.reserve(out.size() + ReserveFor(*this, wanted, 2));

    std::uint8_t piece[kReadPiece];
    std::uint32_t appended = 0;
    while (appended < wanted)
    {
        const std::uint32_t ask = std::min(wanted - appended, kReadPiece / 2);
        // Units are built little-endian from byte pairs, whatever the machine's byte order.
        const std::uint32_t got = Read(piece, ask * 2) / 2; // an odd last byte is no unit
        for (std::uint32_t i = 0; i < got; ++i)
            out += static_cast<char16_t>(piece[2 * i] | (piece[2 * i + 1] << 8));
        appended += got;
        if (got < ask)
            break;
    }
    return appended;
}

std::u16string IIOStream::ReadWString()
{
    std::u16string text;
    ReadWString(text);
    return text;
}

std::uint32_t IIOStream::WriteByte(std::uint8_t v) { return Write(&v, 1); }

std::uint32_t IIOStream::WriteWord(std::uint16_t v) { return Write(&v, 2); }

std::uint32_t IIOStream::WriteInt(std::int32_t v) { return Write(&v, 4); }

std::uint32_t IIOStream::WriteInt64(std::int64_t v) { return Write(&v, 8); }

std::uint32_t IIOStream::WriteUInt(std::uint32_t v) { return Write(&v, 4); }

std::uint32_t IIOStream::WriteLong(std::int32_t v) { return Write(&v, 4); }

std::uint32_t IIOStream::WriteFloat(float v) { return Write(&v, 4); }

std::uint32_t IIOStream::Write(const void*, std::uint32_t) { return 0; }

std::uint32_t IIOStream::WriteLine(const std::string& text)
{
    // Bounded so that the text count plus the 2 line-end bytes still fit the uint32 result.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - 2)
        return 0;
    const std::uint32_t written = Write(text.data(), static_cast<std::uint32_t>(text.size()));
    // The word 0x0A0D gives the bytes '\r' then '\n' on a little-endian machine.
    return written + WriteWord(0x0A0D);
}

std::uint32_t IIOStream::WriteLine(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length > std::numeric_limits<std::uint32_t>::max() - 2)
        return 0;
    const std::uint32_t written = length ? Write(text, static_cast<std::uint32_t>(length)) : 0;
    return written + WriteWord(0x0A0D);
}

std::uint32_t IIOStream::WriteString(const std::string& text)
{
    // The length field is an int32, and the result must hold both counts.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    const std::uint32_t written = WriteInt(static_cast<std::int32_t>(text.size()));
    return written + Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::uint32_t IIOStream::WriteCString(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length >= std::numeric_limits<std::uint32_t>::max())
        return 0;
    // The terminator is always written, so a null or empty text becomes a single zero byte.
    const std::uint32_t written = length ? Write(text, static_cast<std::uint32_t>(length)) : 0;
    return written + WriteByte(0);
}

std::uint32_t IIOStream::WriteWString(const std::u16string& text)
{
    // Half of the int32 range, so that the byte count size * 2 passed to Write also fits; the
    // field counts units, not bytes.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / 2)
        return 0;
    const std::uint32_t written = WriteInt(static_cast<std::int32_t>(text.size()));
    // An empty string writes only the count, which ReadWString answers with 0.
    if (text.empty())
        return written;
    return written + Write(text.data(), static_cast<std::uint32_t>(text.size() * 2));
}

std::int32_t IIOStream::Seek(std::int64_t, int) { return 0; }

std::int64_t IIOStream::Tell() const { return 0; }

// -1 means the size is unknown, which ReserveFor and DataChunk::ReadFrom take as the cue to read
// in pieces.
std::int64_t IIOStream::Remaining() const { return -1; }

} // namespace Zubo::IO
