// The asset objects every renderer makes: textures for image files,
// sections fitted into them, FreeType fonts (and the built-in font when a
// font file fails), one "AssetsLoaded" notice, and all of it given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/SectionRecord.h"
#include "devices/XFont.h"
#include "devices/XTexture.h"
#include "assets/XAssetLoader.h"
#include "devices/XAsset.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "plugins/RendererCommon/AssetFont.h"
#include "plugins/RendererCommon/DefaultFont.h"
#include "plugins/RendererCommon/RendererAssets.h"
#include "services/Service.h"
#include "support/LogCapture.h"
#include "support/NullRenderer.h"

namespace
{

using namespace Torvex::Asset;
using namespace Zubo::Gamebase;
using Render::AssetFont;
using Render::FontStyle;

// System DejaVu Sans font used by the fixture and the AssetFont test; both stop with a hint to
// install it when it is absent.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Renderer double that keeps every texture it creates and only records, without freeing, each one
// handed back, so the test can compare the released count against the made count after Release.
class TextureRenderer final : public TestSupport::NullRenderer
{
public:
    struct Texture final : XTexture
    {
        Texture(int w, int h) : w(w), h(h) {}
        int GetWidth() const override { return w; }
        int GetHeight() const override { return h; }
        int w, h;
    };
    // Owning the textures here keeps pointers stored in assets valid until the fixture ends, even
    // after ReleaseTexture has been called on them.
    std::vector<std::unique_ptr<Texture>> made;
    std::vector<const XTexture*> released;
    Render::DefaultFont builtIn;

    XTexture* CreateTexture(int w, int h, int, int, int) override
    {
        made.push_back(std::make_unique<Texture>(w, h));
        return made.back().get();
    }
    void ReleaseTexture(XTexture* texture) override { released.push_back(texture); }
    // Returning builtIn lets the test check that a font asset that fails to load falls back to
    // this exact object.
    XFont* GetDefaultFont() override { return &builtIn; }
};

// Service double that records every message text it receives, so the test can count AssetsLoaded
// notices.
class Gui final : public Zubo::Service::Service
{
public:
    std::vector<std::string> messages;
    bool OnMessage(const char* text, std::intptr_t) override
    {
        messages.emplace_back(text);
        return true;
    }
};

class RendererAssetsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kFont)) << kFont << " is missing: bash scripts/deps.sh test";
        // Putting the process id in the folder name keeps test runs in separate processes from
        // sharing files.
        folder_ = std::filesystem::temp_directory_path() / ("renderer-assets-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        Zubo::Graphic::ImageData picture;
        // A 40 x 30 image; the section coordinates below are divided by these sizes to give
        // texture coordinates.
        ASSERT_TRUE(picture.CreateData(40, 30, Zubo::Graphic::PF_R8G8B8));
        ASSERT_TRUE(Zubo::Graphic::GetImageFormatManager().SaveImage((folder_ / "tiles.tga").c_str(), &picture));
        std::filesystem::copy_file(kFont, folder_ / "face.ttf", std::filesystem::copy_options::overwrite_existing);
        // The project mixes good and bad entries on purpose: "gone" names a missing file, Tile.2
        // reaches past the 40 x 30 image, Tile.3 sits on the missing image, and Broken points a
        // font at an image file.
        ASSERT_TRUE(loader_.LoadProjectText(R"(<AssetProject>
            <AssetGroup Type="Image"><I Name="tiles" File="tiles.tga"/><I Name="gone" File="missing.tga"/></AssetGroup>
            <AssetGroup Type="ImageSection">
              <S Name="Tile.1" Image="tiles" X="8" Y="4" W="16" H="8"/>
              <S Name="Tile.2" Image="tiles" X="30" Y="20" W="20" H="20"/>
              <S Name="Tile.3" Image="gone" X="0" Y="0" W="4" H="4"/>
            </AssetGroup>
            <AssetGroup Type="Font">
              <F Name="GUI.Default" File="face.ttf" Size="14" Outline="1" Shadow="2, 2"/>
              <F Name="Broken" File="tiles.tga" Size="14"/>
            </AssetGroup></AssetProject>)",
                                            folder_.string()));
        // Build finds the loader and GUI through these names in the shared environment; TearDown
        // removes both so that later tests start without them.
        env_->SetService("AssetLoader", &loader_);
        env_->SetService("GUI", &gui_);
    }
    void TearDown() override
    {
        env_->RemoveService("GUI");
        env_->RemoveService("AssetLoader");
        std::filesystem::remove_all(folder_);
    }

    Zubo::IEnvironment* env_ = Zubo::GetEnvironment();
    std::filesystem::path folder_;
    XAssetLoader loader_;
    Gui gui_;
    TextureRenderer renderer_;
};

