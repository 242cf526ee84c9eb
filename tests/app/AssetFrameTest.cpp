// A small asset project read by the real frame with the real software
// renderer, headless: the renderer makes its textures, sections and fonts,
// the application takes the GUI's font and edges when they are announced,
// and a frame drawn through the application's lookups matches the golden
// picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FrameTestSupport.h"
#include "assets/XAssetLoader.h"
#include "devices/RenderStates.h"
#include "devices/SectionRecord.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "services/Service.h"
#include "support/LogCapture.h"
#include "support/SoftRendererModule.h"

namespace
{

using namespace FrameTest;
using Torvex::Asset::SectionRecord;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Loader entry for "RendererSoft.so": hands out the already loaded software renderer as an untyped
// pointer.
void* RealSoftEntry()
{
    XRenderer* renderer = TestSupport::SoftRenderer();
    return renderer ? static_cast<void*>(renderer) : nullptr;
}

// A 64 x 32 sheet: a red block with a white rim, a blue diamond on a clear
// ground, and a green and yellow checker.
bool WriteSheet(const std::filesystem::path& file)
{
    // Bytes are stored low first from the ARGB value, so byte 0 takes blue and byte 3 alpha.
    Zubo::Graphic::ImageData sheet;
    if (!sheet.CreateData(64, 32, Zubo::Graphic::PF_A8R8G8B8))
        return false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            std::uint32_t argb = 0;
            // Inside the block, the red colour gains x in its green byte, e.g. at x = 5,
            // 0xFFC03020 + 0x500. In the diamond, y << 17 adds 2·y to the red byte. The checker
            // alternates in 4 x 4 cells.
            if (x < 16 && y < 16)
                argb = (x == 0 || y == 0 || x == 15 || y == 15) ? 0xFFFFFFFFu : 0xFFC03020u + (x << 8);
            else if (x >= 32)
                argb = (std::abs(x - 48) + std::abs(y - 16) < 14) ? 0xFF2060E0u + (y << 17) : 0x00000000u;
            else
                argb = ((x / 4 + y / 4) % 2) ? 0xFF30B040u : 0xFFE0D020u;
            std::uint8_t* p = sheet.PixelAddress(x, y);
            p[0] = argb & 255;
            p[1] = (argb >> 8) & 255;
            p[2] = (argb >> 16) & 255;
            p[3] = argb >> 24;
        }
    // Through the TGA codec itself: the manager saves with the first codec
    // that takes the picture, whatever the file's name.
    Zubo::Graphic::IAbstractFormat* tga = Zubo::Graphic::GetImageFormatManager().FindFormat("TGA Image");
    return tga && tga->Save(file.c_str(), &sheet, nullptr);
}

// Only the defaults of ServiceImpl, so every message it receives is answered false.
class Gui final : public Zubo::Service::Service
{
};

