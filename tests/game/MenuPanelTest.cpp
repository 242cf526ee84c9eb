// The menu panel with the real application and its content: layout, keys,
// mouse, activation, adjustable entries and placeholders.
#include <gtest/gtest.h>

#include "AppRig.h"
#include "game/MenuPanel.h"
#include "platform/keys.h"
#include "services/LocalRegistry.h"
#include "support/NullRenderer.h"

namespace
{

using namespace AppTest;
using Pippet2::MenuEntry;
using Pippet2::MenuPanel;

class PanelTest : public ::testing::Test
{
protected:
    // Every panel test needs a started application; without one there are no assets and so no Game
    // font.
    void SetUp() override { ASSERT_TRUE(rig.Start()); }

    // The panel's next frame with these presses.
    void Step(MenuPanel& panel, std::initializer_list<int> presses = {})
    {
        for (int code : presses)
            rig.input.Press(code);
        // The input is updated before the panel so that presses made this frame reach the panel's
        // Update.
        rig.input.Update(0.0f);
        panel.Update(0.02f);
    }
    // A point inside the entry's line, at the screen's centre.
    void PointAt(const MenuPanel& panel, int index)
    {
        rig.input.mouseX = 400;
        // LineTop plus TextOffset is the top of the entry's text; five pixels lower keeps the
        // point inside the line.
        rig.input.mouseY = panel.LineTop(index) + panel.TextOffset() + 5;
    }

    AppRig rig;
    std::vector<std::pair<int, int>> actions; // (action, entry id)
};

MenuPanel FourEntries(Corvanta& app, std::vector<std::pair<int, int>>& actions)
{
    // The entry ids are 0, 1, 13 and 2. Each callback call appends the action and the entry id to
    // the given vector.
    MenuPanel panel(&app);
    for (int n : {0, 1, 13, 2})
        panel.AddEntry(n);
    panel.SetCallback([&actions](int action, MenuEntry& entry) { actions.emplace_back(action, entry.id); });
    return panel;
}

TEST_F(PanelTest, LayoutAndKeyboardWrap)
{
    MenuPanel panel = FourEntries(*rig.app, actions);
    panel.SetCallback([this](int action, MenuEntry& entry) { actions.emplace_back(action, entry.id); });
    // Lines are 40 pixels apart: LineTop(3) - LineTop(0) = 120 over three steps.
    EXPECT_EQ(panel.Height(), 190);
    EXPECT_EQ(panel.LineTop(0), panel.centreY - 70);
    EXPECT_EQ(panel.LineTop(3), panel.centreY + 50);
    EXPECT_EQ(panel.Entries()[0].text, "Start Game");

    // Up from the first entry wraps to the last and down from the last wraps to the first. The
    // joystick's down moves like the key.
    Step(panel, {Platform::kKeyUp});
    EXPECT_EQ(panel.selected, 3);
    Step(panel, {Platform::kKeyDown});
    EXPECT_EQ(panel.selected, 0);
    Step(panel, {Platform::kJoyDown});
    EXPECT_EQ(panel.selected, 1);

    // One activation until the owner clears the flag.
    Step(panel, {Platform::kKeyReturn});
    // The second Return adds no action, because further activations are ignored while activated
    // stays set.
    Step(panel, {Platform::kKeyReturn});
    EXPECT_TRUE(panel.activated);
    EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{MenuPanel::kActivate, 1}}));
    panel.activated = false;
    Step(panel, {Platform::kKeySpace}); // the fire key
    EXPECT_EQ(actions.size(), 2u);
}

TEST_F(PanelTest, TheMouseActivatesOnlyWithAPressAfterARelease)
{
    MenuPanel panel = FourEntries(*rig.app, actions);
    panel.SetCallback([this](int action, MenuEntry& entry) { actions.emplace_back(action, entry.id); });
    // Held down from before, moved over the entries: nothing.
    rig.input.mouseButtons = 1;
    for (int i = 0; i < 4; ++i)
    {
        PointAt(panel, i);
        Step(panel);
        EXPECT_EQ(panel.hovered, i);
    }
    EXPECT_FALSE(panel.activated);
    EXPECT_TRUE(actions.empty());
    // Released, pressed again over the second entry.
    rig.input.mouseButtons = 0;
    PointAt(panel, 1);
    // A frame with the button up is needed before the next press counts.
    Step(panel);
    rig.input.mouseButtons = 1;
    Step(panel);
    EXPECT_TRUE(panel.activated);
    EXPECT_EQ(panel.selected, 1);
    EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{MenuPanel::kActivate, 1}}));

    // The whole doubled label counts, not only its middle; beside it nothing.
    const int half = rig.app->GameTextWidth(panel.Entries()[0].text);
    const int y = panel.LineTop(0) + panel.TextOffset() + 5;
    EXPECT_EQ(panel.EntryAt(400 - half + 2, y), 0);
    EXPECT_EQ(panel.EntryAt(400 + half - 2, y), 0);
    EXPECT_EQ(panel.EntryAt(400 + half + 2, y), -1);
}

