// The stream interface's typed values and string encodings, and the memory
// stream's own rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "tests/io/UnsizedStream.h"

namespace
{

using Zubo::IO::ByteBuffer;
using Zubo::IO::MemoryStream;

// Returns "" for an empty buffer, so a null Data() never reaches the string constructor.
std::string Bytes(const ByteBuffer& buffer)
{
    return buffer.Length() ? std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length()) : "";
}

// A memory stream reading a copy of bytes.
class Reader
{
public:
    // The stream reads from bytes_ in place, so the copy is kept as a member for as long as the
    // stream is used.
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) { stream.Open(bytes_.data(), bytes_.size(), 1); }
    MemoryStream stream;

private:
    std::string bytes_;
};

TEST(Streams, TypedValuesAreLittleEndianAndReadBack)
{
    MemoryStream out;
    ASSERT_TRUE(out.Open(nullptr, 0, 2));
    EXPECT_EQ(out.WriteByte(0xAB), 1u);
    EXPECT_EQ(out.WriteWord(0x1234), 2u);
    EXPECT_EQ(out.WriteInt(-2), 4u);
    EXPECT_EQ(out.WriteInt64(0x0102030405060708LL), 8u);
    EXPECT_EQ(out.WriteUInt(0xDEADBEEFu), 4u);
    EXPECT_EQ(out.WriteLong(7), 4u);
    EXPECT_EQ(out.WriteFloat(1.0f), 4u);
    // Each value appears least significant byte first: 0x1234 as 34 12, -2 as FE FF FF FF, and the
    // float 1.0 as 00 00 80 3F. WriteLong writes four bytes. The total is 1 + 2 + 4 + 8 + 4 + 4 +
    // 4 = 27.
    EXPECT_EQ(Bytes(out.GetBuffer()), std::string("\xAB\x34\x12\xFE\xFF\xFF\xFF"
                                                  "\x08\x07\x06\x05\x04\x03\x02\x01"
                                                  "\xEF\xBE\xAD\xDE\x07\x00\x00\x00\x00\x00\x80\x3F",
                                                  27));

    MemoryStream in;
    // Opening the written buffer in mode 1 reads the same bytes back.
    ASSERT_TRUE(in.Open(out.GetBuffer(), 1));
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadInt64(), 0x0102030405060708LL);
    EXPECT_EQ(in.ReadUInt(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadLong(), 7);
    EXPECT_EQ(in.ReadFloat(), 1.0f);
    // Reading exactly to the last byte does not set the end flag.
    EXPECT_FALSE(in.IsEOF());
}

TEST(Streams, TypedReadsAtTheEndGiveZeroAndSetTheEndFlag)
{
    // Through the interface, so the base-class forms run as well as the direct path.
    Reader r("\x01\x02\x03");
    Zubo::IO::IIOStream& s = r.stream;
    // Three bytes cannot hold an int, so the read gives 0 and sets the end flag.
    EXPECT_EQ(s.ReadInt(), 0);
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.ReadByte(), 0);
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.ReadFloat(), 0.0f);

    Reader again("\x01\x02\x03");
    EXPECT_EQ(again.stream.ReadWord(), 0x0201);
    EXPECT_EQ(again.stream.ReadWord(), 0); // one byte left: consumed, no value
    EXPECT_TRUE(again.stream.IsEOF());
    // Tell at 3 shows the single leftover byte was consumed.
    EXPECT_EQ(again.stream.Tell(), 3);
}

