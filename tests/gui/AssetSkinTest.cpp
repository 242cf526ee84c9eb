// What the GUI takes from the asset project: fonts and sections named in
// definitions, the default font once the renderer has made the fonts (from
// the asset loader only), and screens' background pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "assets/XAssetLoader.h"
#include "devices/XAsset.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/GuiTestSupport.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/XMLElement.h"
#include "services/Environment.h"
#include "support/LogCapture.h"

namespace
{

namespace D = GUI::Definitions;
using Torvex::Asset::XAsset;

// The objects a renderer would store: a font and a section.
struct FontAsset final : XAsset
{
    Zubo::Gamebase::XFont* font = nullptr;
    // Gives out the font pointer only when the requested piece is "Font" by AssetPieceIs; any
    // other piece name gets null.
    void* Get(const char* what) override
    {
        return Torvex::Asset::AssetPieceIs(what, "Font") ? font : nullptr;
    }
};
struct SectionAsset final : XAsset
{
    GUI::Section section;
    void* Get(const char* what) override
    {
        // Returns the address of the embedded section, so callers read the widths that SetUp wrote
        // into it.
        return Torvex::Asset::AssetPieceIs(what, "Section") ? &section : nullptr;
    }
};

// Builds an asset project in a temporary folder, attaches the fixture's own font and section
// objects to the named assets, and registers the loader in env under "AssetLoader". TearDown
// undoes these steps.
class AssetSkinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing one bg.tga.
        folder = std::filesystem::temp_directory_path() / ("gui-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The project names fonts GUI.Default and Title, sections Corner and Face, and images BG
        // and Broken. Only bg.tga is ever written, by SaveBackground, so Broken's none.tga is
        // never there to load.
        ASSERT_TRUE(loader.LoadProjectText(
            "<AssetProject>"
            "<AssetGroup Type='Font'><Font Name='GUI.Default' File='x.ttf'/><Font Name='Title' "
            "File='y.ttf'/></AssetGroup>"
            "<AssetGroup Type='ImageSection'><Section Name='Corner'/><Section Name='Face'/></AssetGroup>"
            "<AssetGroup Type='Image'><Image Name='BG' File='bg.tga'/><Image Name='Broken' File='none.tga'/>"
            "</AssetGroup>"
            "</AssetProject>",
            folder.string()));
        // The section widths differ (3 for Corner, 20 for Face), so a test can tell which section
        // a component picked up.
        corner.section.width = 3;
        corner.section.height = 4;
        face.section.width = 20;
        face.section.height = 10;
        // GUI.Default maps to cells and Title to bigCells. The two fonts have different sizes, so
        // the returned pointer shows which name was resolved.
        defaultFont.font = &cells;
        titleFont.font = &bigCells;
        Store(Torvex::Asset::AssetFont, "GUI.Default", &defaultFont);
        Store(Torvex::Asset::AssetFont, "Title", &titleFont);
        Store(Torvex::Asset::AssetImageSection, "Corner", &corner);
        Store(Torvex::Asset::AssetImageSection, "Face", &face);
        // The displayer and ParseXML look the loader up under this service name.
        env.SetService("AssetLoader", &loader);
    }
    void TearDown() override
    {
        env.RemoveService("AssetLoader");
        // Clears every stored font and section pointer, because each one points at a fixture
        // member that goes away with the fixture.
        for (int kind : {Torvex::Asset::AssetFont, Torvex::Asset::AssetImageSection})
            for (std::uint32_t i = 0; i < loader.GetAssetCount(kind); ++i)
                loader.SetAssetData(kind, i, nullptr);
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A blank picture of that size as bg.tga, the file the image asset "BG" names.
    void SaveBackground(int width, int height)
    {
        Zubo::Graphic::ImageData picture;
        ASSERT_TRUE(picture.CreateData(width, height, Zubo::Graphic::PF_R8G8B8));
        ASSERT_TRUE(
            Zubo::Graphic::GetImageFormatManager().SaveImage((folder / "bg.tga").string().c_str(), &picture));
    }
    void Store(int kind, const char* name, XAsset* data)
    {
        // Finds the asset's index by kind and name and attaches data at that index.
        loader.SetAssetData(kind, static_cast<std::uint32_t>(loader.FindAsset(kind, name)), data);
    }

    std::filesystem::path folder;
    Zubo::Service::Environment env;
    Torvex::Asset::XAssetLoader loader;
    GuiTest::CellFont cells{8, 16};
    GuiTest::CellFont bigCells{16, 32};
    FontAsset defaultFont, titleFont;
    SectionAsset corner, face;
};

TEST_F(AssetSkinTest, DefinitionsNameFontsAndSections)
{
    GUI::GUIComponentDisplayer displayer(nullptr);
    Zubo::Strings::XMLElement e("Component");
    e.SetAttribute("Font", "Title");
    e.SetAttribute("EdgeTopLeft", "Corner");
    e.SetAttribute("Background", "Missing");
    e.SetAttribute("CustomSection.Button", "Face");
    e.SetAttribute("CustomSection.Slider", "Face"); // not one a definition may set
    e.SetAttribute("Edge", "4");
    e.SetAttribute("W", "50");
    e.SetAttribute("H", "40");
    GUI::GUIComponent c;
    TestSupport::LogCapture log;
    // With the environment, Font resolves to Title's font (bigCells) and EdgeTopLeft to Corner
    // (width 3). Background "Missing" is logged and keeps width 0. CustomSection.Button lands at
    // index 10, while index 9 stays null.
    c.ParseXML(&e, &env);
    EXPECT_EQ(c.GetFont(), &bigCells);
    EXPECT_EQ(c.GetSkinSection(D::EdgeTopLeft).width, 3);
    EXPECT_EQ(c.GetSkinSection(D::Background).width, 0);
    EXPECT_TRUE(log.Contains("GUIComponent::Section Section (Missing) not found"));
    ASSERT_NE(c.GetCustomSection(10), nullptr);
    EXPECT_EQ(c.GetCustomSection(10)->width, 20);
    EXPECT_EQ(c.GetCustomSection(9), nullptr);

    // Without an asset loader only the plain attributes count.
    GUI::GUIComponent plain;
    // With a null environment, the named sections stay at width 0, while plain attributes such as
    // W=50 still apply.
    plain.ParseXML(&e, nullptr);
    EXPECT_EQ(plain.GetSkinSection(D::EdgeTopLeft).width, 0);
    EXPECT_EQ(plain.Width(), 50);
}

TEST_F(AssetSkinTest, OnlyTheAssetLoaderAnnouncesTheFonts)
{
    GUI::GUIComponentDisplayer displayer(&env);
    Zubo::Service::Service impostor;
    env.SetService("Impostor", &impostor);
    TestSupport::LogCapture log;
    // A notification sent by any service other than the loader is refused and logged, and it
    // leaves the default font null.
    EXPECT_FALSE(env.NotifyService("GUI", "AssetsLoaded", &impostor));
    EXPECT_EQ(displayer.GetDefaultFont(), nullptr);
    EXPECT_TRUE(log.Contains("CAbstractComponentDisplayer No AssetLoader found"));
    // A null sender is refused too. Only the registered loader makes the displayer pick
    // GUI.Default, which is cells.
    EXPECT_FALSE(env.NotifyService("GUI", "AssetsLoaded", nullptr));
    EXPECT_TRUE(env.NotifyService("GUI", "AssetsLoaded", &loader));
    EXPECT_EQ(displayer.GetDefaultFont(), &cells);
    env.RemoveService("Impostor");
}

TEST_F(AssetSkinTest, BackgroundPicturesLoadOnceAndFailuresAreNotRetried)
{
    SaveBackground(300, 20); // two tiles across

    GuiTest::RecordingRenderer renderer;
    {
        GUI::GUIComponentDisplayer displayer(&env);
        displayer.SetRenderer(&renderer);
        auto* first = displayer.Add(std::make_unique<GUI::GUIScreen>());
        first->SetImage("BG");
        TestSupport::LogCapture log;
        for (int frame = 0; frame < 3; ++frame)
            displayer.DisplayBackground();
        // After three frames there are 2 live textures, not 6, so the picture was loaded once and
        // reused. Three frames of two tiles give 6 DrawSection calls.
        EXPECT_EQ(renderer.liveTextures, 2);
        EXPECT_EQ(renderer.Calls("DrawSection").size(), 6u);
        EXPECT_TRUE(log.Lines().empty());

        // Another picture for the first screen replaces the old one.
        first->SetImage("Broken");
        for (int frame = 0; frame < 3; ++frame)
            displayer.DisplayBackground();
        EXPECT_EQ(renderer.liveTextures, 0);
        const auto mentions = [&log](const std::string& text)
        {
            return std::count_if(log.Lines().begin(), log.Lines().end(),
                                 [&text](const std::string& line)
                                 { return line.find(text) != std::string::npos; });
        };
        EXPECT_EQ(mentions("(Broken) could not be loaded"), 1) << "a file that fails is tried once";
        // An image name the project does not have is logged once, although two frames ask for it.
        first->SetImage("Nowhere");
        displayer.DisplayBackground();
        displayer.DisplayBackground();
        EXPECT_EQ(mentions("GUIComponentDisplayer::DisplayBackground Image (Nowhere) not found"), 1);
    }
    // Once the displayer's scope closes, no texture is left alive.
    EXPECT_EQ(renderer.liveTextures, 0);
}

TEST_F(AssetSkinTest, OnlyScreensAfterTheFirstDrawTheirOwnPicture)
{
    SaveBackground(40, 30);
    GuiTest::RecordingRenderer renderer;
    GUI::GUIComponentDisplayer displayer(&env);
    displayer.SetRenderer(&renderer);
    for (int i = 0; i < 2; ++i)
    {
        auto* screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetImage("BG");
        screen->SetPosition(10 * i, 20 * i);
        screen->SetSize(100, 100);
    }
    // The first screen draws nothing itself. The second draws the 40x30 picture at its own
    // position, 10,20.
    displayer.DisplayTopLevel(displayer.ChildAt(0));
    EXPECT_TRUE(renderer.Calls("DrawSection").empty()) << "the first screen's picture is the background's";
    displayer.DisplayTopLevel(displayer.ChildAt(1));
    EXPECT_EQ(renderer.Calls("DrawSection"),
              std::vector<std::string>{"DrawSection 10,20 40x30 -> -1x-1 ffffffff"});
}

} // namespace
