// Reads arbitrary bytes as a mix of tagged chunks, typed values and strings
// through a memory stream, sometimes behind a stream that cannot tell its
// size, and checks that nothing reads past the data or grows beyond it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Log.h"
#include "io/DataChunk.h"
#include "io/MemoryStream.h"
#include "FuzzSupport.h"

namespace
{

using Zubo::IO::DataChunk;
using Zubo::IO::IIOStream;
using Zubo::IO::MemoryStream;

using Fuzz::Check;

// Passes reads through but keeps the interface's "cannot tell" answers.
class Unsized final : public IIOStream
{
public:
    // Holds a reference only; the wrapped stream must outlive it.
    explicit Unsized(IIOStream& inner) : inner_(inner) {}
    std::uint32_t Read(void* dst, std::uint32_t count) override
    {
        const std::uint32_t got = inner_.Read(dst, count);
        // The inherited end flag follows the inner stream after each read, so Exercise's end test
        // works through the wrapper.
        eof_ = inner_.IsEOF();
        return got;
    }

private:
    IIOStream& inner_;
};

// Reads one chunk and everything in it once more through a reader.
void ReadChunk(IIOStream& s, std::int64_t before)
{
    DataChunk chunk;
    if (!chunk.ReadFrom(s))
        return;
    // A chunk cannot claim more bytes than were left before the operation, counted on the memory
    // stream underneath.
    Check(chunk.Length() <= static_cast<std::uint64_t>(before));
    MemoryStream reader;
    chunk.OpenReader(reader);
    Check(reader.IsOpen() && reader.GetSize() == chunk.Length());
    // Reads ints until the chunk's reader ends; its position must never pass its size.
    while (!reader.IsEOF())
    {
        reader.ReadInt();
        Check(reader.Tell() <= reader.GetSize());
    }
}

void RoundTripString(const std::string& text)
{
    MemoryStream out;
    out.Open(nullptr, 0, 2);
    // The written form is four bytes plus the text, so "abc" must report 7.
    Check(out.WriteString(text) == 4 + text.size());
    MemoryStream in;
    in.Open(out.GetBuffer(), 1);
    Check(in.ReadString() == text);
}

void Exercise(IIOStream& s, const MemoryStream& source, std::size_t size)
{
    char buffer[256];
    // Bounds the loop even when seeks move backwards; a 10-byte input allows 56 operations.
    const std::size_t maxOps = 4 * size + 16;
    for (std::size_t op = 0; op < maxOps; ++op)
    {
        // Each operation's code is itself read from the input; codes 14 and 15 fall to ReadUInt.
        const std::uint8_t code = s.ReadByte();
        if (s.IsEOF())
            break;
        // Taken from the memory stream, because the wrapper does not report what remains.
        const std::int64_t before = source.Remaining();
        switch (code % 16)
        {
        case 0: ReadChunk(s, before); break;
        case 1: s.ReadWord(); break;
        case 2: s.ReadInt(); break;
        case 3: s.ReadInt64(); break;
        case 4: s.ReadFloat(); break;
        case 5:
        {
            std::string text;
            const std::uint32_t got = s.ReadString(text);
            // Every character comes from the input, so the length cannot exceed what remained.
            Check(got == text.size() && got <= before);
            RoundTripString(text);
            break;
        }
        case 6:
        {
            const std::u16string text = s.ReadWString();
            // Each UTF-16 unit uses two bytes of input.
            Check(text.size() * 2 <= static_cast<std::uint64_t>(before));
            break;
        }
        case 7:
        {
            std::string line;
            s.ReadLine(line);
            Check(line.size() <= static_cast<std::uint64_t>(before));
            break;
        }
        case 8:
        {
            std::u16string line;
            s.ReadLineW(line);
            break;
        }
        case 9:
        {
            // A byte gives 0..255, which always fits the 256-byte buffer.
            const std::uint32_t capacity = s.ReadByte();
            s.ReadLine(buffer, capacity);
            // With capacity 0 the buffer may be left untouched, so nothing is checked.
            Check(capacity == 0 || std::strlen(buffer) < capacity);
            break;
        }
        case 10:
        {
            const std::uint32_t capacity = s.ReadByte();
            const std::uint32_t result = s.ReadCString(buffer, capacity);
            // The result counts the terminator as well: strlen plus one.
            Check(result <= capacity && (capacity == 0 || std::strlen(buffer) + 1 == result));
            break;
        }
        case 11:
        {
            const std::uint32_t count = s.ReadByte();
            Check(s.Read(buffer, count) <= count);
            break;
        }
        case 12:
        {
            const std::int32_t offset = s.ReadInt();
            // Offset and origin both come from the input; the origin is one of 0..3.
            s.Seek(offset, s.ReadByte() % 4);
            break;
        }
        case 13:
            // A count that overflows any position arithmetic, where the rest fits the buffer.
            if (before >= 0 && before <= static_cast<std::int64_t>(sizeof buffer))
                Check(s.Read(buffer, 0xFFFFFFFFu) <= before);
            break;
        default: s.ReadUInt(); break;
        }
        // Whatever ran, the underlying position stays between 0 and the size.
        Check(source.Tell() >= 0 && source.Tell() <= source.GetSize());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Silenced once at startup instead of on every input.
    Zubo::SetLogMask(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte, and one over 32 bits does not fit the stream's length.
    if (size == 0 || size > 0xFFFFFFFFu)
        return 0;
    MemoryStream s;
    // The first byte only picks the wrapper; the stream covers the rest.
    Check(s.Open(data + 1, static_cast<std::uint32_t>(size - 1), 1));
    if (data[0] & 1)
    {
        // Odd first byte: reads go through the wrapper, while the bounds are still checked on s.
        Unsized unsized(s);
        Exercise(unsized, s, size);
    }
    else
    {
        Exercise(s, s, size);
    }
    return 0;
}
