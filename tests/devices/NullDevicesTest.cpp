/*
 * Checks the do-nothing sound and music plug-ins. Every call succeeds or is ignored, except
 * opening a music file, which reports failure. From and FromModule turn a service or an exported
 * pointer back into the right interface, and give null for the wrong kind or a null input.
 */
#include <gtest/gtest.h>

#include <memory>

#include "devices/XNullMusic.h"
#include "devices/XNullSound.h"

namespace
{

using namespace Zubo::Gamebase;

TEST(NullPlugins, SucceedWithoutEffectExceptOpeningMusic)
{
    XNullSound sound;
    EXPECT_TRUE(sound.Initialize(nullptr, 16));
    sound.SetVolume(100, 1);
    sound.Play(nullptr, 0);
    sound.Release();

    XNullMusic music;
    EXPECT_TRUE(music.Initialize(nullptr, nullptr));
    EXPECT_FALSE(music.Open("sounds/title.ogg"));
    EXPECT_TRUE(music.Play(true));
    music.Release();
}

TEST(NullPlugins, ServicePartAndModuleExportConvertBack)
{
    XNullSound sound;
    XNullMusic music;
    Zubo::IService* const asService = &sound;
    EXPECT_EQ(XSound::From(asService), &sound);
    EXPECT_EQ(XMusic::From(asService), nullptr);
    EXPECT_EQ(XMusic::From(&music), &music);
    EXPECT_EQ(XSound::From(nullptr), nullptr);

    // What a module's GetInterface returns for a sound plug-in.
    void* const exported = static_cast<void*>(static_cast<XSound*>(&sound));
    EXPECT_EQ(XSound::FromModule(exported), &sound);
}

} // namespace
