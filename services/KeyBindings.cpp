/*
 * Stores bindings in an ordered map from action number to binding code; a missing action reads as
 * 0, and Clear removes every entry.
 */
#include "services/KeyBindings.h"

namespace Zubo::Gamebase
{

int KeyBindings::GetBinding(int action) const
{
    const auto it = bindings_.find(action);
    return it != bindings_.end() ? it->second : 0;
}

bool KeyBindings::HasBinding(int action) const { return bindings_.count(action) != 0; }

void KeyBindings::SetBinding(int action, int binding) { bindings_[action] = binding; }

void KeyBindings::Clear() { bindings_.clear(); }

} // namespace Zubo::Gamebase
