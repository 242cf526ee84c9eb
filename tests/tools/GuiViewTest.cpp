// guiview as a designer runs it: a project and a screen name in, a picture
// out; an unknown screen names the ones there are.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/Paths.h"

namespace
{

namespace fs = std::filesystem;

struct ViewRun
{
    int status = -1;
    std::string output;
};

// Runs guiview through the shell with the dummy SDL video driver, so it needs no display. stdout
// and stderr are gathered into one string, and the status is -1 when the program did not exit
// normally.
ViewRun GuiView(const std::string& arguments)
{
    ViewRun run;
    const std::string command =
        "SDL_VIDEODRIVER=dummy " + Zubo::IO::ModulePath("guiview") + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe))
        run.output += chunk.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class GuiViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent test programs apart.
        folder_ = fs::temp_directory_path() / ("guiview-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        // A blue background and a sheet whose left half is red, right half green.
        Save("bg.tga", 64, 48, [](int, int) { return 0xFF0000FFu; });
        Save("sheet.tga", 8, 4, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
        // Title draws BG under a panel at 8,8 that is 20x12. The panel has a 4-pixel frame whose
        // every piece is the red section, and the green section as its background.
        std::ofstream(folder_ / "gui.assetproject")
            << "<AssetProject>"
               "<AssetGroup Type='Image'><I Name='BG' File='bg.tga'/><I Name='Sheet' "
               "File='sheet.tga'/></AssetGroup>"
               "<AssetGroup Type='ImageSection'><S Name='Red' Image='Sheet' X='0' Y='0' W='4' H='4'/>"
               "<S Name='Green' Image='Sheet' X='4' Y='0' W='4' H='4'/></AssetGroup>"
               "<AssetGroup Type='GUIComponent' Color.BTNFACE='FFFFFFFF'>"
               "<C Name='Title' Class='Screen' Image='BG' Edge='8'>"
               "<C Name='Panel' X='8' Y='8' W='20' H='12' Background='Green' Edge='4' EdgeTopLeft='Red'"
               " EdgeTop='Red' EdgeTopRight='Red' EdgeLeft='Red' EdgeRight='Red' EdgeBottomLeft='Red'"
               " EdgeBottom='Red' EdgeBottomRight='Red'/>"
               "</C>"
               "<C Name='Other' Class='Screen'/>"
               "</AssetGroup>"
               "</AssetProject>";
    }
    void TearDown() override
    {
        // Setting KEEP leaves the folder, with its shot, for inspection.
        if (!std::getenv("KEEP")) fs::remove_all(folder_);
    }

    // colour maps x,y to a 0xAARRGGBB word. The low byte is written first, so the three stored
    // bytes are blue, green, red, and the top byte is dropped.
    template <class F> void Save(const char* name, int w, int h, F colour)
    {
        Zubo::Graphic::ImageData picture;
        ASSERT_TRUE(picture.CreateData(w, h, Zubo::Graphic::PF_R8G8B8));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const std::uint32_t c = colour(x, y);
                std::uint8_t* p = picture.PixelAddress(x, y);
                p[0] = static_cast<std::uint8_t>(c);
                p[1] = static_cast<std::uint8_t>(c >> 8);
                p[2] = static_cast<std::uint8_t>(c >> 16);
            }
        ASSERT_TRUE(Zubo::Graphic::GetImageFormatManager().SaveImage((folder_ / name).c_str(), &picture));
    }
    // Quoted so the path passes the shell as one argument.
    std::string Project() const { return "'" + (folder_ / "gui.assetproject").string() + "'"; }

    fs::path folder_;
};

TEST_F(GuiViewTest, DrawsAScreenIntoAPicture)
{
    const std::string shot = (folder_ / "shot.tga").string();
    const ViewRun run = GuiView(Project() + " Title --shot '" + shot + "' --size 64x48");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::unique_ptr<Zubo::Graphic::ImageData> picture =
        Zubo::Graphic::GetImageFormatManager().LoadImage(shot.c_str());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 64);
    ASSERT_EQ(picture->Height(), 48);
    const auto rgb = [&picture](int x, int y) { return picture->GetPixel(x, y) & 0xFFFFFFu; };
    // 2,40 lies outside the panel's columns 8 to 27.
    EXPECT_EQ(rgb(2, 40), 0x0000FFu) << "the screen's background picture";
    // 8,8 is the panel's top-left corner, inside its 4-pixel frame.
    EXPECT_EQ(rgb(8, 8), 0xFF0000u) << "the panel's skinned frame";
    // 17,13 lies 9 and 5 pixels inside the panel, past the 4-pixel frame and within the inner area
    // of 12..23 by 12..15.
    EXPECT_EQ(rgb(17, 13), 0x00FF00u) << "the panel's background section";
}

TEST_F(GuiViewTest, RefusesUnknownScreensAndBadArguments)
{
    // An unknown screen gives status 2 and lists the screens in their order in the project.
    ViewRun run = GuiView(Project() + " Nowhere --shot /dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("Title Other"), std::string::npos) << run.output;
    // Without --shot, guiview refuses to run.
    EXPECT_EQ(GuiView(Project()).status, 2);
    EXPECT_EQ(GuiView(Project() + " Title --size 0x10 --shot x.tga").status, 2);
    EXPECT_EQ(GuiView("'" + (folder_ / "missing.assetproject").string() + "' Title --shot x.tga").status, 2);
}

} // namespace
