#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"

namespace
{

// Runs the corvanta program beside the tests headless, with its settings in
// configHome; answers its exit status, or -1 when it did not end in time.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& configHome)
{
    const std::string program = Platform::ProgramFolder() + "corvanta";
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR"); // no debug viewer, no remote socket
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (child < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, RunsHeadlessForSomeFramesSavesItsSettingsAndExits0)
{
    if (::access((Platform::ProgramFolder() + "corvanta").c_str(), X_OK) != 0)
        GTEST_SKIP() << "the corvanta program is not built";
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("corvanta-home-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);

    EXPECT_EQ(RunProgram({"--frames", "30", "-w"}, home), 0);
    const std::filesystem::path settings = home / "Zubo Games" / "Corvanta" / "torvex.cfg";
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_GE(std::filesystem::file_size(settings), 6u);
    EXPECT_EQ(std::filesystem::status(settings.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    EXPECT_EQ(RunProgram({"--frames", "several"}, home), 2);
    EXPECT_EQ(RunProgram({"--version"}, home), 0);
    std::filesystem::remove_all(home);
}

} // namespace