TEST_F(PanelTest, AdjustableEntriesStepLeftAndRight)
{
    MenuPanel panel(rig.app.get());
    panel.AddEntry(7);
    panel.AddEntry(8);
    panel.SetAdjustable(8);
    panel.fixedWidth = 700;
    panel.SetCallback([this](int action, MenuEntry& entry) { actions.emplace_back(action, entry.id); });
    // Left on a non-adjustable entry sends nothing. After moving down to entry 8, Left and Right
    // send kStepLeft and kStepRight.
    Step(panel, {Platform::kKeyLeft}); // entry 7 is not adjustable
    EXPECT_TRUE(actions.empty());
    Step(panel, {Platform::kKeyDown});
    Step(panel, {Platform::kKeyLeft});
    Step(panel, {Platform::kKeyRight});
    // The mouse: left of the centre steps down, right of it up.
    rig.input.mouseButtons = 0;
    PointAt(panel, 1);
    rig.input.mouseX = 200;
    Step(panel);
    rig.input.mouseButtons = 1;
    Step(panel);
    rig.input.mouseButtons = 0;
    rig.input.mouseX = 600;
    Step(panel);
    rig.input.mouseButtons = 1;
    Step(panel);
    EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{MenuPanel::kStepLeft, 8},
                                                         {MenuPanel::kStepRight, 8},
                                                         {MenuPanel::kStepLeft, 8},
                                                         {MenuPanel::kStepRight, 8}}));
    // Stepping an adjustable entry, by key or by mouse, never sets activated.
    EXPECT_FALSE(panel.activated);
}

TEST_F(PanelTest, WithoutEntriesNothingMovesOrActivates)
{
    MenuPanel panel(rig.app.get());
    panel.SetCallback([this](int action, MenuEntry& entry) { actions.emplace_back(action, entry.id); });
    rig.input.mouseButtons = 1;
    Step(panel, {Platform::kKeyDown, Platform::kKeyUp, Platform::kKeyReturn});
    EXPECT_EQ(panel.selected, 0);
    EXPECT_EQ(panel.hovered, -1);
    EXPECT_FALSE(panel.activated);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(panel.EntryAt(400, 300), -1);
}

TEST(MenuPanelText, PlaceholdersAreFilledFromTheSettings)
{
    Zubo::LocalRegistry settings;
    settings.SetValue("Music.Volume", "70");
    settings.SetValue("Loop", "[Loop]");
    settings.SetValue("Empty", "");
    // A key missing from the settings expands to nothing, and an inserted value is not scanned
    // again. A placeholder with no closing bracket stays literal, and an empty value before
    // another placeholder leaves only the second one's value.
    const struct
    {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"Volume [Music.Volume]", "Volume 70"},
        {"Volume [Missing]", "Volume "},
        {"[Music.Volume]/[Music.Volume]", "70/70"},
        {"a [Loop] b", "a [Loop] b"}, // a value is never expanded again
        {"[Empty][Music.Volume]", "70"},
        {"open [Music.Volume", "open [Music.Volume"},
        {"[]", ""},
        {"no placeholder", "no placeholder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuPanel::ExpandPlaceholders(c.text, settings), c.expanded) << c.text;
}

// Records where scaled text goes and with which font.
class TextRenderer final : public TestSupport::NullRenderer
{
public:
    void DrawTextScaled(XFont* font, int x, int, const char*, float, float, ArgbColour, int, int, int, int) override
    {
        // Keeps only the font pointer and x of each scaled text draw; the other arguments are
        // ignored.
        calls.emplace_back(font, x);
    }
    std::vector<std::pair<XFont*, int>> calls;
};

TEST(CorvantaText, WithoutTheGameFontTextsMeasureNothing)
{
    // Not started: no assets, so no "Game" font.
    AppRig rig;
    TextRenderer renderer;
    // Without the font the width is 0, so centring at 400 draws at 400 itself with a null font.
    EXPECT_EQ(rig.app->GameTextWidth("WELL DONE"), 0);
    rig.app->DrawTextCentered(renderer, 400, 100, "WELL DONE");
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0], std::make_pair(static_cast<Zubo::Gamebase::XFont*>(nullptr), 400));
    MenuPanel panel(rig.app.get());
    panel.AddEntry(0);
    // The entry's text measures 0, so only the padding on both sides remains.
    EXPECT_EQ(panel.Width(), 2 * MenuPanel::kPadding);
}

} // namespace
