#pragma once
// States handed to the application inside a named event. Game code that wants
// to push (or change to) a state object it made itself gives the state to
// Hold and puts the returned value into the event's first int:
//     queue->PostEvent("App.PushState", "", PendingStates::Hold(std::move(state)));
// The application claims it when the event arrives. Any other number in that
// field names no state and is ignored, so a stale or made-up value can never
// be taken for an object.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/GameState.h"

namespace Zubo::Gamebase
{

class PendingStates
{
public:
    using State = IGameState<XRenderer>;

    // Keeps state until it is claimed; returns the number that names it
    // (0 for a null state).
    static std::intptr_t Hold(std::unique_ptr<State> state);
    // Hands over the held state named by value; null when value names none.
    static std::unique_ptr<State> Claim(std::intptr_t value);
    static bool IsHeld(std::intptr_t value);
    static std::size_t Count();
    // Destroys every state that was never claimed (at shutdown).
    static void Clear();
};

} // namespace Zubo::Gamebase
