#pragma once
// The record a GUI component raises towards the program: a numeric code, the
// component's ID and a few values whose meaning belongs to the code. The state
// manager receives every such event that is sent to all listeners and hands it
// to the active game state.
#include <cstdint>

namespace GUI
{

class Component;

struct OutputEvent
{
    enum
    {
        Paint = 0x1300 // owner-drawn component: draw yourself; data is the paint record
    };

    std::int32_t code = 0;
    std::int32_t id = 0;    // the component's ID
    std::intptr_t data = 0; // pointer-sized: may carry a record's address
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;
    std::int32_t param3 = 0;
    Component* sender = nullptr;
};

} // namespace GUI
