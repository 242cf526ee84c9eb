// Reading component definitions: numbers, colours and switches, the order
// attributes apply in, what SaveXML writes back, and skin sections.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "gui/Component.h"
#include "gui/Definitions.h"
#include "gui/GUIComponent.h"
#include "gui/GUIComponentDisplayer.h"
#include "io/XMLElement.h"

namespace
{

using GUI::Component;
namespace D = GUI::Definitions;

// Builds a "Component" element with the given attributes, set in the order listed. Callers pass
// .get() straight into ParseXML, and the temporary unique_ptr lives to the end of that full
// expression, so the pointer stays valid for the whole call.
std::unique_ptr<Zubo::Strings::XMLElement>
Element(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    auto e = std::make_unique<Zubo::Strings::XMLElement>("Component");
    for (const auto& [name, value] : attributes)
        e->SetAttribute(name, value);
    return e;
}

// Each row holds one input string and what each of the four parsers must return for it.
// ParseDecimal and ParseSize read 0x or # hex. ParsePlain reads decimal only but skips leading
// blanks and a plus. ParseColour reads bare hex. ParseSize turns any negative into 0.
TEST(Definitions, NumbersColoursAndSwitches)
{
    struct Case
    {
        const char* text;
        std::int64_t decimal;
        std::int64_t size;
        std::int64_t plain;
        std::uint32_t colour;
    };
    // Worked rows: for "12abc" the decimal readers stop at the first letter and give 12, while
    // ParseColour reads it all as 0x12ABC. For "99999999999", ParseDecimal keeps the low 32 bits,
    // ParseSize and ParsePlain saturate at INT32_MAX, and only ParsePlain saturates the negative
    // form to INT32_MIN.
    const Case cases[] = {
        {"", 0, 0, 0, 0u},
        {"42", 42, 42, 42, 0x42u},
        {"-7", -7, 0, -7, 0u},
        {"0x10", 16, 16, 0, 0x10u},
        {"#FF0000", 0xFF0000, 0xFF0000, 0, 0x00FF0000u}, // the alpha byte stays 0: transparent red
        {"FF808080", 0, 0, 0, 0xFF808080u},
        {"-0x10", 0, 0, 0, 0u},
        {"12abc", 12, 12, 12, 0x12ABCu},
        {"99999999999", static_cast<std::int32_t>(99999999999LL & 0xFFFFFFFF), INT32_MAX, INT32_MAX,
         0xFFFFFFFFu & 0x99999999999ULL},
        {"-99999999999", 0, 0, INT32_MIN, 0u},
        {"  +5", 0, 0, 5, 0u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(D::ParseSize(c.text), c.size);
        EXPECT_EQ(D::ParsePlain(c.text), c.plain);
        EXPECT_EQ(D::ParseColour(c.text), c.colour);
        // ParseDecimal is checked on every row except the negative overflow one.
        if (std::string(c.text) != "-99999999999")
        {
            EXPECT_EQ(D::ParseDecimal(c.text), c.decimal);
        }
    }
    // IsOff matches the whole word in any letter case: "no", "n" and "false" count, but "0", an
    // empty string, "nope" and a lone "f" do not.
    for (const char* off : {"no", "NO", "n", "False", "fAlSe"})
        EXPECT_TRUE(D::IsOff(off)) << off;
    for (const char* on : {"0", "", "yes", "nope", "f"})
        EXPECT_FALSE(D::IsOff(on)) << on;
}

// Each component gets TabStop and text alignment 15 before ParseXML, so the expectations show that
// parsing replaces both.
TEST(Definitions, AttributesApplyInTheirOrder)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        int width, height;
        std::int32_t flags;
        bool enabled, visible;
    };
    // When W is present the long names are ignored: Width 50 and Height 40 are dropped, and the
    // missing H leaves the height 0. Width and Height alone give 50 x 40. Negative sizes clamp to
    // 0, and Flags 4224 (0x1080) replaces the flags outright.
    const Case cases[] = {
        {"W wins over Width, H missing",
         {{"W", "30"}, {"Width", "50"}, {"Height", "40"}},
         30,
         0,
         0,
         true,
         true},
        {"Width and Height", {{"Width", "50"}, {"Height", "40"}}, 50, 40, 0, true, true},
        {"negative sizes", {{"W", "-5"}, {"H", "-1"}}, 0, 0, 0, true, true},
        {"Enabled no", {{"Enabled", "No"}}, 0, 0, Component::Disabled, false, true},
        {"Enabled 0 keeps it", {{"Enabled", "0"}}, 0, 0, 0, true, true},
        {"Visible n", {{"Visible", "n"}}, 0, 0, Component::Hidden, true, false},
        {"Flags replace the class's", {{"Flags", "4224"}}, 0, 0, 0x1080, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Component comp;
        comp.SetFlags(Component::TabStop, ~0);
        comp.SetTextAlignment(15);
        comp.ParseXML(Element(c.attributes).get(), nullptr);
        EXPECT_EQ(comp.Width(), c.width);
        EXPECT_EQ(comp.Height(), c.height);
        EXPECT_EQ(comp.GetFlags(), c.flags) << "a definition without Flags clears the tab stop";
        EXPECT_EQ(comp.GetTextAlignment(), 0);
        EXPECT_EQ(comp.IsEffectivelyEnabled(), c.enabled);
        EXPECT_EQ(comp.IsEffectivelyVisible(), c.visible);
    }
}

// ID 4294967297 is 2^32 + 1, and it saturates to INT32_MAX instead of wrapping to 1. Flags 68 is
// 0x44, and both of its bits are dropped.
TEST(Definitions, IdsSaturateAndDefinitionsCannotReviveOrFocus)
{
    Component comp;
    comp.ParseXML(Element({{"ID", "4294967297"},
                           {"Flags", "68"},
                           {"Edge", "2"},
                           {"W", "10"},
                           {"H", "10"},
                           {"Color.Window", "#FF0000"},
                           {"Caption", "Hi"}})
                      .get(),
                  nullptr);
    EXPECT_EQ(comp.GetID(), INT32_MAX);
    EXPECT_EQ(comp.GetFlags(), 0) << "dead (0x40) and focused (0x4) belong to the tree";
    // Color.Window fills colour slot 5 with the # value, alpha 0 included, and marks slot 5 as set
    // while slot 8 stays unset.
    EXPECT_EQ(comp.GetColour(5), 0x00FF0000u);
    EXPECT_TRUE(comp.IsColourSet(5));
    EXPECT_FALSE(comp.IsColourSet(8));
    EXPECT_EQ(comp.Caption(), "Hi");
    // At 10 x 10 with edge 2, the client area is inset one pixel on each side: 10 - 2 = 8.
    EXPECT_EQ(comp.ClientArea(), (GUI::Rect{1, 1, 8, 8})) << "the size follows the new edge";
}

// Round trip: parse, write with SaveXML into a fresh element, then parse that into a second
// component. Every basic attribute must come back, including the negative Y and the caption with
// '&'. The class name is written as Class.
TEST(Definitions, SaveWritesTheBasicAttributesBack)
{
    Component comp;
    comp.SetClassName("Label");
    comp.ParseXML(Element({{"X", "3"},
                           {"Y", "-4"},
                           {"W", "30"},
                           {"H", "20"},
                           {"ID", "9"},
                           {"HottipID", "5"},
                           {"Caption", "A & B"},
                           {"Edge", "4"},
                           {"Style", "2"},
                           {"Flags", "128"},
                           {"TextAlignment", "13"}})
                      .get(),
                  nullptr);
    Zubo::Strings::XMLElement saved("Saved");
    comp.SaveXML(saved);
    Component again;
    // The saved element is named "Saved", not "Component", and ParseXML still reads it.
    again.ParseXML(&saved, nullptr);
    EXPECT_EQ(saved.GetAttribute("Class"), "Label");
    EXPECT_EQ(again.X(), 3);
    EXPECT_EQ(again.Y(), -4);
    EXPECT_EQ(again.Width(), 30);
    EXPECT_EQ(again.Height(), 20);
    EXPECT_EQ(again.GetID(), 9);
    EXPECT_EQ(again.GetHottipID(), 5);
    EXPECT_EQ(again.Caption(), "A & B");
    EXPECT_EQ(again.GetEdge(), 4);
    EXPECT_EQ(again.GetStyle(), 2);
    EXPECT_EQ(again.GetFlags(), 128);
    EXPECT_EQ(again.GetTextAlignment(), 13);
}

// SetSkinSection passes the section to the children present at that moment. early gets width 3,
// while late, added afterwards, keeps width 0.
TEST(Definitions, SkinSectionsReachTheChildrenThereAreNow)
{
    GUI::GUIComponentDisplayer displayer(nullptr);
    GUI::GUIComponent panel;
    auto* early = panel.Add(std::make_unique<GUI::GUIComponent>());
    GUI::Section edge;
    edge.width = 3;
    edge.height = 4;
    panel.SetSkinSection(D::EdgeTopLeft, edge);
    auto* late = panel.Add(std::make_unique<GUI::GUIComponent>());
    EXPECT_EQ(early->GetSkinSection(D::EdgeTopLeft).width, 3);
    EXPECT_EQ(late->GetSkinSection(D::EdgeTopLeft).width, 0);
}

// Client areas on 40 x 30: raised without sections insets 2 pixels per side (36 x 26). With a 3 x
// 4 top-left and a 5 x 6 bottom-right section, the origin is (3, 4) and the size is 40 - 3 - 5 =
// 32 by 30 - 4 - 6 = 20.
TEST(Definitions, SkinnedEdgesSetTheClientArea)
{
    GUI::GUIComponentDisplayer displayer(nullptr);
    GUI::GUIComponent c;
    GUI::Section tl, br, sunkenTl, sunkenBr;
    tl.width = 3, tl.height = 4, br.width = 5, br.height = 6;
    sunkenTl.width = 1, sunkenTl.height = 1, sunkenBr.width = 2, sunkenBr.height = 2;
    c.SetSize(40, 30);
    EXPECT_EQ(c.ClientArea(), (GUI::Rect{0, 0, 40, 30}));
    c.SetEdge(Component::EdgeRaised, ~0);
    EXPECT_EQ(c.ClientArea(), (GUI::Rect{2, 2, 36, 26})) << "unskinned raised: 2 pixels";
    c.SetSkinSection(D::EdgeTopLeft, tl);
    c.SetSkinSection(D::EdgeBottomRight, br);
    EXPECT_EQ(c.ClientArea(), (GUI::Rect{3, 4, 32, 20}));
    // The sunken sections are set before the edge changes. Once the edge is sunken they replace
    // the raised ones: origin (1, 1), size 40 - 1 - 2 = 37 by 30 - 1 - 2 = 27.
    c.SetSkinSection(D::SunkenTopLeft, sunkenTl);
    c.SetSkinSection(D::SunkenBottomRight, sunkenBr);
    c.SetEdge(Component::EdgeSunken, ~0);
    EXPECT_EQ(c.ClientArea(), (GUI::Rect{1, 1, 37, 27}));
    // SetClientSize adds the sunken edges back: 10 + 1 + 2 = 13.
    c.SetClientSize(10, 10);
    EXPECT_EQ(c.Width(), 13) << "a client size comes back unchanged";
    EXPECT_EQ(c.ClientArea().width, 10);
}

} // namespace
