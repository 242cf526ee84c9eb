/*
 * Instantiates the render-frame event handler template here and casts a service to RenderFrame,
 * which gives null when the service is of another type.
 */
#include "services/RenderFrame.h"

namespace Zubo
{

template class EventHandler<tRenderFrameEvent>;

RenderFrame::RenderFrame() = default;

RenderFrame::~RenderFrame() = default;

RenderFrame* RenderFrame::From(IService* service)
{
    return dynamic_cast<RenderFrame*>(service);
}

} // namespace Zubo
