#pragma once
// What the simulation needs from the application: image sections,
// animations, sounds, the player's four key bindings, the random source and
// scaled text. The level holds one context and every unit reaches it through
// the level, so the whole simulation runs without a window, assets or sound
// when a test or a headless replay supplies its own context.
#include <cstdint>
#include <string_view>

#include "assets/XAssetAnimation.h"

namespace Platform
{
class IRandom;
}
namespace Torvex::Asset
{
struct SectionRecord;
}
namespace Zubo::Gamebase
{
class XRenderer;
}

namespace Pippet2
{

// Where a running animation stands: the application's animation position.
using AnimationPos = Torvex::Asset::AnimationPos;

// The player's actions, numbered as the key-binding table numbers them.
enum PlayerAction : int
{
    kActionLeft = 0,
    kActionRight = 1,
    kActionJump = 2,
    kActionFire = 3,
    kActionCount = 4,
};

class IGameContext
{
public:
    virtual ~IGameContext() = default;

    // The image section of that name; an empty section (no texture, size 0)
    // when there is none.
    virtual Torvex::Asset::SectionRecord Section(std::string_view name) = 0;
    // A fresh position of the named animation; {0, 0, 0} when unknown.
    virtual AnimationPos Animation(std::string_view name) = 0;
    // The section of the position's current frame; empty when out of range.
    virtual Torvex::Asset::SectionRecord SectionOfAnimation(const AnimationPos& position) = 0;
    // Moves the position on by the milliseconds.
    virtual void AdvanceAnimation(float milliseconds, AnimationPos& position) = 0;
    // Plays the named sound effect once; an unknown name plays nothing.
    virtual void PlaySound(std::string_view name) = 0;
    // Whether the key bound to the action is held (PlayerAction numbers).
    virtual bool IsBindingDown(int action) = 0;
    // The one random source every random choice of the simulation draws from.
    virtual Platform::IRandom& Random() = 0;
    // The text in the "Game" font at scale 2, centred horizontally on x.
    virtual void DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text) = 0;
};

} // namespace Pippet2
