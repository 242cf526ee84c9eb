// The application object: start-up into the main menu, default keys with
// and without a controller, kept keys, volumes and the menu's music.
#include <gtest/gtest.h>

#include "AppRig.h"
#include "game/states/CGSMenu.h"
#include "gui/GUIComponent.h"
#include "platform/keys.h"

namespace
{

using namespace AppTest;
using Pippet2::kActionFire;
using Pippet2::kActionJump;
using Pippet2::kActionLeft;
using Pippet2::kActionRight;

std::vector<int> Keys(const Corvanta& app)
{
    auto& bindings = const_cast<Corvanta&>(app).Bindings();
    return {bindings.GetBinding(kActionLeft), bindings.GetBinding(kActionRight), bindings.GetBinding(kActionJump),
            bindings.GetBinding(kActionFire)};
}

TEST(Corvanta, StartsAtTheMainMenuWithItsMusic)
{
    AppRig rig;
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.Stack(), std::vector<std::string>{"GSMenu"});
    // Shown in its own screen of the content's GUI definitions.
    const GUI::GUIComponent* screen = rig.Top<Pippet2::CGSMenu>()->GetScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetEdge(), GUI::Component::EdgeNoBackground);
    EXPECT_EQ(rig.app->GetRenderer()->GetWidth(), 800);
    EXPECT_EQ(rig.app->GetRenderer()->GetHeight(), 600);
    // Without a settings file the volumes are the defaults, and the music
    // fades up to them.
    EXPECT_EQ(rig.app->GetValueInt("Music.Volume"), 80);
    EXPECT_EQ(rig.app->GetValueInt("FX.Volume"), 100);
    EXPECT_EQ(rig.music.opened, std::vector<std::string>{"sounds/ingame.ogg"});
    rig.Frames(100, 0.02f);
    EXPECT_EQ(rig.music.volumes.back(), 80);
    EXPECT_FALSE(rig.app->Music().FadingIn());
    rig.Frames(2);
    EXPECT_EQ(CompareWithGolden(rig.Picture(), "Menu"), 0);
    EXPECT_EQ(rig.Stop(), 0);
}

TEST(Corvanta, DefaultKeysWithAndWithoutAControllerAndKeptKeys)
{
    AppRig rig;
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(Keys(*rig.app), (std::vector<int>{Platform::kKeyLeft, Platform::kKeyRight, Platform::kKeyUp,
                                                Platform::kKeySpace}));
    rig.Stop();

    // A saved jump key means the player chose the keys: none are replaced.
    rig.Renew();
    rig.app->LoadSettingsFile();
    rig.input.joystick = true;
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(Keys(*rig.app), (std::vector<int>{Platform::kKeyLeft, Platform::kKeyRight, Platform::kKeyUp,
                                                Platform::kKeySpace}));
    rig.Stop();

    std::filesystem::remove(rig.folder / "torvex.cfg");
    rig.Renew();
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(Keys(*rig.app), (std::vector<int>{Platform::kJoyLeft, Platform::kJoyRight, Platform::kJoyButton0,
                                                Platform::kJoyButton0 + 1}));
}

} // namespace
