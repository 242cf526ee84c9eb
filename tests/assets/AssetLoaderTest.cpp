// The asset store: reading projects, numbering, merging, the lookups of
// every operation, and who deletes which object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assets/AssetPasses.h"
#include "assets/XAssetAnimation.h"
#include "assets/XAssetImage.h"
#include "assets/XAssetLoader.h"
#include "devices/AssetSlots.h"
#include "devices/XAsset.h"
#include "io/XMLElement.h"
#include "support/LogCapture.h"

namespace
{

using namespace Torvex::Asset;

// Wraps group elements in the AssetProject element the loader looks for.
std::string Project(const std::string& groups) { return "<AssetProject>" + groups + "</AssetProject>"; }

// The names of a kind in index order.
std::vector<std::string> Names(const XAssetLoader& loader, int kind)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < loader.GetAssetCount(kind); ++i)
        names.emplace_back(loader.GetAssetName(kind, i));
    return names;
}

// The smallest XAsset, answering null for every piece. Tests store it and compare addresses.
struct Marker final : XAsset
{
    void* Get(const char*) override { return nullptr; }
};

TEST(XAssetLoader, ProjectsGiveTheAssetsTheGameLooksUp)
{
    struct Case
    {
        const char* what;
        std::string text;
        int kind;
        std::vector<std::string> names;
    };
    // Names are sorted when numbered: b, a, c become a, b, c, and merging z then m gives m, z.
    // Only AssetGroup children count, and an AssetProject nested deeper still serves as the
    // project.
    const Case cases[] = {
        {"indexes follow the names, not the file",
         Project(R"(<AssetGroup Type="Image"><I Name="b"/><I Name="a"/><I Name="c"/></AssetGroup>)"), AssetImage,
         {"a", "b", "c"}},
        {"the Type text is case-sensitive",
         Project(R"(<AssetGroup Type="image"><I Name="a"/></AssetGroup>)"), AssetImage, {}},
        {"two groups of one kind merge",
         Project(R"(<AssetGroup Type="Font" First="1"><F Name="z"/></AssetGroup>)"
                 R"(<AssetGroup Type="Font" First="2"><F Name="m"/></AssetGroup>)"),
         AssetFont, {"m", "z"}},
        {"other children of the project are ignored",
         Project(R"(<Group Type="Sound"><S Name="x"/></Group><AssetGroup Type="Sound"><S Name="y"/></AssetGroup>)"),
         AssetSound, {"y"}},
        {"the first AssetProject anywhere is used",
         R"(<Top><Inner><AssetProject><AssetGroup Type="Layered Map"><M Name="m1"/></AssetGroup></AssetProject></Inner></Top>)",
         AssetLayeredMap, {"m1"}},
    };
    for (const Case& c : cases)
    {
        XAssetLoader loader;
        ASSERT_TRUE(loader.LoadProjectText(c.text, "")) << c.what;
        EXPECT_EQ(Names(loader, c.kind), c.names) << c.what;
    }
}

TEST(XAssetLoader, GroupElementIsTheFirstGroupAndChildlessGroupsAreDropped)
{
    XAssetLoader loader;
    // The first group has no children and is dropped. The group definition is then the first group
    // that had assets ("GUI.Default"), while assets from the later group are still counted, giving
    // 2.
    ASSERT_TRUE(loader.LoadProjectText(Project(R"(<AssetGroup Type="GUIComponent" Font="Empty"/>)"
                                               R"(<AssetGroup Type="GUIComponent" Font="GUI.Default"><B Name="ok"/></AssetGroup>)"
                                               R"(<AssetGroup Type="GUIComponent" Font="Later"><B Name="ok2"/></AssetGroup>)"),
                                       ""));
    const Zubo::Strings::XMLElement* group = loader.GetAssetDefinition(AssetGUIComponent, IAssetLoader::kGroupIndex);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetAttribute("Font"), "GUI.Default");
    EXPECT_EQ(loader.GetAssetCount(AssetGUIComponent), 2u);
    // A kind with no groups has no group definition.
    EXPECT_EQ(loader.GetAssetDefinition(AssetImage, IAssetLoader::kGroupIndex), nullptr);
}

