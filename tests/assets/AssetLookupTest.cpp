// The lookups game code uses: sections (and their cache), fonts, sounds,
// animation positions and the tile animations.
#include <gtest/gtest.h>

#include "assets/AssetLookup.h"
#include "assets/AssetPasses.h"
#include "assets/XAssetLoader.h"
#include "assets/XAssetTileset.h"
#include "devices/AssetSlots.h"
#include "devices/XAsset.h"
#include "support/LogCapture.h"

namespace
{

using namespace Torvex::Asset;

// Answers the "Section" piece with its record, whose width is fixed at construction so tests can
// tell objects apart.
class SectionObject final : public XAsset
{
public:
    explicit SectionObject(int width) { record.width = width; }
    void* Get(const char* what) override { return AssetPieceIs(what, "Section") ? &record : nullptr; }
    SectionRecord record;
};

class LookupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Sections are numbered by name (Tile.1 is 0, Tile.2 is 1), and animations likewise (Idle
        // 0, Water 1).
        ASSERT_TRUE(loader_.LoadProjectText(R"(<AssetProject>
            <AssetGroup Type="ImageSection"><S Name="Tile.1"/><S Name="Tile.2"/></AssetGroup>
            <AssetGroup Type="Animation"><A Name="Idle"><Frame Section="Tile.1" Length="0"/></A>
              <A Name="Water"><Frame Section="Tile.1" Length="100"/><Frame Section="Tile.2" Length="100"/></A></AssetGroup>
            <AssetGroup Type="Tileset"><T Name="Tiles"><Tile Type="1" Animation="Water"/><Tile Type="2" Section="Tile.2"/></T></AssetGroup>
            <AssetGroup Type="Font"><F Name="Game"/></AssetGroup>
            <AssetGroup Type="Sound"><S Name="Pop"/></AssetGroup></AssetProject>)",
                                            ""));
        ASSERT_TRUE(passes_.LoadAssets(loader_, nullptr));
        // Only Tile.1 gets an object, as a renderer would store one. Tile.2 stays empty until a
        // test fills it.
        module_.Store(loader_, AssetImageSection, 0, std::make_unique<SectionObject>(10));
    }
    void TearDown() override
    {
        // The stored objects are given back before the passes unload, so unloading finds those
        // slots empty.
        module_.Release(&loader_);
        passes_.UnloadAssets();
    }

    XAssetLoader loader_;
    AssetPasses passes_;
    AssetSlots module_; // what a renderer would have stored
};

TEST_F(LookupTest, SectionsAreCopiesAndTheCacheFollowsTheStore)
{
    AssetLookup lookup(&passes_.Animations());
    EXPECT_EQ(lookup.Section("Tile.1").width, 10);

    // A renderer switch: new objects in the slots, the old ones gone.
    module_.Release(&loader_);
    module_.Store(loader_, AssetImageSection, 0, std::make_unique<SectionObject>(20));
    module_.Store(loader_, AssetImageSection, 1, std::make_unique<SectionObject>(30));
    EXPECT_EQ(lookup.Section("Tile.1").width, 20);
    EXPECT_EQ(lookup.Section("Tile.2").width, 30);

    // Missing names log on every call and give an empty section.
    TestSupport::LogCapture log;
    // A missing name is not remembered: each of the two calls logs again, giving exactly two
    // lines.
    for (int i = 0; i < 2; ++i)
    {
        const SectionRecord none = lookup.Section("Tile.99");
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.texture, nullptr);
    }
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("XFrameApp::Section Section (Tile.99) not found"));
}

TEST_F(LookupTest, MissingFontsSoundsAndAnimationsAreNullWithTheirMessages)
{
    AssetLookup lookup(&passes_.Animations());
    TestSupport::LogCapture log;
    // Font and Sound are defined in the project but have no object in their slots, so both are
    // null with a message.
    EXPECT_EQ(lookup.Font("Game"), nullptr); // defined, but no renderer made it
    EXPECT_TRUE(log.Contains("XFrameApp::Font Font Game not found"));
    EXPECT_EQ(lookup.Sound("Pop"), nullptr);
    EXPECT_TRUE(log.Contains("XFrameApp::Sound Sound Pop not found"));
    const AnimationPos none = lookup.AnimationPosOf("Run");
    // An unknown animation gives id 0.
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(log.Contains("CXFrameApp2d::AnimationPos Animation Run not found"));

    const AnimationPos water = lookup.AnimationPosOf("Water");
    EXPECT_EQ(water.id, 1);
    // Water's frame 0 is Tile.1, whose stored object has width 10. Id 7 names no animation and
    // gives an empty section.
    EXPECT_EQ(lookup.SectionOfAnimation(water).width, 10);
    EXPECT_EQ(lookup.SectionOfAnimation(AnimationPos{7, 0, 0}).width, 0);
}

TEST_F(LookupTest, WithoutTheStoreEveryLookupComesBackEmpty)
{
    AssetLookup lookup(&passes_.Animations());
    EXPECT_EQ(lookup.Section("Tile.1").width, 10);
    // With the service removed, Section quietly returns empty while the other lookups log why.
    // Registering the loader again restores the old answer.
    Zubo::GetEnvironment()->RemoveService(IAssetLoader::kServiceName);
    TestSupport::LogCapture log;
    EXPECT_EQ(lookup.Section("Tile.1").width, 0);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(lookup.Font("Game"), nullptr);
    EXPECT_TRUE(log.Contains("XFrameApp::Font No AssetLoader found"));
    EXPECT_EQ(lookup.Sound("Pop"), nullptr);
    EXPECT_TRUE(log.Contains("XFrameApp::Sound No AssetLoader found"));
    lookup.AnimationPosOf("Water");
    EXPECT_TRUE(log.Contains("CXFrameApp2d::AnimationPos Missing AssetLoader Service"));
    Zubo::GetEnvironment()->SetService(IAssetLoader::kServiceName, &loader_);
    EXPECT_EQ(lookup.Section("Tile.1").width, 10);
}

TEST_F(LookupTest, TileAnimationsStartAndAdvanceEveryFrame)
{
    AssetLookup lookup(&passes_.Animations());
    auto* tiles = dynamic_cast<XAssetTileset*>(loader_.GetAssetData(AssetTileset, "Tiles"));
    ASSERT_NE(tiles, nullptr);
    tiles->Tiles()[0].position = AnimationPos{0, 5, 5};
    // Setup puts each animated tile on its named animation at frame 0: Water is id 1, and frame 5
    // becomes 0.
    lookup.SetupTileAnimations();
    EXPECT_EQ(tiles->Tiles()[0].position.id, 1);
    EXPECT_EQ(tiles->Tiles()[0].position.frame, 0);
    // 150 ms over 100 ms frames: frame 0 is used up and 50 ms go into frame 1.
    lookup.AdvanceTileAnimations(150.0f);
    EXPECT_EQ(tiles->Tiles()[0].position.frame, 1);
    EXPECT_FLOAT_EQ(tiles->Tiles()[0].position.spent, 50.0f);
    EXPECT_EQ(tiles->Tiles()[1].position.frame, 0); // a section tile has no animation
}

} // namespace
