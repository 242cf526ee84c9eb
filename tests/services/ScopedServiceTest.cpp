/*
 * Tests ScopedService, which registers an object under a name in the global environment and
 * removes that name when the scope ends or on Remove, but only while the name still maps to its
 * own object.
 */
#include <gtest/gtest.h>

#include "services/ScopedService.h"
#include "services/Service.h"

namespace
{

using Zubo::GetEnvironment;
using Zubo::ScopedService;

// The smallest Service subclass, usable only as a distinct object to register.
struct Plain : Zubo::Service::Service
{
};

// The name goes with its owner, but only while it still stands for the
// owner's object: whoever holds the name afterwards keeps it.
TEST(ScopedService, RemovesOnlyWhatIsStillItsOwn)
{
    Plain first;
    Plain second;
    {
        ScopedService scoped("Test.Scoped", &first);
        EXPECT_EQ(GetEnvironment()->GetService("Test.Scoped"), &first);
    }
    EXPECT_EQ(GetEnvironment()->GetService("Test.Scoped"), nullptr);

    {
        ScopedService scoped("Test.Scoped", &first);
        // Another party replaces the registration, so the scoped object no longer owns the name
        // when it is destroyed.
        GetEnvironment()->RemoveService("Test.Scoped");
        GetEnvironment()->SetService("Test.Scoped", &second);
    }
    EXPECT_EQ(GetEnvironment()->GetService("Test.Scoped"), &second) << "someone else's registration stays";
    // The environment is global, so each name is cleared before the next use.
    GetEnvironment()->RemoveService("Test.Scoped");

    ScopedService moving("Test.Scoped", &first);
    // Register drops the name held before and takes the new one.
    moving.Register("Test.Other", &second);
    EXPECT_EQ(GetEnvironment()->GetService("Test.Scoped"), nullptr) << "registering anew drops the old name";
    EXPECT_EQ(GetEnvironment()->GetService("Test.Other"), &second);
    moving.Remove();
    // A second Remove finds nothing of its own and changes nothing.
    moving.Remove();
    EXPECT_EQ(GetEnvironment()->GetService("Test.Other"), nullptr);
}

} // namespace
