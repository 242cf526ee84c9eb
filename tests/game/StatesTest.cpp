// The game's states through the real frame, headless, with scripted keys:
// menu, play, options, credits and the end screen, the key bindings and the
// language.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppRig.h"
#include "game/Level.h"
#include "game/PlayRun.h"
#include "game/Unit.h"
#include "game/states/CGSCredits.h"
#include "game/states/CGSGame.h"
#include "game/states/CGSMenu.h"
#include "game/states/CGSOptions.h"
#include "platform/keys.h"

namespace
{

using namespace AppTest;
using Pippet2::CGSGame;
using Pippet2::CGSMenu;
using Pippet2::CGSOptions;
using Stack = std::vector<std::string>;

constexpr int kKeyD = 32;
constexpr int kKeyE = 18;
constexpr int kKeyP = 25;
constexpr int kKeyA = 30;

// The player on the floor at the left, a walker coming for it from the right.
std::string DeadlyLevel() { return RoomLevel("0 100 520 0 0\n1 300 520 0 0\n"); }

// Moves the panel's selection to the entry with that id and activates it.
template <class State> void Choose(AppRig& rig, int id)
{
    State* state = rig.Top<State>();
    ASSERT_NE(state, nullptr);
    for (int i = 0; i < 20 && state->Panel().Entries()[static_cast<std::size_t>(state->Panel().selected)].id != id;
         ++i)
        rig.Frame({Platform::kKeyDown});
    ASSERT_EQ(state->Panel().Entries()[static_cast<std::size_t>(state->Panel().selected)].id, id);
    rig.Frame({Platform::kKeyReturn});
}

std::vector<int> EntryIds(const Pippet2::MenuPanel& panel)
{
    std::vector<int> ids;
    for (const auto& entry : panel.Entries())
        ids.push_back(entry.id);
    return ids;
}

TEST(States, MenuGameOptionsBackAndGameOverBackToTheMenu)
{
    AppRig rig;
    rig.WriteLevel(1, DeadlyLevel());
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.music.opened, std::vector<std::string>{"sounds/ingame.ogg"});

    Choose<CGSMenu>(rig, CGSMenu::kStart);
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    CGSGame* game = rig.Top<CGSGame>();
    ASSERT_NE(game->Run(), nullptr);
    EXPECT_EQ(game->Run()->Lives(), 3);
    rig.Frames(5);

    // Escape: the options over the run, which stands still meanwhile.
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), (Stack{"GSGame", "GSOptions"}));
    EXPECT_EQ(EntryIds(rig.Top<CGSOptions>()->Panel()), (std::vector<int>{3, 4, 5, 6, 7, 8, 14, 9, 10}));
    const float accumulated = game->Run()->GetLevel().StepAccumulator();
    const float delay = game->Run()->GetLevel().StartDelay();
    rig.Frames(10, 0.013f);
    EXPECT_EQ(game->Run()->GetLevel().StepAccumulator(), accumulated);
    EXPECT_EQ(game->Run()->GetLevel().StartDelay(), delay);
    // Escape again while the options are on top does not reach the game.
    Choose<CGSOptions>(rig, CGSOptions::kBackToGame);
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    EXPECT_EQ(rig.Top<CGSGame>(), game);

    // The walker takes the three lives; the third death is the end.
    std::vector<int> lives{game->Run()->Lives()};
    for (int i = 0; i < 400 && rig.Stack() == Stack{"GSGame"}; ++i)
    {
        rig.Frame({}, 0.1f);
        if (rig.Stack() == Stack{"GSGame"} && game->Run()->Lives() != lives.back())
            lives.push_back(game->Run()->Lives());
    }
    EXPECT_EQ(lives, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(rig.Stack(), Stack{"GSMenu"});
    EXPECT_EQ(rig.Stop(), 0);
}

TEST(States, QuitToTheMainMenuFromARunIsOneRequest)
{
    AppRig rig;
    rig.WriteLevel(1, DeadlyLevel());
    ASSERT_TRUE(rig.Start());
    rig.Frame({kKeyP});
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    // A copy of the running game has the level's map but none of its units.
    const std::unique_ptr<Zubo::Gamebase::ICloneAble> copy = rig.Top<CGSGame>()->Clone();
    auto* cloned = dynamic_cast<CGSGame*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned->Run(), nullptr);
    EXPECT_TRUE(cloned->Run()->GetLevel().Units().empty());
    EXPECT_FALSE(rig.Top<CGSGame>()->Run()->GetLevel().Units().empty());
    EXPECT_EQ(cloned->GetClassName(), "GSGame");

    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), (Stack{"GSGame", "GSOptions"}));
    Choose<CGSOptions>(rig, CGSOptions::kQuitToMenu);
    rig.Frame();
    EXPECT_EQ(rig.Stack(), Stack{"GSMenu"});
}

