// The file stream: read-ahead, bypass, writing at the caller's position,
// open modes and seeking.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "io/FileStream.h"

namespace
{

namespace fs = std::filesystem;
using Zubo::IO::FileStream;

// Gives each test its own empty folder under the gtest temp directory, named after the test, and
// removes it afterwards, so files from one test never affect another.
class FileStreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(testing::TempDir()) / (std::string("filestream_") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Where the operating system's file pointer stands.
    static off_t SystemPosition(const FileStream& s) { return ::lseek(s.GetHandle(), 0, SEEK_CUR); }

    // 600 bytes: "0123456789" repeated.
    static std::string Counting()
    {
        std::string bytes;
        for (int i = 0; i < 600; ++i)
            bytes += static_cast<char>('0' + i % 10);
        return bytes;
    }

    fs::path folder_;
};

TEST_F(FileStreamTest, ShortFileDeliversWhatItHasAndThenZeros)
{
    Put("f", "abcd");
    FileStream s(PathOf("f").c_str(), 1);
    ASSERT_TRUE(s.IsOpen());
    char buffer[10];
    // Asking for 10 bytes returns the 4 that exist and sets the end flag.
    EXPECT_EQ(s.Read(buffer, 10), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_TRUE(s.IsEOF());
    // Past the end, typed reads give 0 and the position stays at 4.
    EXPECT_EQ(s.ReadInt(), 0);
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.Tell(), 4);
}

TEST_F(FileStreamTest, SmallReadsComeFromTheReadAheadLargeOnesBypassIt)
{
    const std::string bytes = Counting();
    Put("f", bytes);
    FileStream s(PathOf("f").c_str(), 1);
    ASSERT_TRUE(s.IsOpen());

    std::string big(300, '\0');
    EXPECT_EQ(s.Read(big.data(), 300), 300u);
    EXPECT_EQ(big, bytes.substr(0, 300));
    // 300 bytes exceed the read-ahead, so they are read directly and the system pointer stands
    // exactly at 300.
    EXPECT_EQ(SystemPosition(s), 300); // straight from the file, nothing fetched ahead

    // A one-byte read fills the read-ahead with 256 bytes. That moves the system pointer to 300 +
    // 256 = 556, while Tell reports 301.
    EXPECT_EQ(s.ReadByte(), bytes[300]);
    EXPECT_EQ(SystemPosition(s), 556); // one refill of 256
    int expected;
    std::memcpy(&expected, bytes.data() + 301, 4);
    EXPECT_EQ(s.ReadInt(), expected);
    // The int is served from the read-ahead, so the system pointer does not move.
    EXPECT_EQ(SystemPosition(s), 556);
    EXPECT_EQ(s.Tell(), 305);

    // A request crossing the read-ahead's end takes the rest of it first.
    std::string rest(295, '\0');
    EXPECT_EQ(s.Read(rest.data(), 295), 295u);
    EXPECT_EQ(rest, bytes.substr(305));
    // Reading exactly up to the last byte does not set the end flag. Only the next read, which
    // gets 0 bytes, sets it.
    EXPECT_FALSE(s.IsEOF());
    EXPECT_EQ(s.Read(rest.data(), 1), 0u);
    EXPECT_TRUE(s.IsEOF());
}

TEST_F(FileStreamTest, WriteAfterPartialReadLandsAtTheLogicalPosition)
{
    Put("f", Counting());
    // Mode 3 allows both reading and writing.
    FileStream s(PathOf("f").c_str(), 3);
    ASSERT_TRUE(s.IsOpen());
    char buffer[10];
    ASSERT_EQ(s.Read(buffer, 10), 10u);
    // After the 10-byte read, the read-ahead has fetched past offset 10. The write must land at
    // logical offset 10, not where the system pointer stands.
    EXPECT_EQ(s.Write("XY", 2), 2u);
    EXPECT_EQ(s.Tell(), 12);
    EXPECT_EQ(s.ReadByte(), '2'); // reading goes on behind the written bytes
    s.Close();
    const std::string now = Get("f");
    EXPECT_EQ(now.size(), 600u);
    // Bytes 10 and 11 ('0' and '1') are overwritten by "XY", and the size stays at 600.
    EXPECT_EQ(now.substr(8, 6), "89XY23");
}

TEST_F(FileStreamTest, AppendModeAddsAtTheEndOrCreates)
{
    Put("old", "abc");
    FileStream s(PathOf("old").c_str(), 4);
    ASSERT_TRUE(s.IsOpen());
    // Append mode opens at the end: Tell is 3 for the three existing bytes.
    EXPECT_EQ(s.Tell(), 3);
    // WriteLine adds CR LF, so "d" counts 3 bytes.
    EXPECT_EQ(s.WriteLine("d"), 3u);
    s.Close();
    EXPECT_EQ(Get("old"), "abcd\r\n");

    // Mode 4 creates a file that does not exist.
    FileStream fresh(PathOf("new").c_str(), 4);
    ASSERT_TRUE(fresh.IsOpen());
    // WriteCString also writes the terminating zero, so "x" counts 2.
    EXPECT_EQ(fresh.WriteCString("x"), 2u);
    char c;
    EXPECT_EQ(fresh.Read(&c, 1), 0u); // append mode does not read
    EXPECT_TRUE(fresh.IsEOF());
    fresh.Close();
    EXPECT_EQ(Get("new"), std::string("x\0", 2));
}

TEST_F(FileStreamTest, WriteModeTruncatesAndReadModesRefuseWrites)
{
    Put("f", "old contents");
    {
        FileStream s(PathOf("f").c_str(), 2);
        ASSERT_TRUE(s.IsOpen());
        // Mode 2 truncates the 12 old bytes. WriteString then writes a four-byte length of 3
        // followed by the text, 7 bytes in all.
        EXPECT_EQ(s.WriteString("new"), 7u);
        EXPECT_EQ(s.GetSize(), 7);
        EXPECT_TRUE(s.Flush());
    }
    // The file is checked after the scope ends, so the stream's destructor has already closed it.
    EXPECT_EQ(Get("f"), std::string("\x03\0\0\0new", 7));

    FileStream reader(PathOf("f").c_str(), 1);
    // Mode 1 refuses writes and returns 0.
    EXPECT_EQ(reader.Write("z", 1), 0u);
    FileStream shared(PathOf("f").c_str(), 5);
    EXPECT_EQ(shared.Write("z", 1), 0u);
    // In mode 5 the refused write leaves EBADF as the error code, while reading still works.
    EXPECT_EQ(shared.GetErrorCode(), EBADF);
    EXPECT_EQ(shared.ReadString(), "new");
}

TEST_F(FileStreamTest, OpenFailuresLeaveTheStreamClosed)
{
    Put("f", "abc");
    FileStream s;
    EXPECT_FALSE(s.IsOpen());
    // A stream that was never opened reports -1 for Tell, Seek and GetHandle, and Flush fails.
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_EQ(s.Seek(0, 0), -1);
    EXPECT_EQ(s.GetHandle(), -1);
    EXPECT_FALSE(s.Flush());
    // Modes 1 and 3 fail on a missing file. Modes 0 and 6 are refused, and a directory or a null
    // name fails as well.
    EXPECT_FALSE(s.Open(PathOf("missing"), 1));
    EXPECT_FALSE(s.Open(PathOf("missing"), 3));
    EXPECT_FALSE(s.Open(PathOf("f"), 0));
    EXPECT_FALSE(s.Open(PathOf("f"), 6));
    EXPECT_FALSE(s.Open(folder_.string(), 1));
    EXPECT_FALSE(s.Open(static_cast<const char*>(nullptr), 1));
    EXPECT_FALSE(s.IsOpen());

    ASSERT_TRUE(s.Open(PathOf("f"), 1));
    EXPECT_FALSE(s.Open(PathOf("f"), 1)); // already open
    EXPECT_EQ(s.ReadByte(), 'a');
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Tell(), -1);
    ASSERT_TRUE(s.Open(PathOf("f"), 1)); // a closed stream opens again from the start
    EXPECT_EQ(s.ReadByte(), 'a');
}

