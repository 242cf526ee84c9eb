// The loader: GUI-wide colours from the definitions' group, components built
// from definitions, and captions kept in step with the text table, the
// language and the settings they name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/Loader.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "services/LocalRegistry.h"
#include "services/SimpleTable.h"
#include "support/LogCapture.h"

namespace
{

using GUI::Component;
using GUI::GUIComponent;

// Both table languages and the settings are filled in before LoadDefinitions. Entry 1 in each
// language names FX.Volume, which makes a setting binding.
class LoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        table.AddLanguage(1, 0);
        table.SetCurrentLanguage(1);
        table.Set(0, "Start", 1);
        table.Set(1, "Sound [FX.Volume]", 1);
        table.AddLanguage(2, 1);
        table.Set(0, "Los", 2);
        table.Set(1, "Ton [FX.Volume]", 2);
        // The tests expect these exact values: 50 and 20 appear in the shown captions.
        settings.SetValue("FX.Volume", "50");
        settings.SetValue("Music.Volume", "20");
        // GroupColoursBecomeTheDefaults expects this colour at index 5.
        group.SetAttribute("Color.WINDOW", "FF102030");
        loader.LoadDefinitions(&group, &table, &settings);
        screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
    }

    // With fromTable, the TableCaption flag is set and the caption is read from the table by id.
    // Otherwise the given caption is used as a template.
    Component* Label(const std::string& caption, std::int32_t id = 0, bool fromTable = false)
    {
        auto c = std::make_unique<GUIComponent>();
        c->SetCaption(caption);
        c->SetID(id);
        if (fromTable) c->SetFlags(Component::TableCaption, Component::TableCaption);
        return screen->Add(std::move(c));
    }

    // Members are built in declaration order and destroyed in reverse. The loader, which takes
    // &displayer, is therefore destroyed before the displayer, the settings and the table.
    GUI::GUIComponentDisplayer displayer{nullptr};
    Zubo::Database::SimpleTable table;
    Zubo::LocalRegistry settings;
    Zubo::Strings::XMLElement group{"AssetGroup"};
    GUI::Loader loader{&displayer};
    GUI::GUIScreen* screen = nullptr;
};

TEST_F(LoaderTest, TemplatesTakeSettingValues)
{
    struct Case
    {
        const char* caption;
        const char* shown;
    };
    const Case cases[] = {
        {"Volume [FX.Volume]", "Volume 50"},
        {"[FX.Volume][Music.Volume]", "5020"},
        {"[FX.Volume] and [FX.Volume]", "50 and 50"},
        {"open [FX.Volume", "open [FX.Volume"},
        {"[Nowhere]!", "!"},
        {"[[FX.Volume]]", "]"}, // the name is "[FX.Volume", which no setting has
    };
    for (const Case& c : cases)
    {
        Component* label = Label(c.caption);
        loader.ApplyText(*label);
        EXPECT_EQ(label->Caption(), c.shown) << c.caption;
    }
}

TEST_F(LoaderTest, CaptionsFollowTheirSettingAndBindOnce)
{
    Component* label = Label("Volume [FX.Volume]");
    Component* other = Label("Music [Music.Volume]");
    loader.ApplyTexts(displayer);
    // A second pass must not add a second binding for the same component and setting.
    loader.ApplyTexts(displayer);
    EXPECT_EQ(loader.BindingCount("FX.Volume"), 1u) << "binding again is idempotent";
    // The caption changes as soon as the setting is written, with no further ApplyTexts call.
    settings.SetValue("FX.Volume", "70");
    EXPECT_EQ(label->Caption(), "Volume 70");
    EXPECT_EQ(other->Caption(), "Music 20");
    settings.SetValue("Music.Volume", "0");
    EXPECT_EQ(other->Caption(), "Music 0");
}

TEST_F(LoaderTest, LanguageSwitchRereadsEveryTableCaption)
{
    Component* start = Label("", 0, true);
    Component* sound = Label("", 1, true);
    auto* second = displayer.Add(std::make_unique<GUI::GUIScreen>());
    auto* elsewhere = second->Add(std::make_unique<GUIComponent>());
    // elsewhere sits on a second screen and has no id set; the test expects it to show entry 0.
    elsewhere->SetFlags(Component::TableCaption, Component::TableCaption);
    loader.ApplyTexts(displayer);
    EXPECT_EQ(start->Caption(), "Start");
    EXPECT_EQ(sound->Caption(), "Sound 50");
    // Writing GUI.Language switches the table language and rereads table captions on every screen
    // of the displayer.
    settings.SetValue("GUI.Language", "2");
    EXPECT_EQ(start->Caption(), "Los");
    EXPECT_EQ(sound->Caption(), "Ton 50");
    EXPECT_EQ(elsewhere->Caption(), "Los");
    settings.SetValue("FX.Volume", "9");
    // The binding made from the template survives the language switch and follows FX.Volume in the
    // new language's text.
    EXPECT_EQ(sound->Caption(), "Ton 9");
}

