#pragma once
// The player's key bindings: action number (0 left, 1 right, 2 jump,
// 3 fire ...) to the input plug-in's binding code. Kept by the framework and
// written to the settings file with the volumes.
#include <map>

namespace Zubo::Gamebase
{

class KeyBindings
{
public:
    // The binding of action, or 0 when it has none.
    int GetBinding(int action) const;
    bool HasBinding(int action) const;
    void SetBinding(int action, int binding);
    void Clear();

    // Every binding in ascending action order (what the settings file stores).
    const std::map<int, int>& All() const { return bindings_; }

private:
    std::map<int, int> bindings_;
};

} // namespace Zubo::Gamebase
