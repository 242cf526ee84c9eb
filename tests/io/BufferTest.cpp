// The byte buffer and the tagged chunks built on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/ByteBuffer.h"
#include "io/DataChunk.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "support/LogCapture.h"
#include "tests/io/UnsizedStream.h"

namespace
{

using Zubo::IO::ByteBuffer;
using Zubo::IO::DataChunk;
using Zubo::IO::MemoryStream;

// Returns "" for an empty buffer, so Data(), which is null after Clear, is never handed to the
// string constructor.
std::string Bytes(const ByteBuffer& buffer)
{
    return buffer.Length() ? std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length()) : "";
}

// One chunk as writers store it.
std::string Chunk(std::uint16_t tag, const std::string& payload)
{
    MemoryStream out;
    // With no block and mode 2, the stream writes into its own buffer, and GetBuffer returns that
    // buffer afterwards.
    out.Open(nullptr, 0, 2);
    // Layout: a two-byte tag, a four-byte little-endian length, then the payload. For example, tag
    // 7 with an empty payload gives the six bytes 07 00 00 00 00 00.
    out.WriteWord(tag);
    out.WriteInt(static_cast<std::int32_t>(payload.size()));
    out.Write(payload.data(), static_cast<std::uint32_t>(payload.size()));
    return Bytes(out.GetBuffer());
}

TEST(ByteBuffer, GrowsToExactlyTheSizeNeeded)
{
    ByteBuffer b;
    // A buffer that was never filled has no storage, so At(0) answers null rather than giving a
    // pointer.
    EXPECT_EQ(b.At(0), nullptr);
    b.Append("abc", 3);
    // Growth is exact. Three bytes into nothing gives capacity 3, and the four-byte int then gives
    // 3 + 4 = 7, with no spare room.
    EXPECT_EQ(b.Capacity(), 3u);
    // AppendInt stores the value least significant byte first, so 0x64636261 adds 'a', 'b', 'c',
    // 'd'.
    b.AppendInt(0x64636261);
    EXPECT_EQ(b.Capacity(), 7u);
    EXPECT_EQ(Bytes(b), "abcabcd");
    // A null source and a zero count are both no-ops, so the length stays at 7.
    b.Append(nullptr, 5);
    b.Append("x", 0);
    EXPECT_EQ(b.Length(), 7u);

    // Reserving 20 ahead of time lets the one-byte append below fit without a new block.
    b.Reserve(20);
    EXPECT_EQ(b.Capacity(), 20u);
    b.Append("e", 1); // fits: no new block
    EXPECT_EQ(b.Capacity(), 20u);
    EXPECT_EQ(Bytes(b), "abcabcde");
    ASSERT_NE(b.At(7), nullptr);
    EXPECT_EQ(*b.At(7), 'e');
    // At is bounded by Length, not Capacity. Index 8 lies inside the reserved room, yet it returns
    // null.
    EXPECT_EQ(b.At(8), nullptr);

    // Clear releases the block entirely, so Data becomes null and Capacity drops to zero.
    b.Clear();
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.Length(), 0u);
    EXPECT_EQ(b.Capacity(), 0u);
}

// Bytes taken from the buffer itself stay readable while it grows: the new
// block is filled before the old one is freed.
TEST(ByteBuffer, AppendsItsOwnBytes)
{
    ByteBuffer b;
    // Sixteen bytes into an empty buffer leave capacity exactly 16. The next append therefore
    // reallocates while its source pointer still points into the old block.
    b.Append("abcdefghijklmnop", 16); // full: the next append must grow
    b.Append(b.Data(), 4);
    EXPECT_EQ(Bytes(b), "abcdefghijklmnopabcd");
    // At(4) points into the current block. The 16 bytes from there are copied while the buffer
    // grows from 20 to 36.
    b.Append(b.At(4), b.Length() - 4); // all but the first four, also growing
    EXPECT_EQ(Bytes(b), "abcdefghijklmnopabcdefghijklmnopabcd");
    b.Reserve(64);
    // With capacity 64 and length 36, the eight bytes fit, so source and destination share one
    // block without overlapping.
    b.Append(b.Data(), 8); // room enough: copied into place
    EXPECT_EQ(Bytes(b), "abcdefghijklmnopabcdefghijklmnopabcdabcdefgh");
}

