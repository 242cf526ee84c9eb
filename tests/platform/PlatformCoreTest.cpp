/*
 * Covers small platform services. These are stripping build folders from a folder path, path
 * normalising, and choosing the per-user config and data folders from XDG variables or HOME. They
 * also include the linear congruential and scripted random sources, the fake and system clocks,
 * and module loading that accepts only bare file names. The environment tests change process-wide
 * variables and put back the XDG values they found.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/module.h"
#include "platform/random.h"

namespace
{

TEST(ProgramFolder, BuildFoldersAreStrippedReleaseFirst)
{
    struct Case
    {
        const char* folder;
        const char* expected;
    };
    // Release is stripped before Debug, so Debug/Release loses both folders but Release/Debug
    // keeps Release. Matching ignores case and works with backslashes. A folder whose name ends in
    // Release, such as PreRelease, is removed whole.
    const Case cases[] = {
        {"/games/x/Release/", "/games/x/"},
        {"/games/x/Debug/", "/games/x/"},
        {"/games/x/Debug/Release/", "/games/x/"},
        {"/games/x/Release/Debug/", "/games/x/Release/"},
        {"/games/x/PreRelease/", "/games/x/"},
        {"/games/x/bin/", "/games/x/bin/"},
        {"C:\\Games\\X\\release\\", "C:\\Games\\X\\"},
        {"/release/", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::StripBuildFolders(c.folder), c.expected) << c.folder;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram)
{
    const std::string exe = Platform::ExecutablePath();
    ASSERT_FALSE(exe.empty());
    const std::string& folder = Platform::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The program folder ends with a slash and is a prefix of the executable's path.
    EXPECT_EQ(exe.compare(0, folder.size(), folder), 0);
    EXPECT_TRUE(Platform::IsDirectory(folder));
}

TEST(NativePath, BackslashesAndDotFoldersAreNormalised)
{
    EXPECT_EQ(Platform::NativePath("a\\.\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(Platform::NativePath("/x/./y"), "/x/y");
}

TEST(UserConfigFolder, FollowsXdgThenHome)
{
    // The old value is copied into a string first, because the pointer getenv returned may not
    // survive a later setenv.
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(Platform::UserConfigFolder(), "/tmp/cfg");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    // Without XDG_CONFIG_HOME, the folder is .config under HOME.
    EXPECT_EQ(Platform::UserConfigFolder(), "/home/someone/.config");
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST(UserDataFolder, FollowsAnAbsoluteXdgThenHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    EXPECT_EQ(Platform::UserDataFolder(), "/tmp/data");
    // A relative XDG_DATA_HOME is ignored and falls back to .local/share under HOME, the same as
    // when it is unset.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(Platform::UserDataFolder(), "/home/someone/.local/share");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Platform::UserDataFolder(), "/home/someone/.local/share");
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
}

TEST(Random, LcgMatchesTheClassicSequence)
{
    Platform::LcgRandom random;
    // Seed 1: s = 1*214013 + 2531011 = 2745024 -> 41; then 18467, 6334.
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
    // Seeding again with 1 restarts the sequence.
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);

    // The scripted source starts over at the beginning of its list once it runs out.
    Platform::ScriptedRandom scripted({3, 7});
    EXPECT_EQ(scripted.Next(), 3);
    EXPECT_EQ(scripted.Next(), 7);
    EXPECT_EQ(scripted.Next(), 3);
}

TEST(Clock, FirstElapsedIsZeroThenDeltas)
{
    Platform::FakeClock clock;
    // The first Elapsed after Set answers 0, and each later call gives the time since the previous
    // one.
    clock.Set(5.0);
    EXPECT_EQ(clock.Elapsed(), 0.0);
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(clock.Elapsed(), 0.25);
    // Milliseconds reports the absolute time of 5.25 seconds, not the delta.
    EXPECT_EQ(clock.Milliseconds(), 5250u);

    Platform::IClock& system = Platform::SystemClock();
    const double a = system.Absolute();
    // Two readings of the system clock never go backwards.
    EXPECT_GE(system.Absolute(), a);
}

TEST(Modules, OnlyBareFileNamesAreAccepted)
{
    // Empty names, . and .., and any name with a slash or backslash are refused, while dots inside
    // a name are accepted. Load returns nullptr for a path with a folder part.
    for (const char* good : {"RendererSoft.so", "x", "a..b"})
        EXPECT_TRUE(Platform::IsBareModuleName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.so", "/usr/lib/x.so", "a/b.so", "a\\b.so"})
        EXPECT_FALSE(Platform::IsBareModuleName(bad)) << bad;
    EXPECT_EQ(Platform::SharedObjectLoader().Load("../evil.so"), nullptr);
}

// Returns a recognisable pointer value that FindGetInterface must hand back unchanged.
void* Answer() { return reinterpret_cast<void*>(42); }

TEST(Modules, StaticTableStandsInForModules)
{
    Platform::StaticModuleLoader loader;
    loader.Add("A.so", &Answer);
    // A module registered with a null function still loads, but has no interface to find.
    loader.Add("NoExport.so", nullptr);
    void* a = loader.Load("A.so");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(loader.FindGetInterface(a), nullptr);
    EXPECT_EQ(loader.FindGetInterface(a)(), reinterpret_cast<void*>(42));
    void* none = loader.Load("NoExport.so");
    EXPECT_EQ(loader.FindGetInterface(none), nullptr);
    EXPECT_EQ(loader.Load("Missing.so"), nullptr);
    // Only the two registered names count, because the missing one never loaded.
    EXPECT_EQ(loader.LoadedCount(), 2);
    loader.Free(a);
    loader.Free(none);
    // Freeing each handle brings the count back to 0.
    EXPECT_EQ(loader.LoadedCount(), 0);
}

} // namespace
