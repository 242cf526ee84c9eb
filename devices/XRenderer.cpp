#include "devices/XRenderer.h"

namespace Zubo::Gamebase
{

// Defined here so the interface's type information lives in the engine
// library, which every module links against.
XRenderer::~XRenderer() = default;

XRenderer* XRenderer::From(IService* service)
{
    return dynamic_cast<XRenderer*>(service);
}

} // namespace Zubo::Gamebase
