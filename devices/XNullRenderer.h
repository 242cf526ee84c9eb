#pragma once
// A renderer that draws nothing and counts what it is asked to draw: for
// measuring and exercising the code that drives a renderer (the GUI's walks,
// a state's drawing) without the cost of pixels. Its picture has the size it
// was initialised with, 800 x 600 before that.
#include "devices/XRenderer.h"
#include "services/Service.h"

namespace Zubo::Gamebase
{

class XNullRenderer final : public Service::ServiceImpl<XRenderer>
{
public:
    // Drawing calls (text, lines, frames, fills, quads, sections) so far.
    long long drawCalls = 0;
    // Every other call that changes the renderer's state (clip, blend, texture ...).
    long long stateCalls = 0;
    long long frames = 0;

    void ReleaseTexture(XTexture*) override {}
    bool Initialize(int width, int height, int, void*, bool, IEnvironment*) override;
    void Release() override {}
    void Shutdown() override {}
    void Resize() override {}
    void SetTransform(int, const float*) override { ++stateCalls; }
    bool BeginScene() override;
    void EndScene() override {}
    void Present(const XRect*, const XRect*) override {}
    bool SetDisplayMode(const XDisplayMode&) override { return true; }
    bool IsFullscreen() const override { return false; }
    void SetState(int, int, int) override { ++stateCalls; }
    void SetClipRect(const XRect& rect) override;
    void GetClipRect(XRect& rect) const override { rect = clip_; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int GetPixelFormat() const override { return 0; }
    void BeginFrameState(int, int) override {}
    XTexture* CreateTexture(int, int, int, int, int) override { return nullptr; }
    void SetTexture(int, XTexture*) override { ++stateCalls; }
    void UpdateTexture(XTexture*, const Zubo::Graphic::ImageData&, int, int) override {}
    void SetColorRecord(const std::uint32_t (&)[5]) override {}
    XFont* GetDefaultFont() override { return nullptr; }
    void DrawTextScaled(XFont*, int, int, const char*, float, float, ArgbColour, int, int, int, int) override
    {
        ++drawCalls;
    }
    void DrawText(XFont*, int, int, const char*, ArgbColour, int) override { ++drawCalls; }
    void DrawText3D(XFont*, const XVector3&, const char*, const XVector3&, ArgbColour) override
    {
        ++drawCalls;
    }
    void DrawLine(const XPoint&, const XPoint&, ArgbColour, int, int) override { ++drawCalls; }
    void DrawFrame(const XPoint&, const XPoint&, ArgbColour, int) override { ++drawCalls; }
    void FillRect(int, int, int, int, ArgbColour, ArgbColour, ArgbColour, ArgbColour, int) override
    {
        ++drawCalls;
    }
    void DrawQuad(const float (&)[8], const float (&)[8], const ArgbColour (&)[4], int) override
    {
        ++drawCalls;
    }
    void DrawSection3D(const XVector3 (&)[4], const Torvex::Asset::SectionRecord&, ArgbColour, int, int, int,
                       int) override
    {
        ++drawCalls;
    }
    void DrawSection(int, int, const Torvex::Asset::SectionRecord&, ArgbColour, int, int, int, int) override
    {
        ++drawCalls;
    }
    void SetBlendMode(int) override { ++stateCalls; }
    bool ReadPixels(Zubo::Graphic::ImageData&) override { return false; }
    void GetPixelOffset(float& x, float& y) const override { x = y = 0.0f; }
    bool PresentsWithVsync() const override { return false; }

private:
    int width_ = 800;
    int height_ = 600;
    XRect clip_{0, 0, 800, 600};
};

} // namespace Zubo::Gamebase
