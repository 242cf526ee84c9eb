/*
 * Checks the process-wide name-to-class registry. RegisterGlobalClass ties a name to an ICloneAble
 * type, and Create or CreateAs builds an instance from that name. Registering the same name again
 * replaces the earlier type. The test removes its name at the end because the singleton outlives
 * the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/GlobalClassRegistry.h"

namespace
{

using namespace Zubo::Gamebase;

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
    // The created object reports the name it was registered under, not a name of its own.
    EXPECT_EQ(thing->GetClassName(), "Test.Thing");

    RegisterGlobalClass<Gadget>("Test.Thing");
    EXPECT_NE(registry.CreateAs<Gadget>("Test.Thing"), nullptr);
    // CreateAs returns null when the registered type is not the one asked for.
    EXPECT_EQ(registry.CreateAs<Widget>("Test.Thing"), nullptr);
    registry.Unregister("Test.Thing");
    EXPECT_FALSE(registry.IsRegistered("Test.Thing"));
}

} // namespace
