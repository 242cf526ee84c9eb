#include "app/GameState.h"

#include "app/XRenderer.h"

namespace Zubo::Gamebase
{

template class IGameState<XRenderer>;
template class GUIGameState<XRenderer>;

} // namespace Zubo::Gamebase