TEST(ByteBuffer, SetLengthZeroFillsNewBytesEvenAfterATruncation)
{
    ByteBuffer b;
    b.Append("abcd", 4);
    // Growing the length past the stored bytes fills the six new positions with zeros.
    b.SetLength(10);
    EXPECT_EQ(Bytes(b), std::string("abcd\0\0\0\0\0\0", 10));
    b.Append("XYZ", 3);
    // Shrinking to 4 keeps the block, so "XYZ" and the zeros still sit in memory behind the
    // length.
    b.SetLength(4);
    b.SetLength(8); // the old bytes behind the length do not come back
    EXPECT_EQ(Bytes(b), std::string("abcd\0\0\0\0", 8));
}

TEST(ByteBuffer, TruncatingTooMuchIsLoggedAndChangesNothing)
{
    TestSupport::LogCapture log;
    ByteBuffer b;
    b.Append("abcd", 4);
    // Dropping 5 of 4 bytes returns false, logs both counts and leaves the contents as they were.
    EXPECT_FALSE(b.Truncate(5));
    EXPECT_TRUE(log.Contains("ByteBuffer::Truncate Trying to trunc 5 bytes of 4"));
    EXPECT_EQ(Bytes(b), "abcd");
    // Truncating exactly Length bytes is allowed and empties the buffer.
    EXPECT_TRUE(b.Truncate(4));
    EXPECT_EQ(b.Length(), 0u);
}

TEST(ByteBuffer, GrowthPastFourGibibytesFailsAndChangesNothing)
{
    TestSupport::LogCapture log;
    ByteBuffer b;
    b.Append("ab", 2);
    const char probe[1] = {'x'}; // never read: the size is refused first
    // Both 2 + 0xFFFFFFFF and 2 + 0xFFFFFFFE exceed what a 32-bit size can hold, so each append is
    // refused before anything is copied.
    EXPECT_FALSE(b.Append(probe, 0xFFFFFFFFu));
    EXPECT_FALSE(b.Append(probe, 0xFFFFFFFEu));
    EXPECT_EQ(Bytes(b), "ab");
    // Capacity still at 2 shows that no block was allocated for either refused size.
    EXPECT_EQ(b.Capacity(), 2u);
    EXPECT_TRUE(log.Contains("ByteBuffer::Append"));
}

TEST(DataChunk, ReadsASequenceAndOpensPayloadReaders)
{
    // Three chunks back to back: tag 0xF100 carrying the int 42 and "hi", tag 7 with an empty
    // payload, and tag 8 carrying "z". The first tag checks that the high byte of a tag survives.
    const std::string bytes = Chunk(0xF100, std::string("\x2A\0\0\0hi", 6)) + Chunk(7, "") + Chunk(8, "z");
    MemoryStream s;
    ASSERT_TRUE(s.Open(bytes.data(), bytes.size(), 1));

    std::vector<std::uint16_t> tags;
    DataChunk chunk;
    MemoryStream reader;
    // ReadFrom answers false once no further chunk is left, which ends the loop after the third.
    while (chunk.ReadFrom(s))
    {
        tags.push_back(chunk.Tag());
        // The same reader is reused for every chunk, each time pointed at the current payload.
        chunk.OpenReader(reader);
        if (chunk.Tag() == 0xF100)
        {
            EXPECT_EQ(reader.ReadInt(), 42);
            EXPECT_EQ(reader.ReadWord(), 'h' | ('i' << 8));
        }
        else if (chunk.Tag() == 7)
        {
            // An empty payload still gives an open reader. Reading from it yields 0 and sets the
            // end flag.
            EXPECT_TRUE(reader.IsOpen());
            EXPECT_EQ(reader.ReadByte(), 0);
            EXPECT_TRUE(reader.IsEOF());
        }
        else
        {
            EXPECT_EQ(reader.ReadByte(), 'z');
        }
    }
    EXPECT_EQ(tags, (std::vector<std::uint16_t>{0xF100, 7, 8}));
}