TEST_F(FileStreamTest, SeekRepositionsAndDropsTheReadAhead)
{
    const std::string bytes = Counting();
    Put("f", bytes);
    FileStream s(PathOf("f").c_str(), 1);
    ASSERT_TRUE(s.IsOpen());
    s.ReadByte();
    // Seek answers 1 on success and 0 on refusal, not the new position. A zero move from the
    // current place leaves the 256-byte read-ahead in place.
    EXPECT_EQ(s.Seek(0, 1), 1); // the cheap position query
    EXPECT_EQ(SystemPosition(s), 256);

    // An absolute seek drops the read-ahead, so the next byte is read afresh from offset 100.
    EXPECT_EQ(s.Seek(100, 0), 1);
    EXPECT_EQ(s.Tell(), 100);
    EXPECT_EQ(s.ReadByte(), bytes[100]);
    // Relative moves count from the logical position 101, not from the system pointer: 101 - 50 =
    // 51.
    EXPECT_EQ(s.Seek(-50, 1), 1);
    EXPECT_EQ(s.Tell(), 51);
    EXPECT_EQ(s.ReadByte(), bytes[51]);
    EXPECT_EQ(s.Seek(3, 2), 1); // from the end, counting backwards
    // Counting back from the end: 600 - 3 = 597.
    EXPECT_EQ(s.Tell(), 597);
    EXPECT_EQ(s.ReadByte(), bytes[597]);

    EXPECT_EQ(s.Seek(-1, 0), 0); // before the start: refused, nothing moves
    // An unknown origin such as 9 is refused too, leaving the position at 598.
    EXPECT_EQ(s.Seek(1, 9), 0);
    EXPECT_EQ(s.Tell(), 598);
    // After byte 597 is read, the position is 598, leaving 600 - 598 = 2.
    EXPECT_EQ(s.Remaining(), 2);
}

} // namespace