// Returns the record stored under the "Section" key of a section asset, or null when the loader
// has no such asset.
const SectionRecord* SectionOf(XAssetLoader& loader, const char* name)
{
    XAsset* asset = loader.GetAssetData(AssetImageSection, name);
    return asset ? static_cast<const SectionRecord*>(asset->Get("Section")) : nullptr;
}

TEST_F(RendererAssetsTest, BuildsTexturesSectionsAndFontsThenNotifiesOnce)
{
    TestSupport::LogCapture log;
    Render::RendererAssets assets;
    // Build returns 5 here, and the notice must be sent only once; the missing image and the
    // section that depends on it yield no asset.
    EXPECT_EQ(assets.Build(renderer_, env_), 5u);
    EXPECT_EQ(gui_.messages, std::vector<std::string>{"AssetLoader.AssetsLoaded"});

    XAsset* image = loader_.GetAssetData(AssetImage, "tiles");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Get("TEXTURE"), renderer_.made[0].get());
    EXPECT_EQ(loader_.GetAssetData(AssetImage, "gone"), nullptr);
    EXPECT_TRUE(log.Contains("image gone"));

    const SectionRecord* inside = SectionOf(loader_, "Tile.1");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->texture, renderer_.made[0].get());
    EXPECT_EQ(inside->width, 16);
    // Tile.1 starts at x 8 of 40, so leftU is 0.2; its bottom edge is y 4 + 8 = 12 of 30, so
    // bottomV is 0.4.
    EXPECT_FLOAT_EQ(inside->leftU, 8.0f / 40);
    EXPECT_FLOAT_EQ(inside->bottomV, 12.0f / 30);
    // Cut to what remains of the texture, reported once.
    const SectionRecord* cut = SectionOf(loader_, "Tile.2");
    ASSERT_NE(cut, nullptr);
    // Tile.2 asks for 20 x 20 from (30, 20), but only 10 x 10 of the 40 x 30 image remains there,
    // so it is cut to that and its right edge lands on U 1.
    EXPECT_EQ(cut->width, 10);
    EXPECT_EQ(cut->height, 10);
    EXPECT_FLOAT_EQ(cut->rightU, 1.0f);
    EXPECT_TRUE(log.Contains("section Tile.2"));
    EXPECT_EQ(SectionOf(loader_, "Tile.3"), nullptr);

    // The asset must hold a FreeType AssetFont rather than the built-in font, because face.ttf is
    // a real font file.
    auto* font = static_cast<XFont*>(loader_.GetAssetData(Torvex::Asset::AssetFont, "GUI.Default")->Get("Font"));
    ASSERT_NE(font, nullptr);
    EXPECT_NE(dynamic_cast<AssetFont*>(font), nullptr);
    // A file that is no font: the built-in font, and one line saying so.
    EXPECT_EQ(loader_.GetAssetData(Torvex::Asset::AssetFont, "Broken")->Get("font"), &renderer_.builtIn);
    // Counting log lines that name Broken makes a single warning pass and a repeated one fail.
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find("Broken") != std::string::npos;
    EXPECT_EQ(lines, 1);

    // Release: every texture back, every slot empty, nothing left to report.
    assets.Release();
    // Release must hand back as many textures as Build created and clear the image, section and
    // font entries from the loader.
    EXPECT_EQ(renderer_.released.size(), renderer_.made.size());
    EXPECT_EQ(loader_.GetAssetData(AssetImage, "tiles"), nullptr);
    EXPECT_EQ(loader_.GetAssetData(AssetImageSection, "Tile.1"), nullptr);
    EXPECT_EQ(loader_.GetAssetData(Torvex::Asset::AssetFont, "GUI.Default"), nullptr);
    // Clearing the log first means only what loader_.Clear reports is checked; no "still
    // allocated" line means Release left nothing behind.
    log.Clear();
    loader_.Clear();
    EXPECT_FALSE(log.Contains("still allocated"));
}

