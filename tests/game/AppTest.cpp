// The application object: start-up into the main menu, default keys, music
// fades and texts, through the real frame.
#include <gtest/gtest.h>

#include "AppRig.h"
#include "game/states/CGSMenu.h"
#include "platform/keys.h"

namespace
{

using namespace AppTest;

TEST(Corvanta, StartsAtTheMainMenuWithTheDefaultKeys)
{
    AppRig rig;
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.Stack(), std::vector<std::string>{"GSMenu"});
    rig.Frames(3);
    CompareWithGolden(rig.Picture(), "Menu");
    EXPECT_EQ(rig.Stop(), 0);
}

} // namespace
