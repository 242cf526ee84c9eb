#pragma once
// The display parameters of the framework, registered as the service
// "WindowFrame": display size, pixel format, fullscreen flag and window
// handle, and besides them the handles of the loaded plug-in modules. Parties
// interested in the display size add a handler and read the width and height
// fields.
#include "services/EventHandler.h"
#include "services/Service.h"

namespace Zubo
{

struct tRenderFrameEvent
{
    enum
    {
        NewSize = 1, // width and height hold the new display size
        Resized = 3  // the window was resized; sizes are 0
    };

    int kind = 0;
    int width = 0;
    int height = 0;
    int reserved = 0;
};

extern template class EventHandler<tRenderFrameEvent>;

class RenderFrame : public EventHandler<tRenderFrameEvent>, public Service::Service
{
public:
    RenderFrame();
    ~RenderFrame() override;

    // The registered "WindowFrame" service as a RenderFrame, or null.
    static RenderFrame* From(IService* service);

    int displayWidth = 0;
    int displayHeight = 0;
    int pixelFormat = 0; // image pixel-format code; 4 is 16 bits per pixel
    bool fullscreen = false;
    void* window = nullptr;
    // Handles of the loaded plug-in modules, null while not loaded.
    void* soundModule = nullptr;
    void* inputModule = nullptr;
    void* musicModule = nullptr;
    void* rendererModule = nullptr;
};

} // namespace Zubo
