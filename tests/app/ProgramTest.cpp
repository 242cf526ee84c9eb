#include <gtest/gtest.h>

#include <signal.h>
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
#include "support/ProgramRunner.h"

namespace
{

using TestSupport::RunCorvanta;
using TestSupport::StartProgram;
using TestSupport::WaitForProgram;

const std::string& Program()
{
    static const std::string program = Platform::ProgramFolder() + "corvanta";
    return program;
}

// Whether process pid has a handler for signal number (its "SigCgt" mask).
bool CatchesSignal(pid_t pid, int number)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1;
    return false;
}

std::filesystem::path FreshFolder(const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(Program, RunsHeadlessForSomeFramesSavesItsSettingsAndExits0)
{
    ASSERT_EQ(::access(Program().c_str(), X_OK), 0) << "the corvanta program is not built";
    const std::filesystem::path home = FreshFolder("corvanta-home");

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

// Closing the terminal ends the program as SIGTERM does: it shuts down in
// order and saves its settings.
TEST(Program, HangUpSavesTheSettingsAndExits0)
{
    const std::filesystem::path home = FreshFolder("corvanta-hangup");
    const pid_t child = StartProgram(Program(), {"-w"}, home);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!CatchesSignal(child, SIGHUP) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGHUP);
    EXPECT_EQ(WaitForProgram(child), 0);
    EXPECT_TRUE(std::filesystem::exists(home / "Zubo Games" / "Corvanta" / "torvex.cfg"));
    std::filesystem::remove_all(home);
}

// A program folder without any renderer module: the start-up fails with the
// message and exit status 1 instead of running on without drawing.
TEST(Program, WithoutRendererModulesStartUpFailsWith1)
{
    const std::filesystem::path folder = FreshFolder("corvanta-bare");
    for (const char* file : {"corvanta", "libtorvex.so", "InputSDL.so", "libRendererCommon.so"})
        std::filesystem::copy_file(Platform::ProgramFolder() + file, folder / file);
    const std::filesystem::path errors = folder / "stderr.txt";
    EXPECT_EQ(WaitForProgram(StartProgram((folder / "corvanta").string(), {"--frames", "5"}, folder, errors)), 1);
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("An error occurred. Please rerun the setup."), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

// The renderer chain as a player meets it: without OpenGL ("dummy" video)
// the program moves on from the OpenGL renderer to the SDL one; with it
// ("offscreen": Mesa's software OpenGL) it stays on the first. Either way
// the log says which renderer draws, and the sound and music modules start.
TEST(Program, RendererChainEndsOnAWorkingRendererAndSaysWhich)
{
    const std::filesystem::path home = FreshFolder("corvanta-chain");
    const std::filesystem::path log = home / "log.txt";
    const auto run = [&](const char* videoDriver) {
        EXPECT_EQ(WaitForProgram(StartProgram(Program(), {"--frames", "3", "-w"}, home, log, videoDriver, true)), 0);
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    std::string text = run("dummy");
    EXPECT_NE(text.find("RendererGL: no OpenGL 3.3 context"), std::string::npos) << text;
    EXPECT_NE(text.find("RenderClass Initialize failed"), std::string::npos) << text;
    EXPECT_NE(text.find("RendererSDL: the software renderer"), std::string::npos) << text;
    EXPECT_NE(text.find("SoundSDL: "), std::string::npos) << text;
    EXPECT_NE(text.find("MusicOgg: music ready"), std::string::npos) << text;

    std::filesystem::remove_all(home / "Zubo Games"); // the first run saved the SDL renderer as its choice
    text = run("offscreen");
    const char* ci = std::getenv("CI");
    if (text.find("RendererGL: OpenGL") == std::string::npos && !(ci && std::string(ci) == "true"))
        GTEST_SKIP() << "no OpenGL 3.3 through the offscreen video driver here:\n" << text;
    EXPECT_NE(text.find("RendererGL: OpenGL"), std::string::npos) << text;
    EXPECT_EQ(text.find("RenderClass Initialize failed"), std::string::npos) << text;
    std::filesystem::remove_all(home);
}

// On an X server, as on a desktop (here Xvfb with Mesa's OpenGL), the
// program starts on the OpenGL renderer, the first of the chain.
TEST(Program, StartsOnTheOpenGlRendererUnderAnXServer)
{
    const char* ci = std::getenv("CI");
    const char* xvfb = "/usr/bin/xvfb-run";
    if (::access(xvfb, X_OK) != 0 && !(ci && std::string(ci) == "true"))
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::filesystem::path home = FreshFolder("corvanta-xvfb");
    const std::filesystem::path log = home / "log.txt";
    EXPECT_EQ(WaitForProgram(StartProgram(xvfb, {"-a", "-s", "-screen 0 1024x768x24", Program(), "--frames", "3", "-w"},
                                          home, log, "x11", true),
                             120),
              0);
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("RendererGL: OpenGL"), std::string::npos) << text;
    EXPECT_EQ(text.find("RenderClass Initialize failed"), std::string::npos) << text;
    std::filesystem::remove_all(home);
}

} // namespace

