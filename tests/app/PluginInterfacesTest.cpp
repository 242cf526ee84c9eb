/*
 * Checks that the null sound and music plug-ins report success without doing anything, except
 * music's Open, which fails. Also checks that From and FromModule convert a service pointer or a
 * module's exported pointer back to the plug-in, or to null when the type does not match. Widget
 * and Gadget are minimal ICloneAble types registered under one name, to show that the global
 * registry creates objects by name and that a later registration replaces an earlier one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GlobalClassRegistry.h"
#include "app/XNullMusic.h"
#include "app/XNullSound.h"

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
    // The sound plug-in is not a music plug-in, so From gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(XMusic::From(asService), nullptr);
    EXPECT_EQ(XMusic::From(&music), &music);
    EXPECT_EQ(XSound::From(nullptr), nullptr);

    // What a module's GetInterface returns for a sound plug-in.
    void* const exported = static_cast<void*>(static_cast<XSound*>(&sound));
    EXPECT_EQ(XSound::FromModule(exported), &sound);
}

struct Widget : ICloneAble
{
    std::unique_ptr<ICloneAble> Clone() const override { return std::make_unique<Widget>(*this); }
};
struct Gadget : ICloneAble
{
    std::unique_ptr<ICloneAble> Clone() const override { return std::make_unique<Gadget>(*this); }
};

TEST(GlobalClassRegistry, CreatesByNameAndALaterRegistrationReplaces)
{
    GlobalClassRegistry& registry = GlobalClassRegistry::Instance();
    EXPECT_EQ(registry.Create("Test.Unknown"), nullptr);

    RegisterGlobalClass<Widget>("Test.Thing");
    auto thing = registry.Create("Test.Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_NE(dynamic_cast<Widget*>(thing.get()), nullptr);
    EXPECT_EQ(thing->GetClassName(), "Test.Thing");

    RegisterGlobalClass<Gadget>("Test.Thing");
    EXPECT_NE(registry.CreateAs<Gadget>("Test.Thing"), nullptr);
    // Once Gadget replaces Widget, asking for a Widget gives null.
    EXPECT_EQ(registry.CreateAs<Widget>("Test.Thing"), nullptr);
    // The registry is a process-wide singleton, so the test name is removed so that it does not
    // carry over to other tests.
    registry.Unregister("Test.Thing");
    EXPECT_FALSE(registry.IsRegistered("Test.Thing"));
}

} // namespace
