#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/fs.h"
#include "support/ProgramRunner.h"

namespace
{

using TestSupport::RunCorvanta;

TEST(Program, RunsHeadlessForSomeFramesSavesItsSettingsAndExits0)
{
    if (::access((Platform::ProgramFolder() + "corvanta").c_str(), X_OK) != 0)
        GTEST_SKIP() << "the corvanta program is not built";
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("corvanta-home-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);

    EXPECT_EQ(RunCorvanta({"--frames", "30", "-w"}, home), 0);
    const std::filesystem::path settings = home / "Zubo Games" / "Corvanta" / "torvex.cfg";
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_GE(std::filesystem::file_size(settings), 6u);
    EXPECT_EQ(std::filesystem::status(settings.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    EXPECT_EQ(RunCorvanta({"--frames", "several"}, home), 2);
    EXPECT_EQ(RunCorvanta({"--version"}, home), 0);
    std::filesystem::remove_all(home);
}

} // namespace
