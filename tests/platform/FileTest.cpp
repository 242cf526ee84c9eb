/*
 * Checks Platform::File and the free file functions. It covers opening in each mode, reads, seeks,
 * size, sync and moves, turning backslashes into slashes, case-insensitive lookup in reading
 * modes, rename and remove, and a test hook that makes writes fail after a byte budget. The
 * fixture gives each test its own folder under the gtest temp folder and resets the hook in
 * TearDown, so a test that stops early cannot leave it set. Results are errno values, with 0
 * meaning success.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "platform/file.h"

namespace
{

namespace fs = std::filesystem;

// A fresh folder under the test temp folder, removed again at the end.
class FileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is named after the current test, so tests do not share files.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(testing::TempDir()) / (std::string("file_") + info->name());
        // Clears anything left from an earlier run of the same test.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // Switches the write hook off, -1 meaning no budget, even when the test failed partway.
        Platform::SetWriteFailureAfterForTesting(-1);
        fs::remove_all(folder_);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::string Get(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // Reads the whole file; a missing file gives an empty string, which the mode table expects
        // for files never created.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

TEST_F(FileTest, ModesOpenCreateAndPositionAsTheirTableSays)
{
    struct Case
    {
        int mode;
        bool exists;
        int error;          // what Open answers
        std::string after;  // file contents after writing "XY" (when opened)
    };
    // Modes 0 and 6 lie outside the valid range and are rejected with EINVAL, leaving the existing
    // file untouched.
    const Case cases[] = {
        {Platform::kFileRead, true, 0, "abc"},         // write refused, contents kept
        {Platform::kFileRead, false, ENOENT, ""},
        {Platform::kFileWrite, true, 0, "XY"},         // truncated
        {Platform::kFileWrite, false, 0, "XY"},        // created
        {Platform::kFileReadWrite, true, 0, "XYc"},    // overwrites from the start
        {Platform::kFileReadWrite, false, ENOENT, ""},
        {Platform::kFileAppend, true, 0, "abcXY"},     // positioned at the end
        {Platform::kFileAppend, false, 0, "XY"},       // created
        {Platform::kFileSharedRead, true, 0, "abc"},
        {Platform::kFileSharedRead, false, ENOENT, ""},
        {0, true, EINVAL, "abc"},
        {6, true, EINVAL, "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.exists ? " existing" : " missing"));
        // Each case starts from scratch: the file is removed, then recreated holding abc when the
        // case needs it.
        std::filesystem::remove(PathOf("f"));
        if (c.exists)
            Put("f", "abc");
        Platform::File file;
        ASSERT_EQ(file.Open(PathOf("f"), c.mode), c.error);
        EXPECT_EQ(file.IsOpen(), c.error == 0);
        if (file.IsOpen())
        {
            const Platform::FileIo io = file.Write("XY", 2);
            // The literal modes 2, 3 and 4 must match kFileWrite, kFileReadWrite and kFileAppend
            // for the table's expectations to hold.
            const bool writable = c.mode == 2 || c.mode == 3 || c.mode == 4;
            EXPECT_EQ(io.bytes, writable ? 2u : 0u);
            // Read-only modes refuse the write with a nonzero error instead of reporting zero
            // bytes with no error.
            EXPECT_EQ(io.error != 0, !writable);
            EXPECT_EQ(file.Close(), 0);
        }
        // Checked even when Open failed: a missing file stays missing, and bad modes leave abc as
        // it was.
        EXPECT_EQ(Get("f"), c.after);
    }
}

TEST_F(FileTest, ReadsStopAtTheEndWithoutAnError)
{
    Put("f", "abcd");
    Platform::File file;
    ASSERT_EQ(file.Open(PathOf("f"), Platform::kFileRead), 0);
    char buffer[10];
    // Asking for 10 bytes of a 4-byte file gives 4 with no error; reaching the end is not an
    // error.
    const Platform::FileIo io = file.Read(buffer, sizeof buffer);
    EXPECT_EQ(io.bytes, 4u);
    EXPECT_EQ(io.error, 0);
    EXPECT_EQ(std::string(buffer, 4), "abcd");

    std::int64_t size = 0, at = 0;
    EXPECT_EQ(file.Size(size), 0);
    EXPECT_EQ(size, 4);
    // The optional last argument receives the new offset: 4 - 1 = 3.
    EXPECT_EQ(file.Seek(-1, Platform::kFromEnd, &at), 0);
    EXPECT_EQ(at, 3);
    // An unknown origin and a target before the start both give EINVAL.
    EXPECT_EQ(file.Seek(0, 9), EINVAL);
    EXPECT_EQ(file.Seek(-10, Platform::kFromBegin), EINVAL);
}

TEST_F(FileTest, FoldersAreRejectedInEveryMode)
{
    fs::create_directory(folder_ / "dir");
    // Modes 1 through 5, the valid range according to the mode table.
    for (int mode = 1; mode <= 5; ++mode)
    {
        Platform::File file;
        EXPECT_EQ(file.Open(PathOf("dir"), mode), EISDIR) << "mode " << mode;
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(FileTest, DescriptorIsClosedOnExecAndSyncWorks)
{
    Platform::File file;
    ASSERT_EQ(file.Open(PathOf("f"), Platform::kFileWrite), 0);
    // FD_CLOEXEC set means the descriptor is not inherited across exec.
    EXPECT_NE(::fcntl(file.Handle(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(file.Sync(), 0);

    // Moving hands over the descriptor and leaves the source closed.
    Platform::File moved(std::move(file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_EQ(moved.Close(), 0);
    // After Close the handle reads -1 and Sync answers EBADF.
    EXPECT_EQ(moved.Handle(), -1);
    EXPECT_EQ(moved.Sync(), EBADF);
}

TEST_F(FileTest, BackslashesBecomeSlashes)
{
    fs::create_directory(folder_ / "sub");
    Put("sub/f", "x");
    Platform::File file;
    // A path written with backslashes opens the file that was made with slashes.
    EXPECT_EQ(file.Open(folder_.string() + "\\sub\\f", Platform::kFileRead), 0);
}

TEST_F(FileTest, ReadingModesFindNamesWrittenInAnotherCase)
{
    fs::create_directories(folder_ / "Data" / "Levels");
    Put("Data/Levels/Level1.DAT", "level");
    const std::string asked = PathOf("data/LEVELS/level1.dat");

    // Each path component is matched to the real name ignoring case, giving the path as it is
    // spelled on disk.
    EXPECT_EQ(Platform::ResolveCaseInsensitive(asked), PathOf("Data/Levels/Level1.DAT"));
    EXPECT_EQ(Platform::ResolveCaseInsensitive(PathOf("Data/Levels/Level1.DAT")), PathOf("Data/Levels/Level1.DAT"));
    // No match gives an empty string.
    EXPECT_EQ(Platform::ResolveCaseInsensitive(PathOf("data/levels/level2.dat")), "");
    // ".." stays in the result, backslashes come out as slashes, and both spellings of the levels
    // folder resolve to Levels.
    EXPECT_EQ(Platform::ResolveCaseInsensitive(PathOf("DATA\\levels\\..\\LEVELS\\LEVEL1.dat")),
              PathOf("Data/Levels/../Levels/Level1.DAT"));

    // All three reading modes, read-write included, use the case-insensitive lookup.
    for (int mode : {Platform::kFileRead, Platform::kFileReadWrite, Platform::kFileSharedRead})
    {
        Platform::File file;
        ASSERT_EQ(file.Open(asked, mode), 0) << "mode " << mode;
        char buffer[5];
        EXPECT_EQ(file.Read(buffer, 5).bytes, 5u);
    }
    // Writing modes create exactly what was asked for: "data" does not exist.
    Platform::File file;
    // Write mode uses the path as asked, and the lowercase "data" folder does not exist, hence
    // ENOENT.
    EXPECT_EQ(file.Open(asked, Platform::kFileWrite), ENOENT);
}

TEST_F(FileTest, SeveralMatchesPickTheFirstNameInByteOrder)
{
    Put("readme", "1");
    Put("README", "2");
    Put("ReadMe", "3");
    // Byte order puts uppercase letters before lowercase: README, then ReadMe, then readme.
    EXPECT_EQ(Platform::ResolveCaseInsensitive(PathOf("rEADME")), PathOf("README"));
}

TEST_F(FileTest, WriteFailureSeamCutsWritesAfterTheBudget)
{
    Platform::File file;
    ASSERT_EQ(file.Open(PathOf("f"), Platform::kFileWrite), 0);
    // A budget of 6 bytes: the first write of 4 succeeds, the next gets the 2 left and ENOSPC, and
    // later writes get nothing.
    Platform::SetWriteFailureAfterForTesting(6);
    Platform::FileIo io = file.Write("abcd", 4);
    EXPECT_EQ(io.bytes, 4u);
    EXPECT_EQ(io.error, 0);
    io = file.Write("efgh", 4);
    EXPECT_EQ(io.bytes, 2u);
    EXPECT_EQ(io.error, ENOSPC);
    io = file.Write("ij", 2);
    EXPECT_EQ(io.bytes, 0u);
    EXPECT_EQ(io.error, ENOSPC);

    Platform::SetWriteFailureAfterForTesting(-1);
    // With the budget off, writes succeed again; the file holds the 6 budgeted bytes followed by
    // k.
    EXPECT_EQ(file.Write("k", 1).bytes, 1u);
    file.Close();
    EXPECT_EQ(Get("f"), "abcdefk");
}

TEST_F(FileTest, RenameRemoveAndFolderSync)
{
    Put("a", "1");
    EXPECT_EQ(Platform::RenameFile(PathOf("a"), PathOf("b")), 0);
    EXPECT_EQ(Get("b"), "1");
    EXPECT_EQ(Platform::RemoveFile(PathOf("b")), 0);
    // Removing the same file twice gives ENOENT the second time.
    EXPECT_EQ(Platform::RemoveFile(PathOf("b")), ENOENT);
    EXPECT_EQ(Platform::SyncFolder(folder_.string()), 0);
    // SyncFolder on a missing folder answers ENOENT.
    EXPECT_EQ(Platform::SyncFolder(PathOf("missing")), ENOENT);
}

} // namespace
