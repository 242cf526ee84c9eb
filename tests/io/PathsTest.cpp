/*
 * Checks the path helpers: joining two parts with one separator chosen from a given set, taking
 * the directory part of a path, formatting a name beside the program folder, and creating nested
 * directories. The directory tests build per-process names under the gtest temp directory, inspect
 * each level's mode bits, and use a log capture to check the failure message.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "io/Paths.h"
#include "platform/fs.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::IO::DirectoryOf;
using Zubo::IO::PathJoin;

TEST(Paths, PathJoinAddsExactlyOneSeparator)
{
    EXPECT_EQ(PathJoin("C:\\a", "b.txt", "\\/"), "C:\\a\\b.txt");
    EXPECT_EQ(PathJoin("C:\\a\\", "\\b.txt", "\\/"), "C:\\a\\b.txt");
    EXPECT_EQ(PathJoin("", "b", "\\/"), "b");
    EXPECT_EQ(PathJoin("/x/", "/y", "\\/"), "/x/y");
    // An empty second part still gets a separator, and the one added is a backslash even after a
    // path written with slashes.
    EXPECT_EQ(PathJoin("/x", "", "\\/"), "/x\\");
}

TEST(Paths, DirectoryOfStopsAtTheLastSeparator)
{
    // The last separator of either kind ends the directory, so mixed paths work. With no
    // separator, the directory is empty.
    EXPECT_EQ(DirectoryOf("a/b\\c.xml", "\\/"), "a/b");
    EXPECT_EQ(DirectoryOf("c.xml", "\\/"), "");
}

TEST(Paths, ModulePathFormatsBesideTheProgram)
{
    EXPECT_EQ(Zubo::IO::ModulePath("shot%d.tga", 3), Platform::ProgramFolder() + "shot3.tga");
    // The argument's '%' is not formatted a second time, so "100%.dat" appears unchanged.
    EXPECT_EQ(Zubo::IO::ModulePath("%s", "100%.dat"), Platform::ProgramFolder() + "100%.dat");
    // An over-long result is cut at the formatting buffer, never overflowed.
    const std::string huge(5000, 'n');
    EXPECT_LT(Zubo::IO::ModulePath("%s", huge.c_str()).size(), Platform::ProgramFolder().size() + 3000);
}

TEST(Paths, CreateSubDirMakesEveryMissingLevelPrivate)
{
    const std::string base = testing::TempDir() + "paths_subdir_" + std::to_string(::getpid());
    const std::string deep = base + "/one\\two/three";
    ASSERT_TRUE(Win::Util::CreateSubDir(deep, "\\/"));
    // Every level from the base down must exist as a directory with permission bits exactly 0700.
    for (const std::string& level : {base, base + "/one", base + "/one/two", base + "/one/two/three"})
    {
        struct stat st;
        ASSERT_EQ(::stat(level.c_str(), &st), 0) << level;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    EXPECT_TRUE(Win::Util::CreateSubDir(deep, "\\/")); // all there: nothing to do
}

TEST(Paths, CreateSubDirReportsAFileInTheWay)
{
    const std::string file = testing::TempDir() + "paths_blocker_" + std::to_string(::getpid());
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    TestSupport::LogCapture log;
    // A regular file where a directory level belongs makes the call fail and log.
    EXPECT_FALSE(Win::Util::CreateSubDir(file + "/sub", "\\/"));
    EXPECT_TRUE(log.Contains("Win::Util::CreateSubDir  Failed to create directory"));
    std::remove(file.c_str());
}

} // namespace