TEST(DataChunk, IncompleteHeadersAndImpossibleLengthsFailWithoutAllocating)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool logged;
    };
    // The first two cases end inside the six-byte header and fail without a log line. The last
    // three have a full header whose length exceeds the 3 bytes that follow, and they are logged.
    const Case cases[] = {
        {"only a tag", std::string("\x01\x00", 2), false},
        {"tag and half a length", std::string("\x01\x00\x05\x00", 4), false},
        {"length 0xFFFFFFF0", std::string("\x01\x00\xF0\xFF\xFF\xFF" "abc", 9), true},
        {"length 0x7FFFFFF0", std::string("\x01\x00\xF0\xFF\xFF\x7F" "abc", 9), true},
        {"one byte more than follows", std::string("\x01\x00\x04\x00\x00\x00" "abc", 9), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        MemoryStream s;
        ASSERT_TRUE(s.Open(c.bytes.data(), c.bytes.size(), 1));
        DataChunk chunk;
        // The chunk is pre-filled so that a capacity of 0 afterwards shows a failed read also
        // drops the old payload and allocates nothing for the claimed length.
        chunk.Append("old", 3);
        EXPECT_FALSE(chunk.ReadFrom(s));
        EXPECT_EQ(chunk.Capacity(), 0u);
        EXPECT_EQ(log.Contains("DataChunk::ReadFrom"), c.logged);
    }
}

TEST(DataChunk, StreamsThatCannotTellTheirSizeGrowThePayloadWithTheData)
{
    // Claims 2 GiB, holds 3 bytes: the chunk keeps what arrived, still true.
    TestSupport::UnsizedStream s(std::string("\x09\x00\xF0\xFF\xFF\x7F" "abc", 9));
    DataChunk chunk;
    // This stream cannot report its size, so the claimed 0x7FFFFFF0 cannot be checked up front.
    // The payload grows as bytes arrive, and the 3 bytes that came are kept.
    EXPECT_TRUE(chunk.ReadFrom(s));
    EXPECT_EQ(chunk.Tag(), 9);
    EXPECT_EQ(Bytes(chunk), "abc");
    // Capacity stays within 64 KiB, so the claimed length itself is never allocated.
    EXPECT_LE(chunk.Capacity(), 64u * 1024u);
    EXPECT_TRUE(s.IsEOF());
    // Nothing is left, so the next header read fails.
    EXPECT_FALSE(chunk.ReadFrom(s));

    // A whole payload larger than one piece arrives intact.
    const std::string big(200000, 'q');
    TestSupport::UnsizedStream whole(Chunk(3, big) + Chunk(4, "end"));
    // 200000 bytes exceed one 64 KiB piece, so several growth steps must join into one payload,
    // and the next chunk must still start in the right place.
    EXPECT_TRUE(chunk.ReadFrom(whole));
    EXPECT_EQ(Bytes(chunk), big);
    EXPECT_TRUE(chunk.ReadFrom(whole));
    EXPECT_EQ(Bytes(chunk), "end");
}

TEST(DataChunk, FileStreamsMeasureWhatRemains)
{
    const auto path = std::filesystem::path(testing::TempDir()) / "chunk_file.dat";
    // The second header, tag 6 with length 0x00010000 = 65536, is followed by just one byte.
    std::ofstream(path, std::ios::binary) << Chunk(5, "payload") << std::string("\x06\x00\x00\x01\x00\x00" "x", 7);
    Zubo::IO::FileStream s(path.c_str(), 1);
    ASSERT_TRUE(s.IsOpen());
    DataChunk chunk;
    EXPECT_TRUE(chunk.ReadFrom(s));
    EXPECT_EQ(Bytes(chunk), "payload");
    EXPECT_FALSE(chunk.ReadFrom(s)); // claims 65536 bytes, 1 follows
    // As with memory streams, a length larger than what remains in the file fails without
    // allocating.
    EXPECT_EQ(chunk.Capacity(), 0u);
    s.Close();
    std::filesystem::remove(path);
}

} // namespace