TEST(AssetFrame, ProjectLoadedByTheFrameDrawsTheGoldenPicture)
{
    // Both usable fonts load from this fixed path, so the test stops here with the command that
    // installs it.
    ASSERT_TRUE(std::filesystem::exists(kFont)) << kFont << " is missing: bash scripts/deps.sh test";
    ASSERT_NE(TestSupport::SoftRenderer(), nullptr) << "RendererSoft.so did not load from the program folder";
    FrameRig rig;
    // Registered under the same name the application asks for below, so loading the renderer
    // reaches RealSoftEntry.
    rig.loader.Add("RendererSoft.so", &RealSoftEntry);
    ASSERT_TRUE(WriteSheet(rig.folder / "sheet.tga"));
    // Checker at 16,16 with size 40 x 40 overruns the 64 x 32 sheet. Lost names a file that does
    // not exist. The GUI group sets only the top-left and bottom edges.
    std::ofstream(rig.folder / "Test.assetproject") << R"(<?xml version='1.0' encoding='ISO-8859-1'?>
<AssetProject>
  <AssetGroup Type="Image"><Image Name="Sheet" File="sheet.tga"/></AssetGroup>
  <AssetGroup Type="ImageSection">
    <Section Name="Block" Image="Sheet" X="0" Y="0" W="16" H="16"/>
    <Section Name="Gem" Image="Sheet" X="32" Y="0" W="32" H="32"/>
    <Section Name="Checker" Image="Sheet" X="16" Y="16" W="40" H="40"/>
  </AssetGroup>
  <AssetGroup Type="Animation">
    <Animation Name="Spin"><Frame Section="Block" Length="100"/><Frame Section="Gem" Length="100"/></Animation>
  </AssetGroup>
  <AssetGroup Type="Font">
    <Font Name="Game" File=")" << kFont << R"(" Size="18" Outline="1" Shadow="2,2"/>
    <Font Name="Body" File=")" << kFont << R"(" Size="12"/>
    <Font Name="Lost" File="fonts/none.ttf" Size="12"/>
  </AssetGroup>
  <AssetGroup Type="GUIComponent" Font="Body" EdgeTopLeft="Block" EdgeBottom="Checker">
    <Button Name="OK"/>
  </AssetGroup>
</AssetProject>
)";
    rig.app->SetProject((rig.folder / "Test.assetproject").string(), "");
    rig.app->Storage().SetUserFolder(rig.folder.string());
    rig.app->rendererModule = "RendererSoft.so";
    // The display size is set before InitDevices, so the renderer starts at 240 x 160, which the
    // screenshot checks below rely on.
    rig.app->onInit = [](TestApp& app) {
        app.Frame().displayWidth = 240;
        app.Frame().displayHeight = 160;
        app.Frame().pixelFormat = 6;
        return app.InitDevices();
    };
    // The GUI service receives the renderer's notice; the application
    // reacts to its broadcast.
    Gui gui;
    // Set straight in the environment, so it must be removed by hand, as it is after the run,
    // before gui goes out of scope.
    Zubo::GetEnvironment()->SetService("GUI", &gui);

    TestSupport::RgbPicture shot;
    TestSupport::RgbPicture cursor;
    TestSupport::LogCapture log;
    // Runs once per frame. The first frame with a renderer draws both pictures and closes the
    // window. Without a renderer it closes at once, and the width assertions after the run fail.
    rig.Run([&](FrameRig& r, int) {
        TestApp& app = *r.app;
        XRenderer* renderer = app.GetRenderer();
        if (!renderer || !shot.rgb.empty())
        {
            r.pump.Queue(r.Window(), Platform::Msg::Close);
            return;
        }
        EXPECT_EQ(app.Assets().GuiFont(), app.Font("Body"));
        EXPECT_EQ(app.Section("Block").width, 16);
        // Edge 0 is the top-left Block and edge 6 the bottom Checker. Edge 1 is not set in the
        // project, so it has no texture.
        EXPECT_EQ(app.Assets().GuiEdge(0).width, 16);
        EXPECT_EQ(app.Assets().GuiEdge(6).width, 40);
        // 32 sheet rows less the section's Y of 16 leaves 16.
        EXPECT_EQ(app.Assets().GuiEdge(6).height, 16); // cut to the sheet
        EXPECT_EQ(app.Assets().GuiEdge(1).texture, nullptr);

        ASSERT_TRUE(renderer->BeginScene());
        renderer->FillRect(0, 0, 240, 160, 0xFF203040u);
        renderer->SetBlendMode(BlendMode::Alpha);
        renderer->DrawSection(8, 8, app.Section("Block"));
        renderer->DrawSection(32, 0, app.Section("Gem"));
        renderer->DrawSection(72, 8, app.Section("Checker"));
        // The flag is set on a copy, so the section the application keeps is not mirrored.
        SectionRecord mirrored = app.Section("Block");
        mirrored.flags |= SectionRecord::Mirrored;
        renderer->DrawSection(96, 8, mirrored, 0xFF80FF80u, 32, 16);
        Torvex::Asset::AnimationPos spin = app.AnimationPos("Spin");
        // 150 into Spin, with two frames of length 100, falls in the second frame, Gem.
        app.AdvanceAnimation(150.0f, spin);
        renderer->DrawSection(136, 0, app.SectionOfAnimation(spin));
        renderer->DrawText(app.Font("Game"), 6, 40, "Corvanta AV \xC3\x89t\xC3\xA9", 0xFFFFFFFFu);
        renderer->DrawText(app.Font("Body"), 8, 72, "Score: 012345\nLevel 7", 0xFFFFE060u);
        // Lost has a missing file and Nowhere is no font of the project. Whatever they draw
        // becomes part of the shot that is compared with the golden picture.
        renderer->DrawText(app.Font("Lost"), 8, 108, "built-in 8x16", 0xFFFFFFFFu);
        renderer->DrawTextScaled(app.Font("Body"), 8, 128, "x2", 2.0f, 2.0f, 0xFF60FF60u);
        renderer->DrawText(app.Font("Nowhere"), 8, 8, "never drawn", 0xFFFFFFFFu);
        renderer->EndScene();
        shot = TestSupport::Screenshot(*renderer);

        // The drawn cursor: its section at the mouse less the hot spot.
        app.Assets().SetCursor("Block", 4, 6, 0xFFFFFFFFu, false);
        ASSERT_TRUE(renderer->BeginScene());
        renderer->FillRect(0, 0, 240, 160, 0xFF000000u);
        app.Assets().DrawCursor(*renderer, 50, 60);
        renderer->EndScene();
        cursor = TestSupport::Screenshot(*renderer);
        r.pump.Queue(r.Window(), Platform::Msg::Close);
    });
    ASSERT_EQ(cursor.width, 240);
    // Mouse 50,60 less hot spot 4,6 puts the 16 x 16 block at 46..61, 54..69. These probes test
    // one pixel outside each corner and the rim at the two corners.
    EXPECT_EQ(cursor.At(45, 53), 0x000000u);
    EXPECT_EQ(cursor.At(46, 54), 0xFFFFFFu); // the block's white rim
    EXPECT_EQ(cursor.At(61, 69), 0xFFFFFFu);
    EXPECT_EQ(cursor.At(62, 70), 0x000000u);
    EXPECT_NE(cursor.At(50, 60), 0xFFFFFFu); // its red inside
    Zubo::GetEnvironment()->RemoveService("GUI");
    // At shutdown the renderer gave back what it made before the store was
    // cleared: nothing is reported as left behind.
    EXPECT_FALSE(log.Contains("still allocated"));
    // No image section is left in the loader after shutdown.
    EXPECT_EQ(Torvex::Asset::GetAssetLoader().GetAssetCount(Torvex::Asset::AssetImageSection), 0u);
    ASSERT_EQ(shot.width, 240);
    ASSERT_EQ(shot.height, 160);

    const std::string reference = std::string(CORVANTA_TEST_DATA) + "/AssetFrame.tga";
    // Setting this variable rewrites the reference from the shot and skips the comparison.
    if (std::getenv("CORVANTA_WRITE_GOLDEN"))
    {
        Zubo::Graphic::ImageData picture;
        ASSERT_TRUE(picture.CreateData(240, 160, Zubo::Graphic::PF_R8G8B8));
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 240; ++x)
            {
                std::uint8_t* p = picture.PixelAddress(x, y);
                // The shot holds 0xRRGGBB, stored low byte first.
                p[0] = shot.At(x, y) & 255;
                p[1] = (shot.At(x, y) >> 8) & 255;
                p[2] = (shot.At(x, y) >> 16) & 255;
            }
        Zubo::Graphic::IAbstractFormat* tga = Zubo::Graphic::GetImageFormatManager().FindFormat("TGA Image");
        ASSERT_TRUE(tga && tga->Save(reference.c_str(), &picture, nullptr));
        GTEST_SKIP() << "reference written to " << reference;
    }
    const TestSupport::RgbPicture expected = TestSupport::ReadRgb(reference);
    ASSERT_EQ(expected.width, 240) << "missing or unreadable " << reference;
    int differences = 0;
    // Every differing pixel is counted, but only the first five are reported, to keep the output
    // short.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            if (shot.At(x, y) != expected.At(x, y) && ++differences <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shot.At(x, y) << " instead of "
                              << expected.At(x, y);
    EXPECT_EQ(differences, 0);
}

} // namespace