TEST(XAssetLoader, LookupsOfUnknownKindsNamesAndIndexesGiveNothing)
{
    XAssetLoader loader;
    ASSERT_TRUE(loader.LoadProjectText(
        Project(R"(<AssetGroup Type="ImageSection"><S Name="s" Image="pic" X="4"/></AssetGroup>)"), ""));
    EXPECT_EQ(loader.GetAssetCount(AssetImage), 0u);
    // A kind number beyond the known kinds counts 0 instead of failing.
    EXPECT_EQ(loader.GetAssetCount(99), 0u);
    // With one section, index 1 is out of range. "s" exists only as a section, so asking for it as
    // an image gives null.
    EXPECT_EQ(loader.GetAssetData(AssetImageSection, 1u), nullptr);
    EXPECT_EQ(loader.GetAssetData(AssetImageSection, "nope"), nullptr);
    EXPECT_EQ(loader.GetAssetData(AssetImage, "s"), nullptr);
    EXPECT_EQ(loader.GetAssetDefinition(AssetImageSection, 1), nullptr);
    EXPECT_EQ(loader.FindAsset(AssetImageSection, "nope"), -1);
    // A missing attribute, or an index out of range, gives an empty C string rather than null.
    EXPECT_STREQ(loader.GetAssetAttribute(AssetImageSection, 0, "Missing"), "");
    EXPECT_STREQ(loader.GetAssetAttribute(AssetImageSection, 5, "X"), "");
    EXPECT_STREQ(loader.GetAssetAttribute(AssetImageSection, 0, "X"), "4");
    EXPECT_EQ(loader.GetAssetAttributeString(AssetImageSection, 0, "Image"), "pic");

    Marker marker;
    // A slot index past the count is ignored instead of growing the store.
    loader.SetAssetData(AssetImageSection, 3, &marker); // out of range: ignored
    loader.SetAssetData(AssetImageSection, 0, &marker);
    EXPECT_EQ(loader.GetAssetData(AssetImageSection, "s"), &marker);
    // The slot is cleared before the stack Marker goes away, so the loader keeps no pointer to a
    // destroyed object.
    loader.SetAssetData(AssetImageSection, 0, nullptr);
}

TEST(XAssetLoader, BadProjectsFailAndLeaveTheStoreAsItWas)
{
    XAssetLoader loader;
    ASSERT_TRUE(loader.LoadProjectText(Project(R"(<AssetGroup Type="Image"><I Name="kept"/></AssetGroup>)"), ""));
    TestSupport::LogCapture log;
    // An unclosed document and a document without AssetProject both fail, as does a file that is
    // not there. The names loaded before are all still present.
    EXPECT_FALSE(loader.LoadProjectText("<AssetProject><AssetGroup Type=\"Image\"><I Name=\"x\"/>", ""));
    EXPECT_FALSE(loader.LoadProjectText("<Other><AssetGroup Type=\"Image\"><I Name=\"x\"/></AssetGroup></Other>", ""));
    EXPECT_FALSE(loader.LoadProject("/nonexistent/Corvanta.assetproject"));
    EXPECT_EQ(Names(loader, AssetImage), std::vector<std::string>{"kept"});
}

TEST(XAssetLoader, ADuplicateNameReplacesTheDefinitionAndReportsIt)
{
    XAssetLoader loader;
    ASSERT_TRUE(loader.LoadProjectText(Project(R"(<AssetGroup Type="Animation"><A Name="walk" V="1"/></AssetGroup>)"), ""));
    const void* old = loader.GetAssetDefinition(AssetAnimation, 0);
    char address[32];
    // The old definition's address is printed with %p so it can be matched inside the log line
    // that reports the replacement.
    std::snprintf(address, sizeof address, "%p", old);

    TestSupport::LogCapture log;
    ASSERT_TRUE(loader.LoadProjectText(Project(R"(<AssetGroup Type="Animation"><A Name="walk" V="2"/></AssetGroup>)"), ""));
    EXPECT_TRUE(log.Contains(std::string("Asset Info was already allocated! (") + address + ", type 3) for walk"));
    // The second definition replaces the first under the same name, so V reads 2 and the count
    // stays 1.
    EXPECT_EQ(loader.GetAssetAttributeString(AssetAnimation, 0, "V"), "2");
    EXPECT_EQ(loader.GetAssetCount(AssetAnimation), 1u);
}

TEST(XAssetLoader, ReloadingOverAStoredObjectLeavesItToItsOwner)
{
    XAssetLoader loader;
    const std::string text = Project(R"(<AssetGroup Type="Sound"><S Name="jump"/><S Name="land"/></AssetGroup>)");
    ASSERT_TRUE(loader.LoadProjectText(text, ""));
    AssetSlots owner;
    XAsset* stored = owner.Store(loader, AssetSound, 0, std::make_unique<Marker>());
    ASSERT_EQ(loader.GetAssetData(AssetSound, "jump"), stored);

    TestSupport::LogCapture log;
    // Reloading over a filled slot logs its name and forgets the object, but the owner still holds
    // it.
    ASSERT_TRUE(loader.LoadProjectText(text, ""));
    EXPECT_TRUE(log.Contains("Asset jump is still allocated!"));
    EXPECT_EQ(loader.GetAssetData(AssetSound, "jump"), nullptr);
    EXPECT_TRUE(owner.Owns(stored));

    // The owner still deletes it; a slot that holds something else now is
    // left alone.
    Marker other;
    loader.SetAssetData(AssetSound, 0, &other);
    // Release deletes what the owner stored and leaves alone a slot that now holds another object.
    owner.Release(&loader);
    EXPECT_EQ(owner.Count(), 0u);
    EXPECT_EQ(loader.GetAssetData(AssetSound, "jump"), &other);
    // Cleared so the loader does not keep the stack Marker's address after the test.
    loader.SetAssetData(AssetSound, 0, nullptr);
}

