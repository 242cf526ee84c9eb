// The gallery screen of the built game content, drawn headless by guiview
// with each renderer module (the mouse resting on one button so its tip
// shows, the focus on another, the combo box open), matches its reference
// picture within the tolerance the renderers' own tests allow. Under
// CI=true a renderer that cannot start fails; elsewhere its case is skipped.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include "support/RendererTestKit.h"

namespace
{

using namespace TestSupport;

struct GalleryCase
{
    const char* module;
    const char* videoDriver;
    const char* reference; // in tests/data
    Tolerance tolerance;
    // Under the leak checker the hardware cases run without it: the GL driver
    // is unloaded at exit, so its own allocations would count as guiview's.
    // The software case keeps guiview's own leak check.
    bool checkLeaks;
};

void PrintTo(const GalleryCase& c, std::ostream* out) { *out << c.module; }

bool OnCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Runs guiview; its exit status (-1 when it could not run) and what it said.
int GuiView(const std::string& environment, const std::string& arguments, std::string& output)
{
    const std::string command = environment + " '" + std::string(CORVANTA_PROGRAM_DIR) + "/guiview' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe))
        output += chunk.data();
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GalleryTest : public testing::TestWithParam<GalleryCase>
{
};

TEST_P(GalleryTest, MatchesItsReferencePicture)
{
    const GalleryCase& c = GetParam();
    ScratchFolder folder;
    const std::string shot = folder.File("gallery.tga");
    std::string output;
    const int status =
        GuiView(std::string("SDL_VIDEODRIVER=") + c.videoDriver + " SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true" +
                    (c.checkLeaks ? "" : " ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\""),
                "'" + std::string(CORVANTA_PROGRAM_DIR) + "/Corvanta.assetproject' Gallery --shot '" + shot +
                    "' --mouse 542,65 --focus 102 --renderer " + c.module,
                output);
    if (status == 1 && output.find("did not start") != std::string::npos && !OnCi())
        GTEST_SKIP() << c.module << " cannot start here: " << output;
    ASSERT_EQ(status, 0) << output;

    const Picture actual = LoadPicture(shot);
    const std::string referencePath = std::string(CORVANTA_TEST_DATA) + "/" + c.reference;
    const Picture expected = LoadPicture(referencePath);
    ASSERT_EQ(actual.width, 800) << output;
    ASSERT_EQ(expected.width, 800) << "missing or unreadable " << referencePath;
    const Comparison result = ComparePictures(actual, expected, c.tolerance);
    if (!result.Within(c.tolerance))
    {
        const std::string base = (std::filesystem::current_path() / (std::string("gallery-") + c.module)).string();
        SavePicture(actual, base + ".tga");
        SavePicture(result.difference, base + "-difference.tga");
        ADD_FAILURE() << c.module << ": " << result.differingPixels << " pixels (" << result.differingShare * 100.0
                      << "%) differ by more than " << c.tolerance.channelTolerance
                      << " per channel; the largest difference is " << result.largestChannelDifference
                      << ". Picture and difference written to " << base << ".tga and " << base << "-difference.tga";
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, GalleryTest,
                         testing::Values(GalleryCase{"RendererSoft.so", "dummy", "GallerySoft.png", {2, 0.002}, true},
                                         GalleryCase{"RendererSDL.so", "offscreen", "GallerySDL.png", {8, 0.005}, false},
                                         GalleryCase{"RendererGL.so", "offscreen", "GalleryGL.png", {2, 0.005}, false}),
                         [](const testing::TestParamInfo<GalleryCase>& info)
                         {
                             std::string name = info.param.module;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