TEST(Streams, ReadLineSplitsOnLineFeedAndKeepsLoneCarriageReturns)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines; // each read answering true, then one false
    };
    // The CR of a CR LF pair is dropped, but a CR not followed by LF stays in the line. So "cd\rx"
    // keeps its CR, and "a\r\r\n" gives "a\r".
    const Case cases[] = {
        {"ab\r\ncd\rx\n", {"ab", "cd\rx"}},
        {"ab", {"ab"}},
        {"\n\n", {"", ""}},
        {"a\r", {"a"}},           // a CR held back at the end is dropped
        {"a\r\r\nb", {"a\r", "b"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Reader r(c.bytes);
        std::string line = "stale";
        for (const std::string& expected : c.lines)
        {
            EXPECT_TRUE(r.stream.ReadLine(line));
            EXPECT_EQ(line, expected);
        }
        EXPECT_FALSE(r.stream.ReadLine(line));
        // The final false read leaves the line empty, not "stale".
        EXPECT_EQ(line, "");
    }
}

TEST(Streams, ReadLineWDropsEveryCarriageReturn)
{
    const std::u16string text = u"a\rb\r\nc";
    // The text is passed as its 16-bit units in host byte order.
    Reader r(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    std::u16string line;
    // Unlike ReadLine, every CR is removed, including the lone one in "a\rb".
    EXPECT_TRUE(r.stream.ReadLineW(line));
    EXPECT_EQ(line, u"ab");
    EXPECT_TRUE(r.stream.ReadLineW(line));
    EXPECT_EQ(line, u"c");
    EXPECT_FALSE(r.stream.ReadLineW(line));
}

TEST(Streams, ReadLineIntoBufferLosesTheByteThatFindsItFull)
{
    Reader r("abcdef\nxy\r\n");
    char buffer[4] = {'?', '?', '?', '?'};
    // Room for 3 characters plus the terminator is filled by "abc". The next byte, 'd', is read
    // and dropped because no room remains.
    EXPECT_TRUE(r.stream.ReadLine(buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(r.stream.ReadLine(buffer, 4)); // d was consumed
    EXPECT_STREQ(buffer, "ef");
    EXPECT_TRUE(r.stream.ReadLine(buffer, 4));
    EXPECT_STREQ(buffer, "xy");
    EXPECT_TRUE(r.stream.ReadLine(buffer, 4)); // at the end: empty, still true
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(r.stream.IsEOF());
    // A zero-size buffer returns false.
    EXPECT_FALSE(r.stream.ReadLine(buffer, 0));
}

TEST(Streams, ReadCStringStopsAtZeroEndOrCapacity)
{
    Reader r(std::string("hi\0world\0x", 10));
    char buffer[4];
    // Counts include the terminator: "hi" and its zero make 3.
    EXPECT_EQ(r.stream.ReadCString(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "hi");
    EXPECT_EQ(r.stream.ReadCString(buffer, 4), 4u); // full: nothing beyond is consumed
    EXPECT_STREQ(buffer, "wor");
    // The rest of the string, "ld", plus its zero gives 3.
    EXPECT_EQ(r.stream.ReadCString(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "ld");
    EXPECT_EQ(r.stream.ReadCString(buffer, 4), 2u); // ended by the data
    EXPECT_STREQ(buffer, "x");
    EXPECT_TRUE(r.stream.IsEOF());
    EXPECT_EQ(r.stream.ReadCString(buffer, 0), 0u);
}

TEST(Streams, StringWritesProduceTheirEncodings)
{
    struct Case
    {
        const char* name;
        std::uint32_t (*write)(MemoryStream&);
        std::uint32_t count;
        std::string bytes;
    };
    // WriteString and WriteWString store a four-byte length, then the characters. WriteWString
    // counts 2 characters at two bytes each, so 4 + 4 = 8. A null C string writes only the
    // terminator.
    const Case cases[] = {
        {"WriteLine string", [](MemoryStream& s) { return s.WriteLine(std::string("a")); }, 3, "a\r\n"},
        {"WriteLine chars", [](MemoryStream& s) { return s.WriteLine("ab"); }, 4, "ab\r\n"},
        {"WriteLine empty", [](MemoryStream& s) { return s.WriteLine(""); }, 2, "\r\n"},
        {"WriteString", [](MemoryStream& s) { return s.WriteString("abc"); }, 7, std::string("\x03\0\0\0abc", 7)},
        {"WriteString empty", [](MemoryStream& s) { return s.WriteString(""); }, 4, std::string(4, '\0')},
        {"WriteCString", [](MemoryStream& s) { return s.WriteCString("hi"); }, 3, std::string("hi\0", 3)},
        {"WriteCString null", [](MemoryStream& s) { return s.WriteCString(nullptr); }, 1, std::string(1, '\0')},
        {"WriteWString", [](MemoryStream& s) { return s.WriteWString(u"\u00e9x"); }, 8,
         std::string("\x02\0\0\0\xe9\0x\0", 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryStream s;
        ASSERT_TRUE(s.Open(nullptr, 0, 2));
        EXPECT_EQ(c.write(s), c.count);
        EXPECT_EQ(Bytes(s.GetBuffer()), c.bytes);
    }
}

TEST(Streams, LengthPrefixedStringsRoundTripAndAppend)
{
    MemoryStream out;
    ASSERT_TRUE(out.Open(nullptr, 0, 2));
    out.WriteString("hello");
    out.WriteWString(u"w\u20ac");
    out.WriteString("");

    MemoryStream in;
    ASSERT_TRUE(in.Open(out.GetBuffer(), 1));
    std::string text = ">";
    // ReadString appends to the given string and returns only the count read, 5 rather than 6.
    EXPECT_EQ(in.ReadString(text), 5u);
    EXPECT_EQ(text, ">hello");
    EXPECT_EQ(in.ReadWString(), u"w\u20ac");
    EXPECT_EQ(in.ReadString(), "");
    // The empty string's zero length was consumed, but nothing beyond it was, so the end flag is
    // still clear.
    EXPECT_FALSE(in.IsEOF());
    EXPECT_EQ(in.ReadString(), ""); // no length left
    EXPECT_TRUE(in.IsEOF());
}

TEST(Streams, StringLengthsFromTheDataNeverOutgrowTheData)
{
    // Each claims far more than follows, or a negative length.
    struct Case
    {
        std::string bytes;
        std::string text;
        bool end;
    };
    // The first entry claims 0x7FFFFFFF and the third claims 5. Both keep the bytes present and
    // set the end flag. The second, 0xFFFFFFF0 read as signed, is negative.
    const Case cases[] = {
        {std::string("\xFF\xFF\xFF\x7F" "abc", 7), "abc", true},
        {std::string("\xF0\xFF\xFF\xFF" "abc", 7), "", false}, // negative: empty, nothing consumed
        {std::string("\x05\0\0\0" "ab", 6), "ab", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Reader memory(c.bytes);
        TestSupport::UnsizedStream unsized(c.bytes);
        // A sized memory stream and a stream that cannot tell its size must give the same result.
        for (Zubo::IO::IIOStream* s : {static_cast<Zubo::IO::IIOStream*>(&memory.stream),
                                       static_cast<Zubo::IO::IIOStream*>(&unsized)})
        {
            std::string text;
            EXPECT_EQ(s->ReadString(text), c.text.size());
            EXPECT_EQ(text, c.text);
            // The claimed length is never reserved, so capacity stays under 64 KiB.
            EXPECT_LT(text.capacity(), 64u * 1024u);
            EXPECT_EQ(s->IsEOF(), c.end);
        }
    }

    Reader wide(std::string("\xFF\xFF\xFF\x7F" "a\0b", 7));
    std::u16string text;
    EXPECT_EQ(wide.stream.ReadWString(text), 1u); // the odd last byte is no character
    EXPECT_EQ(text, u"a");
    EXPECT_LT(text.capacity(), 64u * 1024u);
    EXPECT_TRUE(wide.stream.IsEOF());
}

TEST(MemoryStream, SeekMovesInsideTheBlockOnly)
{
    Reader r("abcde");
    MemoryStream& s = r.stream;
    // From the end, 5 - 2 = 3. Here Seek returns the new position, or -1 on refusal.
    EXPECT_EQ(s.Seek(2, 2), 3); // from the end, counting backwards
    EXPECT_EQ(s.Tell(), 3);
    // An offset of 6 lies past the 5-byte end and is refused, leaving the position at 3.
    EXPECT_EQ(s.Seek(6, 0), -1);
    EXPECT_EQ(s.Tell(), 3);
    EXPECT_EQ(s.Seek(-4, 1), -1);
    // From 3, a move of -4 is refused, while -3 reaches exactly 0.
    EXPECT_EQ(s.Seek(-3, 1), 0);
    // Seeking to exactly the end is allowed.
    EXPECT_EQ(s.Seek(5, 0), 5);
    EXPECT_EQ(s.Seek(0, 2), 5);
    EXPECT_EQ(s.Seek(6, 2), -1);
    EXPECT_EQ(s.Seek(1, 7), -1);
    EXPECT_EQ(s.Tell(), 5);
}

TEST(MemoryStream, ReadsNeverRunPastTheBlock)
{
    Reader r("abcde");
    MemoryStream& s = r.stream;
    char buffer[8] = {};
    s.Seek(3, 0);
    // A count that would overflow position + count still reads what is left.
    EXPECT_EQ(s.Read(buffer, 0xFFFFFFFFu), 2u);
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.Read(buffer, 1), 0u);
    s.Seek(0, 0);
    EXPECT_EQ(s.Read(buffer, 5), 5u);
    EXPECT_FALSE(s.IsEOF());
    // Reading all 5 bytes leaves 0 remaining without setting the end flag.
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(MemoryStream, WriteModeAppendsAndCannotSeek)
{
    MemoryStream s;
    ASSERT_TRUE(s.Open(nullptr, 0, 2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.WriteInt(i), 4u);
    EXPECT_EQ(s.Tell(), 12);
    EXPECT_EQ(s.GetSize(), 12);
    // In write mode Seek is refused, and reads give 0 and set the end flag.
    EXPECT_EQ(s.Seek(0, 0), -1);
    EXPECT_EQ(s.ReadInt(), 0);
    EXPECT_TRUE(s.IsEOF());

    // Writes into a caller's buffer go behind what it holds.
    ByteBuffer target;
    target.Append("ab", 2);
    MemoryStream into;
    // Mode 2 with a buffer pointer starts at that buffer's end, so Tell is 2.
    ASSERT_TRUE(into.Open(&target, 2));
    EXPECT_EQ(into.Tell(), 2);
    EXPECT_EQ(into.Write("cd", 2), 2u);
    EXPECT_EQ(Bytes(target), "abcd");
    EXPECT_EQ(into.GetSize(), 4);
}

TEST(MemoryStream, WritesBytesTakenFromItsOwnBuffer)
{
    // Each write repeats everything written so far, so every one of them has
    // to grow the block it reads from.
    for (const bool outside : {false, true})
    {
        SCOPED_TRACE(outside ? "caller's buffer" : "own buffer");
        ByteBuffer target;
        MemoryStream s;
        ASSERT_TRUE(outside ? s.Open(&target, 2) : s.Open(nullptr, 0, 2));
        s.Write("0123456789abcdef", 16);
        std::string expected = "0123456789abcdef";
        for (int i = 0; i < 4; ++i)
        {
            const ByteBuffer& written = s.GetBuffer();
            // The source is the stream's own block, and each write doubles the size: 16, 32, 64,
            // 128, ending at 256.
            ASSERT_EQ(s.Write(written.Data(), written.Length()), expected.size());
            expected += expected;
        }
        EXPECT_EQ(Bytes(s.GetBuffer()), expected);
    }
}

TEST(MemoryStream, WritesOutsideWriteModeStoreNothingAndSaySo)
{
    Reader r("abc");
    // In mode 1 every write form returns 0.
    EXPECT_EQ(r.stream.Write("x", 1), 0u);
    EXPECT_EQ(r.stream.WriteLine("x"), 0u);
    EXPECT_EQ(r.stream.WriteCString("xy"), 0u);

    MemoryStream closed;
    // A closed stream also refuses writes, and Tell answers -1.
    EXPECT_EQ(closed.WriteInt(1), 0u);
    EXPECT_EQ(closed.Tell(), -1);
}

TEST(MemoryStream, OpenRulesPerVariant)
{
    const char bytes[] = "xyz";
    ByteBuffer buffer;
    buffer.Append("pq", 2);
    ByteBuffer empty;

    MemoryStream s;
    EXPECT_FALSE(s.Open(nullptr, 3, 1));  // no block
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(s.Open(bytes, 3, 3));    // modes 3, 4 and 5 are not for this variant
    EXPECT_FALSE(s.Open(bytes, 3, 5));
    EXPECT_FALSE(s.Open(&buffer, 4));
    // A buffer passed by reference is refused for mode 2, which only the pointer form below
    // accepts.
    EXPECT_FALSE(s.Open(buffer, 2));
    EXPECT_FALSE(s.Open("name", 1));      // names are for files

    ASSERT_TRUE(s.Open(bytes, 3, 1));
    EXPECT_FALSE(s.Open(buffer, 1));      // a source is set
    EXPECT_EQ(s.ReadByte(), 'x');
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Tell(), -1);

    ASSERT_TRUE(s.Open(buffer, 5));       // shared read reads like read
    EXPECT_EQ(s.ReadWord(), 'p' | ('q' << 8));
    s.Close();

    ASSERT_TRUE(s.Open(empty, 1));        // an empty buffer opens and is at its end
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_EQ(s.ReadByte(), 0);
    EXPECT_TRUE(s.IsEOF());
    s.Close();

    // After Close a former outside buffer receives nothing more.
    ASSERT_TRUE(s.Open(&buffer, 2));
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Write("z", 1), 0u);
    EXPECT_EQ(Bytes(buffer), "pq");

    // The own buffer keeps what was written after Close.
    ASSERT_TRUE(s.Open(nullptr, 0, 2));
    s.WriteCString("ok");
    s.Close();
    EXPECT_EQ(Bytes(s.GetBuffer()), std::string("ok\0", 3));
}

} // namespace
