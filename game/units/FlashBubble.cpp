/*
 * Floats a flash bubble toward the level's bubble target one pixel per tick, vertical axis first,
 * moving x and y directly with no sway. Update ages it, and at 20 s removes it with a pop; the
 * removed check means only one pop is spawned.
 */
#include "game/units/FlashBubble.h"

#include "game/Level.h"

namespace Pippet2
{

FlashBubble::FlashBubble() : Unit(kTypeFlashBubble)
{
    mapBox = Box{12, 12, 52, 52};
    hitBox = mapBox;
    flying = true;
    InitAnimation("Flash.Bubble");
}

void FlashBubble::Update(Level& level, float seconds)
{
    age += seconds;
    if (age >= kLifetime && !removed)
    {
        removed = true;
        // The +12 offset matches the left and top of mapBox.
        level.SpawnPop(x + 12, y + 12);
    }
    Unit::Update(level, seconds);
}

void FlashBubble::Tick(Level& level)
{
    if (!arrived)
    {
        const LevelPoint target = level.BubbleTarget();
        if (y != target.y)
            y += y < target.y ? 1 : -1;
        else if (x != target.x)
            x += x < target.x ? 1 : -1;
        if (x == target.x && y == target.y)
            arrived = true;
    }
    Unit::Tick(level);
}

} // namespace Pippet2
