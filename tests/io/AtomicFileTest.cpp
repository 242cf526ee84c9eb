// Replacing a file in one step: the old contents survive every failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "io/AtomicFile.h"
#include "io/ByteBuffer.h"
#include "platform/file.h"
#include "support/LogCapture.h"

namespace
{

namespace fs = std::filesystem;
using Zubo::IO::ReplaceFileAtomically;

// Each test gets its own folder under the gtest temporary directory, named after the test and
// emptied first, so leftovers from an earlier run cannot affect it.
class AtomicFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(testing::TempDir()) / (std::string("atomic_") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "settings.cfg").string();
    }
    void TearDown() override
    {
        // Turns write-failure injection off even when a test stopped early, so later tests write
        // normally.
        Platform::SetWriteFailureAfterForTesting(-1);
        fs::remove_all(folder_);
    }

    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
    std::string path_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesKeepingThePermissionBits)
{
    EXPECT_TRUE(ReplaceFileAtomically(path_, "first", 5));
    EXPECT_EQ(Get(path_), "first");

    ::chmod(path_.c_str(), 0600);
    Zubo::IO::ByteBuffer data;
    data.Append("second, longer", 14);
    EXPECT_TRUE(ReplaceFileAtomically(path_, data));
    EXPECT_EQ(Get(path_), "second, longer");
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A null pointer with length 0 yields an empty file, and no temporary file remains.
    EXPECT_TRUE(ReplaceFileAtomically(path_, nullptr, 0));
    EXPECT_EQ(Get(path_), "");
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(AtomicFileTest, FailingAfterNBytesLeavesTheOldFileIntact)
{
    const std::string fresh(100, 'n');
    struct Case
    {
        long long failAfter;
        bool replaced;
    };
    // The new contents are 100 bytes. Any failure before all 100 are written keeps the old file
    // and reports ENOSPC, while a limit of 100 or more lets the write complete.
    const Case cases[] = {{0, false}, {1, false}, {50, false}, {99, false}, {100, true}, {1000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fail after " << c.failAfter);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << "old contents";
        TestSupport::LogCapture log;
        Platform::SetWriteFailureAfterForTesting(c.failAfter);
        const Zubo::IO::ReplaceOutcome outcome = Zubo::IO::ReplaceFile(path_, fresh.data(), fresh.size());
        Platform::SetWriteFailureAfterForTesting(-1);
        EXPECT_EQ(outcome.replaced, c.replaced);
        EXPECT_EQ(outcome.error, c.replaced ? 0 : ENOSPC);
        EXPECT_EQ(Get(path_), c.replaced ? fresh : "old contents");
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        EXPECT_EQ(log.Contains("ReplaceFileAtomically writing failed for " + path_), !c.replaced);
    }
}

TEST_F(AtomicFileTest, StaleTemporaryFilesAreReplaced)
{
    // The stale file is longer than the new data, so reading back exactly "new" shows that the
    // temporary file is rewritten from empty.
    std::ofstream(path_ + ".tmp") << "left over by a crash, and much longer than the new contents";
    EXPECT_TRUE(ReplaceFileAtomically(path_, "new", 3));
    EXPECT_EQ(Get(path_), "new");
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(AtomicFileTest, ARenameThatCannotHappenRemovesTheTemporaryFile)
{
    // The target is a folder with an entry: rename(2) refuses to replace it.
    fs::create_directories(fs::path(path_) / "inside");
    TestSupport::LogCapture log;
    EXPECT_FALSE(ReplaceFileAtomically(path_, "data", 4));
    // The folder stays in place, and the temporary file made beside it is removed.
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_TRUE(log.Contains("ReplaceFileAtomically renaming failed for " + path_));
}

TEST_F(AtomicFileTest, AMissingFolderIsReported)
{
    TestSupport::LogCapture log;
    const std::string nowhere = (folder_ / "missing" / "file").string();
    // The parent folder does not exist, so creating the temporary file fails with ENOENT and the
    // target is never made.
    const Zubo::IO::ReplaceOutcome outcome = Zubo::IO::ReplaceFile(nowhere, "data", 4);
    EXPECT_EQ(outcome.error, ENOENT);
    EXPECT_FALSE(outcome.replaced);
    EXPECT_TRUE(log.Contains("ReplaceFileAtomically cannot create " + nowhere + ".tmp"));
    EXPECT_FALSE(fs::exists(nowhere));
}

} // namespace
