/*
 * Checks the built game content against the names and files the game asks for. The fixture loads
 * Corvanta.assetproject from the program folder and indexes asset names by their group's Type
 * attribute. The tests look up required names and follow references from animations, image
 * sections, GUI components and File attributes. They also open the text database to check the menu
 * strings in two languages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "services/Database.h"
#include "io/FileStream.h"

namespace
{

using Zubo::Strings::XMLDocument;
using Zubo::Strings::XMLElement;

// The built project's asset names per group type.
std::map<std::string, std::set<std::string>> Names(const XMLElement& project)
{
    // Groups are children of the project and assets are children of groups. Assets from several
    // groups of one type merge into one set.
    std::map<std::string, std::set<std::string>> names;
    for (const XMLElement* g = project.FirstChild(); g; g = g->NextSibling())
        for (const XMLElement* a = g->FirstChild(); a; a = a->NextSibling())
            names[g->GetAttribute("Type")].insert(a->GetAttribute("Name"));
    return names;
}

class BuiltContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(doc_.LoadFile(dir_ + "/Corvanta.assetproject"));
        project_ = doc_.FindElement("AssetProject");
        ASSERT_NE(project_, nullptr);
        names_ = Names(*project_);
    }
    std::string dir_ = CORVANTA_PROGRAM_DIR;
    XMLDocument doc_;
    XMLElement* project_ = nullptr;
    std::map<std::string, std::set<std::string>> names_;
};

// Every name the game looks up exists with the kind it is looked up as.
TEST_F(BuiltContent, EveryLookedUpNameExists)
{
    std::map<std::string, std::set<std::string>> wanted;
    // A Player animation name joins a pose to an optional weapon suffix, such as
    // "Player.Jump.FireGun"; the empty suffix gives "Player.Walk".
    for (const char* w : {"", "Gun", "Uzi"})
        for (const char* pose : {"Stand", "Walk", "Fire", "Jump", "Jump.Fire", "Fall"})
            wanted["Animation"].insert(std::string("Player.") + pose + w);
    for (const char* a : {"Player.Dead", "Aufzieh.Walk", "Note", "Bubble", "Pop", "Bird.Fly", "Bat.Fly",
                          "Flash.Bubble", "Pumpkin"})
        wanted["Animation"].insert(a);
    auto& s = wanted["ImageSection"];
    for (int i = 1; i <= 13; ++i)
        s.insert("Tile." + std::to_string(i));
    for (int i = 1; i <= 8; ++i)
        s.insert({"Diamond." + std::to_string(i), "Pumpkin.Mash." + std::to_string(i)});
    for (const char* n : {"BG.1", "BG.2", "Title.1", "Title.2", "Fruit.Melon", "Pudding", "Cake.1", "ExtraStart",
                          "FlashStart", "BubbleTarget", "Thing.1", "Thing.2", "Thing.3", "Flash", "Boss.Shot",
                          "Aufzieh.X", "Bird.X", "Bat.X", "Thing.X", "Pumpkin.X", "Item.Gun", "Item.Uzi",
                          "Item.Lamp.1", "Item.Lamp.2", "Item.Lamp.3"})
        s.insert(n);
    for (const char* b : {"TL", "T", "TR", "L", "R", "BL", "B", "BR", "Center"})
        s.insert(std::string("Menu.Border.") + b);
    wanted["Font"] = {"Game", "Font", "GUI.Default"};
    wanted["Sound"] = {"Player.Jump", "Player.Fire", "Spring.Jump", "Boss.Hit", "Boss.Laugh", "Pop", "HitWall",
                       "Flash.Pop", "Collect", "Button", "Bubble.Trap", "Diamond", "Player.Die", "Level.Won"};
    for (const auto& [kind, list] : wanted)
        for (const std::string& name : list)
            EXPECT_TRUE(names_[kind].count(name)) << kind << " " << name;
}

// Every section an animation, a GUI attribute or a file refers to exists.
TEST_F(BuiltContent, ReferencesResolve)
{
    for (const XMLElement* g = project_->FirstChild(); g; g = g->NextSibling())
    {
        const std::string type = g->GetAttribute("Type");
        for (const XMLElement* a = g->FirstChild(); a; a = a->NextSibling())
        {
            if (type == "Animation")
            {
                for (const XMLElement* f = a->FirstChild(); f; f = f->NextSibling())
                {
                    // Each child of an animation is a frame naming the image section it shows.
                    EXPECT_TRUE(names_["ImageSection"].count(f->GetAttribute("Section"))) << f->GetAttribute("Section");
                }
            }
            if (type == "ImageSection")
            {
                EXPECT_TRUE(names_["Image"].count(a->GetAttribute("Image"))) << a->GetAttribute("Name");
            }
            // Any asset with a File attribute, whatever its group, must exist relative to the
            // program folder.
            if (a->HasAttribute("File"))
            {
                EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + a->GetAttribute("File"))) << a->GetAttribute("File");
            }
        }
        // GUIComponent references are read from the group element itself, not from its assets.
        if (type == "GUIComponent")
        {
            EXPECT_TRUE(names_["Font"].count(g->GetAttribute("Font")));
            for (const char* edge : {"EdgeTopLeft", "EdgeTop", "EdgeTopRight", "EdgeLeft", "EdgeRight",
                                     "EdgeBottomLeft", "EdgeBottom", "EdgeBottomRight"})
                EXPECT_TRUE(names_["ImageSection"].count(g->GetAttribute(edge))) << edge;
        }
    }
    // The music the game opens as "sounds/%s.ogg".
    for (const char* track : {"ingame", "boss"})
        EXPECT_TRUE(std::filesystem::exists(dir_ + "/sounds/" + track + ".ogg")) << track;
}

// The menu texts exist in English and German, numbered as the menus use them.
TEST_F(BuiltContent, MenuTextsInBothLanguages)
{
    Zubo::Database::Database db;
    Zubo::IO::FileStream file((dir_ + "/data/texts.dat").c_str(), 1);
    ASSERT_TRUE(db.Load(file));
    Zubo::Database::Table* gui = db.GetTable("GUI");
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->HasLanguage(0));
    EXPECT_TRUE(gui->HasLanguage(1));
    // Get takes a row and a language; language 0 holds the English text and 1 the German.
    EXPECT_EQ(gui->Get(0, 0), "Start Game");
    EXPECT_EQ(gui->Get(0, 1), "Spiel starten");
    EXPECT_NE(gui->Get(7, 0).find("[FX.Volume]"), std::string::npos);
    EXPECT_NE(gui->Get(8, 1).find("[Music.Volume]"), std::string::npos);
    // Every row from 0 to 13 must be present.
    for (int i = 0; i <= 13; ++i)
        EXPECT_TRUE(gui->IsValid(i)) << i;
    ASSERT_NE(db.GetTable("Game"), nullptr);
}

} // namespace