TEST(States, CreditsAndTheEndScreenLeadBackToTheMenu)
{
    AppRig rig;
    rig.WriteLevel(1, DeadlyLevel());
    ASSERT_TRUE(rig.Start());
    Choose<CGSMenu>(rig, CGSMenu::kCredits);
    ASSERT_EQ(rig.Stack(), Stack{"GSCredits"});
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});

    // Shift+D skips level 1; there is no level 2, so the run is complete.
    rig.Frame({kKeyP});
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    rig.input.shift = true;
    rig.Frame({kKeyD});
    rig.input.shift = false;
    ASSERT_EQ(rig.Stack(), Stack{"GSDone"});
    rig.Frame({Platform::kKeyReturn});
    EXPECT_EQ(rig.Stack(), Stack{"GSMenu"});
}

TEST(States, MenuKeys)
{
    AppRig rig;
    rig.WriteLevel(1, DeadlyLevel());
    ASSERT_TRUE(rig.Start());
    // E opens the level editor; Escape there (nothing changed) comes back.
    rig.Frame({kKeyE});
    ASSERT_EQ(rig.Stack(), Stack{"GSEdit"});
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    // The options from the menu offer only the way back; Escape closes them.
    Choose<CGSMenu>(rig, CGSMenu::kOptions);
    ASSERT_EQ(rig.Stack(), (Stack{"GSMenu", "GSOptions"}));
    EXPECT_EQ(EntryIds(rig.Top<CGSOptions>()->Panel()), (std::vector<int>{3, 4, 5, 6, 7, 8, 14, 11}));
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    // P starts a game whatever is selected.
    rig.Frame({Platform::kKeyDown});
    rig.Frame({kKeyP});
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    rig.Frame({Platform::kKeyEscape});
    Choose<CGSOptions>(rig, CGSOptions::kQuitToMenu);
    rig.Frame();
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    // Escape in the main menu ends the program.
    rig.Frame({Platform::kKeyEscape});
    EXPECT_TRUE(rig.app->IsQuitting());
}

TEST(States, AControllerPlaysTheMenus)
{
    constexpr int kPadA = Platform::kJoyButton0;
    constexpr int kPadBack = Platform::kJoyButton0 + 4;
    constexpr int kPadStart = Platform::kJoyButton0 + 6;
    AppRig rig;
    rig.input.joystick = true;
    rig.WriteLevel(1, DeadlyLevel());
    ASSERT_TRUE(rig.Start());
    rig.Frame({Platform::kJoyDown});
    rig.Frame({Platform::kJoyUp});
    rig.Frame({kPadA}); // the jump button confirms instead of moving up
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    rig.Frame({kPadStart});
    ASSERT_EQ(rig.Stack(), (Stack{"GSGame", "GSOptions"}));
    rig.Frame({kPadBack});
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    rig.Frame({kPadStart});
    ASSERT_EQ(rig.Stack(), (Stack{"GSGame", "GSOptions"}));
    Choose<CGSOptions>(rig, CGSOptions::kQuitToMenu);
    rig.Frame();
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    // Down to the credits, in and out again.
    rig.Frame({Platform::kJoyDown});
    rig.Frame({Platform::kJoyDown});
    rig.Frame({kPadA});
    ASSERT_EQ(rig.Stack(), Stack{"GSCredits"});
    rig.Frame({kPadBack});
    EXPECT_EQ(rig.Stack(), Stack{"GSMenu"});
}

TEST(States, AChangedKeyIsSavedAndUsedAfterARestart)
{
    AppRig rig;
    rig.WriteLevel(1, DeadlyLevel());
    ASSERT_TRUE(rig.Start());
    ASSERT_EQ(rig.app->Bindings().GetBinding(Pippet2::kActionLeft), Platform::kKeyLeft);

    Choose<CGSMenu>(rig, CGSMenu::kOptions);
    Choose<CGSOptions>(rig, CGSOptions::kKeyLeft);
    CGSOptions* options = rig.Top<CGSOptions>();
    ASSERT_TRUE(options->Capturing());
    // While capturing no entry reacts: the key pressed becomes the binding.
    rig.Frame({Platform::kKeyDown});
    EXPECT_FALSE(options->Capturing());
    EXPECT_EQ(options->Panel().selected, 0);
    EXPECT_EQ(rig.app->Bindings().GetBinding(Pippet2::kActionLeft), Platform::kKeyDown);
    // Escape gives up instead of becoming a key, and does not close the screen.
    rig.Frame({Platform::kKeyReturn});
    ASSERT_TRUE(options->Capturing());
    rig.Frame({Platform::kKeyEscape});
    EXPECT_FALSE(options->Capturing());
    EXPECT_EQ(rig.Stack(), (Stack{"GSMenu", "GSOptions"}));
    EXPECT_EQ(rig.app->Bindings().GetBinding(Pippet2::kActionLeft), Platform::kKeyDown);
    EXPECT_EQ(options->Panel().Entries()[0].text, "Left: KEY208");

    rig.Frame({Platform::kKeyReturn});
    ASSERT_TRUE(options->Capturing());
    rig.Frame({kKeyA});
    EXPECT_FALSE(options->Capturing());
    EXPECT_EQ(rig.app->Bindings().GetBinding(Pippet2::kActionLeft), kKeyA);
    EXPECT_EQ(options->Panel().Entries()[0].text, "Left: KEY30");
    rig.Stop();

    rig.Renew();
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.app->Bindings().GetBinding(Pippet2::kActionLeft), kKeyA);
    EXPECT_EQ(rig.app->Bindings().GetBinding(Pippet2::kActionJump), Platform::kKeyUp);
    rig.input.held = {kKeyA};
    EXPECT_TRUE(rig.app->Context().IsBindingDown(Pippet2::kActionLeft));
    rig.input.held = {Platform::kKeyLeft};
    EXPECT_FALSE(rig.app->Context().IsBindingDown(Pippet2::kActionLeft));
}

