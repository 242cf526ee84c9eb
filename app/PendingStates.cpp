/*
 * Keeps states alive in one map, keyed by the state's own address, until they are claimed. Hold
 * stores ownership under that number, and Claim moves ownership out and erases the entry, so each
 * value can be claimed once.
 */
#include "app/PendingStates.h"

#include <map>
#include <utility>

namespace Zubo::Gamebase
{

namespace
{

std::map<std::intptr_t, std::unique_ptr<PendingStates::State>>& Held()
{
    static std::map<std::intptr_t, std::unique_ptr<PendingStates::State>> held;
    return held;
}

} // namespace

std::intptr_t PendingStates::Hold(std::unique_ptr<State> state)
{
    if (!state) return 0;
    const auto value = reinterpret_cast<std::intptr_t>(state.get());
    Held()[value] = std::move(state);
    return value;
}

std::unique_ptr<PendingStates::State> PendingStates::Claim(std::intptr_t value)
{
    auto& held = Held();
    const auto it = held.find(value);
    if (it == held.end()) return nullptr;
    std::unique_ptr<State> state = std::move(it->second);
    held.erase(it);
    return state;
}

bool PendingStates::IsHeld(std::intptr_t value)
{
    return Held().count(value) != 0;
}

std::size_t PendingStates::Count()
{
    return Held().size();
}

void PendingStates::Clear()
{
    // Destroy outside the map, in case a destructor holds another state.
    auto held = std::move(Held());
    // A moved-from std::map is valid but unspecified, so it is cleared here; the moved states die
    // when the local map leaves scope.
    Held().clear();
}

} // namespace Zubo::Gamebase
