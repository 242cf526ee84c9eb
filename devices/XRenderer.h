#pragma once
// The renderer plug-in interface. A renderer module is a shared object in the
// program folder exporting
//     extern "C" void* GetInterface();
// which returns its renderer as an XRenderer* converted to void*
// (static_cast<void*>(static_cast<XRenderer*>(object))); the application turns
// it back with XRenderer::FromModule. The object stays owned by the module:
// the application calls Release before it frees the module. The module also
// exports GetModuleKind (devices/ModuleKind.h), checked before the cast.
//
// XRenderer is itself a service: its first operations are IService's, so the
// application registers the object as "Renderer" and other parts get it back
// with XRenderer::From(GetEnvironment()->GetService("Renderer")). Modules
// usually derive from Zubo::Service::ServiceImpl<XRenderer>.
//
// The operations below keep their order; it is part of the interface.
// Colours are ARGB words 0xAARRGGBB; 0xFFFFFFFF (-1) is opaque white, which
// draws an image in its own colours. Texts are UTF-8, null-terminated; fonts
// may be null (nothing is drawn).
#include <cstdint>

#include "base/Geometry.h"
#include "devices/ModuleKind.h"
#include "services/IService.h"

namespace Zubo::Graphic
{
class ImageData;
}

namespace Torvex::Asset
{
struct SectionRecord;
}

namespace Zubo::Gamebase
{

class XFont;
class XTexture;

using ArgbColour = std::uint32_t;
inline constexpr ArgbColour kOpaqueWhite = 0xFFFFFFFFu;

// The engine's rectangle and point (base/Geometry.h) under the renderer's names.
using XRect = Zubo::Rect;
using XPoint = Zubo::Point;

struct XVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct XDisplayMode
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pixelFormat = 0; // image pixel-format code
    bool fullscreen = false;
};

class XRenderer : public IService
{
public:
    enum eTransform
    {
        World = 0,
        View = 1,
        Projection = 2
    };

    ~XRenderer() override;

    // The renderer behind a module's GetInterface result (null stays null).
    // What a renderer module's GetModuleKind answers. The version goes up
    // whenever the operations below change.
    static constexpr ModuleKind kModuleKind{ModuleKind::Renderer, 1};

    static XRenderer* FromModule(void* exported) { return static_cast<XRenderer*>(exported); }
    // The renderer a "Renderer" service stands for, or null.
    static XRenderer* From(IService* service);

    virtual void ReleaseTexture(XTexture* texture) = 0;
    // False sends the application on to the next module of its fallback list.
    virtual bool Initialize(int width, int height, int bitsPerPixel, void* window, bool fullscreen,
                            IEnvironment* environment) = 0;
    // Before the module is freed.
    virtual void Release() = 0;
    // After the main loop.
    virtual void Shutdown() = 0;
    // The window changed its size.
    virtual void Resize() = 0;
    // matrix: 16 floats, row by row.
    virtual void SetTransform(int kind, const float* matrix) = 0;
    // False: skip this frame's drawing.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Either rectangle may be null: the whole back buffer / window.
    virtual void Present(const XRect* source, const XRect* destination) = 0;
    virtual bool SetDisplayMode(const XDisplayMode& mode) = 0;
    virtual bool IsFullscreen() const = 0;
    // state and value: RenderState and its values (devices/RenderStates.h).
    virtual void SetState(int state, int value, int stage) = 0;
    virtual void SetClipRect(const XRect& rect) = 0;
    virtual void GetClipRect(XRect& rect) const = 0;
    // Back-buffer size and pixel-format code.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetPixelFormat() const = 0;
    // Called with (1, 1) at the start of every frame.
    virtual void BeginFrameState(int first, int second) = 0;
    // Null when the texture cannot be made.
    virtual XTexture* CreateTexture(int width, int height, int pixelFormat, int reserved1 = 0,
                                    int reserved2 = 0) = 0;
    virtual void SetTexture(int stage, XTexture* texture) = 0;
    virtual void UpdateTexture(XTexture* texture, const Zubo::Graphic::ImageData& image, int reserved1 = 0,
                               int reserved2 = 0) = 0;
    // Five words (ColourRecord); the application sends {0, 0xFF808080, 0, 0, 0}.
    virtual void SetColorRecord(const std::uint32_t (&words)[5]) = 0;
    virtual XFont* GetDefaultFont() = 0;
    virtual void DrawTextScaled(XFont* font, int x, int y, const char* text, float scaleX, float scaleY,
                                ArgbColour colour, int reserved1 = 0, int reserved2 = 0, int reserved3 = 0,
                                int reserved4 = 0) = 0;
    virtual void DrawText(XFont* font, int x, int y, const char* text, ArgbColour colour, int flags = 0) = 0;
    virtual void DrawText3D(XFont* font, const XVector3& position, const char* text, const XVector3& scale,
                            ArgbColour colour) = 0;
    virtual void DrawLine(const XPoint& from, const XPoint& to, ArgbColour colour, int reserved1 = 0,
                          int reserved2 = 0) = 0;
    virtual void DrawFrame(const XPoint& position, const XPoint& size, ArgbColour colour,
                           int reserved = 0) = 0;
    // A corner colour of 0 takes the first one.
    virtual void FillRect(int x, int y, int width, int height, ArgbColour topLeft, ArgbColour topRight = 0,
                          ArgbColour bottomLeft = 0, ArgbColour bottomRight = 0, int reserved = 0) = 0;
    // corners and texCoords: four x, y pairs each; colours: one per corner.
    virtual void DrawQuad(const float (&corners)[8], const float (&texCoords)[8],
                          const ArgbColour (&colours)[4], int reserved = 0) = 0;
    virtual void DrawSection3D(const XVector3 (&corners)[4], const Torvex::Asset::SectionRecord& section,
                               ArgbColour colour, int reserved1 = 0, int reserved2 = 0, int reserved3 = 0,
                               int reserved4 = -1) = 0;
    // width or height -1: the section's own size. The section's flag
    // SectionRecord::Mirrored draws it flipped.
    virtual void DrawSection(int x, int y, const Torvex::Asset::SectionRecord& section,
                             ArgbColour colour = kOpaqueWhite, int width = -1, int height = -1,
                             int reserved1 = -1, int reserved2 = 0) = 0;
    // mode: BlendMode (devices/RenderStates.h).
    virtual void SetBlendMode(int mode) = 0;
    // The picture as last drawn, as big as the back buffer, into picture in
    // pixel format 5, 6 or 7 (the application names and saves screenshots).
    // False when there is no picture.
    virtual bool ReadPixels(Zubo::Graphic::ImageData& picture) = 0;
    virtual void GetPixelOffset(float& x, float& y) const = 0;
    // True when Present waits for the display's vertical blank, so the
    // display paces the main loop; false makes the application wait for the
    // rest of each frame itself.
    virtual bool PresentsWithVsync() const = 0;
};

} // namespace Zubo::Gamebase