TEST(States, AKeyOfAnotherActionIsSwapped)
{
    AppRig rig;
    ASSERT_TRUE(rig.Start());
    Choose<CGSMenu>(rig, CGSMenu::kOptions);
    Choose<CGSOptions>(rig, CGSOptions::kKeyFire);
    rig.Frame({Platform::kKeyLeft});
    const auto& bindings = rig.app->Bindings();
    EXPECT_EQ(bindings.GetBinding(Pippet2::kActionFire), Platform::kKeyLeft);
    EXPECT_EQ(bindings.GetBinding(Pippet2::kActionLeft), Platform::kKeySpace);
    EXPECT_EQ(bindings.GetBinding(Pippet2::kActionRight), Platform::kKeyRight);
    EXPECT_EQ(rig.Top<CGSOptions>()->Panel().Entries()[0].text, "Left: KEY57");
}

TEST(States, TheLanguageSwitchReTextsEveryVisibleMenu)
{
    AppRig rig;
    ASSERT_TRUE(rig.Start());
    CGSMenu* menu = rig.Top<CGSMenu>();
    EXPECT_EQ(menu->Panel().Entries()[0].text, "Start Game");
    Choose<CGSMenu>(rig, CGSMenu::kOptions);
    Choose<CGSOptions>(rig, CGSOptions::kLanguage);
    CGSOptions* options = rig.Top<CGSOptions>();
    EXPECT_EQ(menu->Panel().Entries()[0].text, "Spiel starten");
    EXPECT_EQ(options->Panel().Entries()[0].text, "Links: KEY203");
    EXPECT_EQ(options->Panel().Entries()[6].text, "Sprache: Deutsch");
    EXPECT_EQ(rig.app->GameText("Done.1"), "GUT GEMACHT");
    rig.Frames(2);
    CompareWithGolden(rig.Picture(), "OptionsGerman");
    rig.Stop();

    // Kept with the settings.
    rig.Renew();
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.Top<CGSMenu>()->Panel().Entries()[0].text, "Spiel starten");
}

TEST(States, VolumesStepAndCycle)
{
    AppRig rig;
    ASSERT_TRUE(rig.Start());
    Choose<CGSMenu>(rig, CGSMenu::kOptions);
    CGSOptions* options = rig.Top<CGSOptions>();
    Choose<CGSOptions>(rig, CGSOptions::kMusicVolume);
    // Activated at the default 80: 90.
    EXPECT_EQ(rig.app->GetValueInt("Music.Volume"), 90);
    EXPECT_EQ(options->Panel().Entries()[5].text, "Music Volume: 90");
    rig.Frame({Platform::kKeyRight});
    rig.Frame({Platform::kKeyRight});
    EXPECT_EQ(rig.app->GetValueInt("Music.Volume"), 100);
    rig.Frame({Platform::kKeyReturn});
    EXPECT_EQ(rig.app->GetValueInt("Music.Volume"), 0);
    rig.Frame({Platform::kKeyLeft});
    EXPECT_EQ(rig.app->GetValueInt("Music.Volume"), 0);
    EXPECT_EQ(rig.app->GetMusicVolume(), 0);
    rig.Frame({Platform::kKeyUp});
    rig.app->SetValueInt("FX.Volume", 5);
    rig.Frame({Platform::kKeyLeft});
    EXPECT_EQ(rig.app->GetValueInt("FX.Volume"), 0);
    EXPECT_EQ(rig.sound.volume, 0);

    EXPECT_EQ(CGSOptions::CycledVolume(100), 0);
    EXPECT_EQ(CGSOptions::CycledVolume(95), 100);
    EXPECT_EQ(CGSOptions::CycledVolume(0), 10);
}

} // namespace