TEST_F(RendererAssetsTest, WithoutAStoreNothingIsBuiltOrAnnounced)
{
    // With the AssetLoader service removed, Build must return 0, create no texture and send no
    // message.
    env_->RemoveService("AssetLoader");
    Render::RendererAssets assets;
    EXPECT_EQ(assets.Build(renderer_, env_), 0u);
    EXPECT_TRUE(gui_.messages.empty());
    EXPECT_TRUE(renderer_.made.empty());
}

TEST(AssetFont, MeasuresWhatItDrawsWithKerningOutlineAndLines)
{
    ASSERT_TRUE(std::filesystem::exists(kFont)) << kFont << " is missing: bash scripts/deps.sh test";
    AssetFont plain;
    // The second FontStyle value is the outline; an outline of 9 is stored as 3, as the
    // Style().outline check confirms.
    ASSERT_TRUE(plain.Load(kFont, FontStyle{20, 0, 0, 0}));
    AssetFont outlined;
    ASSERT_TRUE(outlined.Load(kFont, FontStyle{20, 9, 0, 0})); // kept to 3
    EXPECT_EQ(outlined.Style().outline, 3);

    EXPECT_EQ(plain.GetTextWidth(""), 0);
    EXPECT_EQ(plain.GetTextWidth(nullptr), 0);
    // The outline of 3 adds 6 to the measured width, twice the outline.
    EXPECT_EQ(outlined.GetTextWidth("Hello"), plain.GetTextWidth("Hello") + 6);
    // Height is the line count times LineHeight, and width is that of the widest line.
    EXPECT_EQ(plain.GetTextHeight("a\nb"), 2 * plain.LineHeight());
    EXPECT_EQ(plain.GetTextWidth("wide line\nx"), plain.GetTextWidth("wide line"));
    // UTF-8 Latin-1 letters have their own glyphs; others show as '?'.
    EXPECT_GT(plain.GetTextWidth("\xC3\xA9"), 0);
    EXPECT_EQ(plain.GetTextWidth("\xE2\x82\xAC"), plain.GetTextWidth("?"));
    // The font kerns "AV" tighter than its two letters apart.
    EXPECT_LT(plain.Kerning('A', 'V'), 0);
    // A pair measures the sum of its two letters plus the kerning between them, so a negative
    // kerning makes "AV" narrower.
    EXPECT_EQ(plain.GetTextWidth("AV"), plain.GetTextWidth("A") + plain.GetTextWidth("V") + plain.Kerning('A', 'V'));

    // Every drawn glyph lies inside the measured box, give or take the
    // few pixels a letter like 'J' reaches past its pen position.
    const char* text = "Quick\nJumps";
    const int width = outlined.GetTextWidth(text);
    const int height = outlined.GetTextHeight(text);
    // Layout calls back with each glyph's section and its top-left position; only x may stray up
    // to 3 pixels past either side of the measured box.
    outlined.Layout(text, [&](const SectionRecord& glyph, int x, int y) {
        EXPECT_GE(x, -3);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + glyph.width, width + 3);
        EXPECT_LE(y + glyph.height, height);
    });

    AssetFont missing;
    // A file that does not exist fails Load and leaves a non-empty Problem text.
    EXPECT_FALSE(missing.Load("/nonexistent/face.ttf", FontStyle{}));
    EXPECT_FALSE(missing.Problem().empty());
}

} // namespace
