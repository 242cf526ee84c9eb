// scripts/check-layers.sh, run on small trees with one include each, and on
// the repository itself.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// The directory two levels above CORVANTA_TEST_DATA, taken as the repository root: the script is
// found under it, and the last test checks that whole tree.
const std::filesystem::path kRepository = std::filesystem::path(CORVANTA_TEST_DATA).parent_path().parent_path();

// Runs the check on root; the exit status (-1 when it could not run) and the output.
int Check(const std::filesystem::path& root, std::string& output)
{
    // Both paths sit in single quotes so spaces in them reach bash as one argument each; 2>&1
    // sends the script's error stream into the pipe as well, so every message lands in output.
    const std::string command =
        "bash '" + (kRepository / "scripts" / "check-layers.sh").string() + "' '" + root.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    output.clear();
    // fgets takes at most 511 characters at a time, so a longer line arrives in pieces that are
    // appended in order.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = ::pclose(pipe);
    // pclose gives a wait status: only a normal exit yields the script's own code, and death by a
    // signal returns -1 like a failed popen, which matches neither 0 nor 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CheckLayers, IncludesFromAHigherFloorFail)
{
    const struct
    {
        const char* file;
        const char* include;
        bool passes;
    } cases[] = {
        {"base/Text.h", "platform/fs.h", false},
        {"io/Reader.cpp", "services/Log.h", false},
        {"image/Codec.cpp", "devices/XRenderer.h", false},
        {"devices/XThing.h", "assets/Asset.h", false},
        {"assets/Asset.h", "gui/Widget.h", false},
        {"gui/Widget.cpp", "app/CXFrameApp.h", false},
        {"app/Frame.cpp", "game/Level.h", false},
        {"app/Frame.cpp", "plugins/RendererSoft/RendererSoft.h", false},
        {"plugins/Mod/Mod.cpp", "app/CXFrameApp.h", false},
        {"plugins/Mod/Mod.cpp", "assets/Asset.h", false},
        {"platform/sdl/Window.cpp", "io/Paths.h", false},
        {"platform/sdl/Window.cpp", "base/Log.h", true},
        {"plugins/Mod/Mod.cpp", "devices/XRenderer.h", true},
        {"plugins/Mod/Mod.cpp", "plugins/Common/Font.h", true},
        {"game/Level.cpp", "app/CXFrameApp.h", true},
        {"gui/Widget.cpp", "assets/Asset.h", true},
        {"services/Table.cpp", "io/IIOStream.h", true},
        {"tests/gui/WidgetTest.cpp", "game/Level.h", true},
        {"tools/thing/main.cpp", "plugins/Mod/Mod.h", true},
        {"base/Log.cpp", "support/Anything.h", true},
    };
    for (const auto& c : cases)
    {
        // One directory per process, emptied before and after each case, so the script only ever
        // sees the single file of the current case.
        const std::filesystem::path root =
            std::filesystem::path(testing::TempDir()) / ("layers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        const std::filesystem::path file = root / c.file;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "#pragma once\n#include <vector>\n  #include \"" << c.include << "\"\n";

        std::string output;
        const int status = Check(root, output);
        EXPECT_EQ(status, c.passes ? 0 : 1) << c.file << " including " << c.include << ":\n" << output;
        if (!c.passes)
        {
            EXPECT_NE(output.find(std::string(c.file) + ":3:"), std::string::npos) << output;
        }
        std::filesystem::remove_all(root);
    }
}

TEST(CheckLayers, TheRepositoryKeepsToItsFloors)
{
    std::string output;
    EXPECT_EQ(Check(kRepository, output), 0) << output;
}

} // namespace
