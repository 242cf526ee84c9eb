#include "game/CorvantaFrame.h"

#include <cstdio>
#include <string>

#include "app/GlobalClassRegistry.h"
#include "base/Log.h"
#include "platform/fs.h"

namespace Pippet2
{

using Zubo::Gamebase::IGameState;
using Zubo::Gamebase::XRenderer;

namespace
{

bool Readable(const char* module)
{
    const std::string path = Platform::ProgramFolder() + module;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool PluginsInstalled()
{
    if (!Readable(Zubo::Gamebase::kInputModule))
        return false;
    for (const char* renderer : Zubo::Gamebase::kRendererModules)
        if (Readable(renderer))
            return true;
    return false;
}

} // namespace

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
    if (PluginsInstalled())
    {
        if (!InitDevices())
            return false;
    }
    else
        Zubo::LogMessage("Corvanta: no input and renderer modules in the program folder, running without plug-ins");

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
