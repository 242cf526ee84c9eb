#pragma once
// What a running level tells its owner, synchronously, through its sink.
#include <cstdint>
#include <functional>
#include <string>

namespace Pippet2
{

class Unit;

enum LevelEventType : std::int32_t
{
    kLevelScore = 1,         // value: points to add
    kLevelCleared = 2,       // the level is done
    kLevelPlayerDied = 3,    // the player's life is over
    kLevelBonusCollected = 4, // text: the prize name
    kLevelUnitRemoved = 5,   // unit: the unit leaving, valid during the call only
};

struct LevelEvent
{
    std::int32_t type = 0;
    std::int32_t value = 0;
    std::string text;
    Unit* unit = nullptr;
};

// The owner's handler. It may load another level only for the cleared and
// died events, which end the level's update; never from a removal event.
using LevelEventSink = std::function<void(const LevelEvent&)>;

} // namespace Pippet2