// However a bound component goes, a later write of its setting must not
// reach it; ASan reports any use of the freed component.
TEST_F(LoaderTest, BindingsGoWithTheComponentOnEveryPath)
{
    enum Way
    {
        Deleted,
        WithItsParent,
        RemovedAndDropped,
        ParentRemovedAndDropped
    };
    for (const Way way : {Deleted, WithItsParent, RemovedAndDropped, ParentRemovedAndDropped})
    {
        SCOPED_TRACE(way);
        // Each pass builds a fresh panel and label, so exactly one binding exists before the
        // removal path runs.
        auto* panel = screen->Add(std::make_unique<GUIComponent>());
        auto* label = panel->Add(std::make_unique<GUIComponent>());
        label->SetCaption("[FX.Volume]");
        loader.ApplyTexts(displayer);
        ASSERT_EQ(loader.BindingCount("FX.Volume"), 1u);
        switch (way)
        {
        case Deleted:
            panel->DeleteComponent(label);
            panel->FlushDeletions();
            break;
        case WithItsParent:
            screen->DeleteComponent(panel);
            screen->FlushDeletions();
            break;
        case RemovedAndDropped:
            // RemoveComponent hands back ownership, and reset destroys the component at once.
            panel->RemoveComponent(label).reset();
            break;
        case ParentRemovedAndDropped:
            screen->RemoveComponent(panel).reset();
            break;
        }
        EXPECT_EQ(loader.BindingCount("FX.Volume"), 0u);
        // These writes would reach the removed label if its binding had been left behind.
        settings.SetValue("FX.Volume", "1");
        settings.SetValue("GUI.Language", "1");
        // The screen is emptied so the next pass starts from a clean state.
        screen->DeleteAllComponents();
    }
}

TEST_F(LoaderTest, ComponentsOutliveTheLoaderSafely)
{
    Component* label = Label("[FX.Volume]");
    {
        GUI::Loader shortLived(&displayer);
        shortLived.LoadDefinitions(&group, &table, &settings);
        shortLived.ApplyText(*label);
    }
    // The binding was made by a loader that is already gone, so this write must not reach through
    // it.
    settings.SetValue("FX.Volume", "3");
    screen->DeleteAllComponents();
}

TEST_F(LoaderTest, GroupColoursBecomeTheDefaults)
{
    EXPECT_EQ(loader.Colours()[5], 0xFF102030u);
    EXPECT_EQ(displayer.GetColour(5), 0xFF102030u);
    // Colour 33 is expected to equal loader colour 14.
    EXPECT_EQ(displayer.GetColour(33), loader.Colours()[14]) << "the selection text";
    GUIComponent made;
    // A component made after LoadDefinitions starts with the group's colours.
    EXPECT_EQ(made.GetColour(5), 0xFF102030u);
}

TEST_F(LoaderTest, BuildsComponentsFromNestedDefinitions)
{
    Zubo::Strings::XMLDocument doc;
    ASSERT_TRUE(doc.Parse("<AssetGroup Type='GUIComponent'>"
                          "<Component Name='Screen.Test' Class='Screen' W='800' H='600' Image='BG'>"
                          "<Component Name='Panel' X='10' Y='20' W='100' H='50'>"
                          "<Component Name='Inner' Class='Screen' ID='7' W='5' H='5'/>"
                          "<Component Name='Odd' Class='NoSuchClass'/>"
                          "</Component>"
                          "</Component>"
                          "</AssetGroup>"));
    GUI::Loader defs(&displayer);
    // The table and settings may be null when only building from definitions.
    ASSERT_TRUE(defs.LoadDefinitions(doc.FindElement("AssetGroup"), nullptr, nullptr));
    TestSupport::LogCapture log;
    std::unique_ptr<GUIComponent> made = defs.Build("Screen.Test", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName(), "Screen");
    EXPECT_EQ(static_cast<GUI::GUIScreen*>(made.get())->GetImage(), "BG");
    ASSERT_EQ(made->ChildCount(), 1u);
    Component* panel = made->ChildAt(0);
    // A definition without a Class attribute is built as "GUI.Component".
    EXPECT_EQ(panel->GetClassName(), "GUI.Component");
    // Panel has two child definitions but only one built child: Odd, whose class is unknown, is
    // skipped, and its class name is logged.
    EXPECT_EQ(panel->ChildCount(), 1u);
    // FindComponent reaches Inner by its id through the nested panel.
    EXPECT_EQ(made->FindComponent(7)->Width(), 5);
    EXPECT_TRUE(log.Contains("NoSuchClass"));
    EXPECT_EQ(defs.Build("Missing", nullptr), nullptr);
}

} // namespace
