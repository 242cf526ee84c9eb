/*
 * Instantiates both state templates for XRenderer, matching the header's extern declarations.
 */
#include "app/GameState.h"

#include "devices/XRenderer.h"

namespace Zubo::Gamebase
{

template class IGameState<XRenderer>;
template class GUIGameState<XRenderer>;

} // namespace Zubo::Gamebase
