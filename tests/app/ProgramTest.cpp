#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"

namespace
{

// Runs the corvanta program beside the tests headless (on videoDriver),
// with its settings in configHome and, when log is given, every log line
// written there; answers its exit status, or -1 when it did not end in time.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& configHome,
               const char* videoDriver = "dummy", const std::filesystem::path* log = nullptr)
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
        ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1); // no writing to the user's cache folder
        if (std::string(videoDriver) == "offscreen")
        {
            // The OpenGL driver unloads itself at exit, leaving what its
            // globals held to look leaked in sanitizer builds.
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        }
        if (log)
        {
            const int fd = ::open(log->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0)
                ::dup2(fd, 2);
            ::setenv("CORVANTA_LOG_STDERR", "1", 1);
        }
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

// The renderer chain as a player meets it: without OpenGL ("dummy" video)
// the program moves on from the OpenGL renderer to the SDL one; with it
// ("offscreen": Mesa's software OpenGL) it stays on the first. Either way
// the log says which renderer draws, and the sound and music modules start.
TEST(Program, RendererChainEndsOnAWorkingRendererAndSaysWhich)
{
    if (::access((Platform::ProgramFolder() + "corvanta").c_str(), X_OK) != 0)
        GTEST_SKIP() << "the corvanta program is not built";
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("corvanta-chain-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::filesystem::path log = home / "log.txt";
    const auto logText = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    ASSERT_EQ(RunProgram({"--frames", "3", "-w"}, home, "dummy", &log), 0);
    std::string text = logText();
    EXPECT_NE(text.find("RendererGL: no OpenGL 3.3 context"), std::string::npos) << text;
    EXPECT_NE(text.find("RenderClass Initialize failed"), std::string::npos) << text;
    EXPECT_NE(text.find("RendererSDL: the software renderer"), std::string::npos) << text;
    EXPECT_NE(text.find("SoundSDL: "), std::string::npos) << text;
    EXPECT_NE(text.find("MusicOgg: music ready"), std::string::npos) << text;

    std::filesystem::remove_all(home / "Zubo Games"); // the first run saved the SDL renderer as its choice
    ASSERT_EQ(RunProgram({"--frames", "3", "-w"}, home, "offscreen", &log), 0);
    text = logText();
    const char* ci = std::getenv("CI");
    if (text.find("RendererGL: OpenGL") == std::string::npos && !(ci && std::string(ci) == "true"))
        GTEST_SKIP() << "no OpenGL 3.3 through the offscreen video driver here:\n" << text;
    EXPECT_NE(text.find("RendererGL: OpenGL"), std::string::npos) << text;
    EXPECT_EQ(text.find("RenderClass Initialize failed"), std::string::npos) << text;
    std::filesystem::remove_all(home);
}

} // namespace