TEST(XAssetLoader, ClearReportsOnlyObjectsNobodyGaveBack)
{
    XAssetLoader loader;
    ASSERT_TRUE(loader.LoadProjectText(
        Project(R"(<AssetGroup Type="Font"><F Name="given-back"/><F Name="leaked"/></AssetGroup>)"), ""));
    AssetSlots owner;
    owner.Store(loader, AssetFont, 0, std::make_unique<Marker>());
    Marker leaked;
    // This object was set directly, not through the owner, so Release leaves it in its slot.
    loader.SetAssetData(AssetFont, 1, &leaked);
    owner.Release(&loader);

    TestSupport::LogCapture log;
    // Clear logs by name only slots still holding an object, then empties every kind.
    loader.Clear();
    EXPECT_FALSE(log.Contains("given-back"));
    EXPECT_TRUE(log.Contains("Asset leaked is still allocated!"));
    for (int kind = 0; kind < AssetKindCount; ++kind)
        EXPECT_EQ(loader.GetAssetCount(kind), 0u);
}

TEST(AssetPasses, UnloadDeletesEverythingTheEngineBuiltAndEmptiesTheStore)
{
    XAssetLoader loader;
    // One definition of each built kind. The image names a file that cannot be read.
    ASSERT_TRUE(loader.LoadProjectText(Project(R"(
        <AssetGroup Type="Animation"><A Name="walk"><Frame Section="w1" Length="100"/></A><A Name="idle"/></AssetGroup>
        <AssetGroup Type="Spline"><Spline Name="path"><Point X="1" Y="2"/></Spline></AssetGroup>
        <AssetGroup Type="Tileset"><T Name="tiles"><Tile Type="1" Section="t1"/></T></AssetGroup>
        <AssetGroup Type="ParameterTable"><P Name="params"><V Name="a" Value="1"/></P></AssetGroup>
        <AssetGroup Type="ValueTable"><V Name="values"><S>x</S></V></AssetGroup>
        <AssetGroup Type="Script"><S Name="intro" File="intro.lua"/></AssetGroup>
        <AssetGroup Type="Layered Map"><M Name="map" DataFile="map.dat"/></AssetGroup>
        <AssetGroup Type="Image"><I Name="missing" AsImage="1" File="no-such-file.png"/></AssetGroup>)"),
                                       ""));
    AssetPasses passes;
    // Loading also registers the loader as the environment's asset service.
    ASSERT_TRUE(passes.LoadAssets(loader, nullptr));
    EXPECT_EQ(IAssetLoader::Find(Zubo::GetEnvironment()), &loader);
    // Animation IDs are the places in the framework's table, in index order.
    auto* idle = dynamic_cast<XAssetAnimation*>(loader.GetAssetData(AssetAnimation, "idle"));
    auto* walk = dynamic_cast<XAssetAnimation*>(loader.GetAssetData(AssetAnimation, "walk"));
    ASSERT_TRUE(idle && walk);
    EXPECT_EQ(idle->ID(), 0);
    EXPECT_EQ(walk->ID(), 1);
    // The "animationid" piece carries the id in the pointer value itself.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(walk->Get("animationid")), 1);
    // An image whose file does not load stays an empty object.
    auto* image = dynamic_cast<XAssetImage*>(loader.GetAssetData(AssetImage, "missing"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasPixels());
    // Nine objects: two animations plus one each of spline, tileset, parameter table, value table,
    // script, map and image.
    EXPECT_EQ(passes.BuiltCount(), 9u);

    TestSupport::LogCapture log;
    // Unloading deletes every built object before the store is emptied, so nothing is reported as
    // still allocated, and the service is removed.
    passes.UnloadAssets();
    // The first log line, if any, is shown to explain a failure.
    EXPECT_FALSE(log.Contains("still allocated")) << (log.Lines().empty() ? "" : log.Lines().front());
    EXPECT_EQ(IAssetLoader::Find(Zubo::GetEnvironment()), nullptr);
    for (int kind = 0; kind < AssetKindCount; ++kind)
        EXPECT_EQ(loader.GetAssetCount(kind), 0u);
}

} // namespace
