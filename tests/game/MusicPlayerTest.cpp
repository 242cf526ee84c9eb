// Background music switching: the first track fades in from silence, a new
// track waits for the old one to fade out, and asking for the fading track
// back takes the switch back.
#include <gtest/gtest.h>

#include "AppRig.h"
#include "game/MusicPlayer.h"

namespace
{

using AppTest::RecordingMusic;
using Pippet2::MusicPlayer;
using Strings = std::vector<std::string>;

TEST(MusicPlayer, TheFirstTrackStartsSilentAndFadesUpToTheSetting)
{
    RecordingMusic music;
    MusicPlayer player;
    player.Play(&music, "ingame");
    EXPECT_EQ(music.opened, Strings{"sounds/ingame.ogg"});
    EXPECT_EQ(music.volumes, std::vector<int>{0});
    EXPECT_EQ(music.plays, 1);
    player.Update(&music, 1.0f, 80);
    EXPECT_EQ(music.volumes.back(), 50);
    EXPECT_TRUE(player.FadingIn());
    player.Update(&music, 0.7f, 80);
    EXPECT_EQ(music.volumes.back(), 80);
    EXPECT_FALSE(player.FadingIn());
    // The same track again changes nothing.
    player.Play(&music, "ingame");
    EXPECT_FALSE(player.FadingOut());
    EXPECT_EQ(music.plays, 1);

    // With the setting at 0 the fade-in ends in its first frame.
    MusicPlayer silent;
    RecordingMusic quiet;
    silent.Play(&quiet, "ingame");
    silent.Update(&quiet, 0.02f, 0);
    EXPECT_FALSE(silent.FadingIn());
    EXPECT_EQ(quiet.volumes, (std::vector<int>{0, 0}));
}

TEST(MusicPlayer, ANewTrackWaitsForTheOldOneToFadeOut)
{
    RecordingMusic music;
    MusicPlayer player;
    player.Play(&music, "ingame");
    player.Update(&music, 2.0f, 80);
    player.Play(&music, "boss");
    player.Play(&music, "boss");
    EXPECT_TRUE(player.FadingOut());
    EXPECT_EQ(player.Next(), "boss");
    player.Update(&music, 1.0f, 80);
    EXPECT_EQ(music.volumes.back(), 30);
    EXPECT_EQ(music.opened, Strings{"sounds/ingame.ogg"});
    player.Update(&music, 1.0f, 80);
    EXPECT_EQ(music.opened, (Strings{"sounds/ingame.ogg", "sounds/boss.ogg"}));
    EXPECT_EQ(music.volumes.back(), 0);
    EXPECT_EQ(player.Current(), "boss");
    EXPECT_TRUE(player.FadingIn());
    EXPECT_EQ(music.plays, 2);
}

TEST(MusicPlayer, AskingForTheFadingTrackBackTakesTheSwitchBack)
{
    RecordingMusic music;
    MusicPlayer player;
    player.Play(&music, "ingame");
    player.Update(&music, 2.0f, 80);
    player.Play(&music, "boss");
    player.Update(&music, 0.5f, 80);
    EXPECT_EQ(music.volumes.back(), 55);
    player.Play(&music, "ingame");
    EXPECT_FALSE(player.FadingOut());
    EXPECT_TRUE(player.FadingIn());
    player.Update(&music, 1.0f, 80);
    EXPECT_EQ(music.volumes.back(), 80);
    EXPECT_EQ(player.Current(), "ingame");
    EXPECT_EQ(music.opened, Strings{"sounds/ingame.ogg"});
    EXPECT_EQ(music.plays, 1);
    // Another track named while one fades out replaces the waiting one.
    player.Play(&music, "boss");
    player.Play(&music, "victory");
    player.Update(&music, 2.0f, 80);
    EXPECT_EQ(music.opened.back(), "sounds/victory.ogg");
}

} // namespace
