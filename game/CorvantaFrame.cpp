/*
 * Sets the game's fixed 800 x 600 window and its asset project, and starts the devices. It pushes
 * the first state only when the registry can make it, then hands each tick to the active state.
 */
#include "game/CorvantaFrame.h"

#include "base/GlobalClassRegistry.h"
#include "base/Log.h"

namespace Pippet2
{

using Zubo::Gamebase::IGameState;
using Zubo::Gamebase::XRenderer;

CorvantaFrame::CorvantaFrame()
{
    SetProject("Corvanta.assetproject", "Zubo Games/Corvanta");
}

void CorvantaFrame::Configure(Zubo::Gamebase::WindowDescription& description)
{
    description.width = 800;
    description.height = 600;
    description.title = "Corvanta";
    description.fixedSize = true;
    description.iconResourceId = 106;
}

bool CorvantaFrame::OnInit()
{
    // No renderer (or no input) module that runs ends the start-up with a
    // message and exit status 1.
    if (!InitDevices())
        return false;

    // The registry makes the state from its registered name. Null means no class of that name is
    // registered; that is logged, and start-up goes on with an empty state stack.
    auto state = Zubo::Gamebase::GlobalClassRegistry::Instance().CreateAs<IGameState<XRenderer>>(kFirstState);
    if (state)
        States().PushState(std::move(state));
    else
        Zubo::LogWarning("Corvanta: the first state %s is not registered, running without a state", kFirstState);
    return true;
}

void CorvantaFrame::OnTick()
{
    States().TickActive();
}

} // namespace Pippet2
