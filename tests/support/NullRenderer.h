/*
 * Each operation declared here gets a body, so a derived test class compiles after overriding only
 * the ones it checks. The rest draw nothing; they report success where a scene or setup has to go
 * on, and failure, zero or null where an answer would have to be real.
 */
#pragma once
// A renderer that does nothing, for tests that watch only a few of its
// operations: derive from it and override those.
#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "services/Service.h"

namespace TestSupport
{

class NullRenderer : public Zubo::Service::ServiceImpl<Zubo::Gamebase::XRenderer>
{
public:
    using ArgbColour = Zubo::Gamebase::ArgbColour;
    using XFont = Zubo::Gamebase::XFont;
    using XTexture = Zubo::Gamebase::XTexture;
    using XRect = Zubo::Gamebase::XRect;
    using XPoint = Zubo::Gamebase::XPoint;
    using XVector3 = Zubo::Gamebase::XVector3;

    void ReleaseTexture(XTexture*) override {}
    // True, so code that sets up a renderer goes on to use this one.
    bool Initialize(int, int, int, void*, bool, Zubo::IEnvironment*) override { return true; }
    void Release() override {}
    void Shutdown() override {}
    void Resize() override {}
    void SetTransform(int, const float*) override {}
    // True, so callers go ahead to draw and to call EndScene.
    bool BeginScene() override { return true; }
    void EndScene() override {}
    void Present(const XRect*, const XRect*) override {}
    // Display mode changes always fail, and the renderer reports itself windowed.
    bool SetDisplayMode(const Zubo::Gamebase::XDisplayMode&) override { return false; }
    bool IsFullscreen() const override { return false; }
    void SetState(int, int, int) override {}
    void SetClipRect(const XRect&) override {}
    // Overwrites the caller's rect with a default one instead of returning what SetClipRect was
    // given; SetClipRect stores nothing.
    void GetClipRect(XRect& rect) const override { rect = XRect{}; }
    // A size of 0 by 0 and a pixel format of 0.
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    int GetPixelFormat() const override { return 0; }
    void BeginFrameState(int, int) override {}
    // No textures are made, so callers get nullptr, and ReleaseTexture and UpdateTexture do
    // nothing with whatever they are given.
    XTexture* CreateTexture(int, int, int, int, int) override { return nullptr; }
    void SetTexture(int, XTexture*) override {}
    void UpdateTexture(XTexture*, const Zubo::Graphic::ImageData&, int, int) override {}
    void SetColorRecord(const std::uint32_t (&)[5]) override {}
    // No font either, so text calls that use this font are given nullptr.
    XFont* GetDefaultFont() override { return nullptr; }
    void DrawTextScaled(XFont*, int, int, const char*, float, float, ArgbColour, int, int, int, int) override {}
    void DrawText(XFont*, int, int, const char*, ArgbColour, int) override {}
    void DrawText3D(XFont*, const XVector3&, const char*, const XVector3&, ArgbColour) override {}
    void DrawLine(const XPoint&, const XPoint&, ArgbColour, int, int) override {}
    void DrawFrame(const XPoint&, const XPoint&, ArgbColour, int) override {}
    void FillRect(int, int, int, int, ArgbColour, ArgbColour, ArgbColour, ArgbColour, int) override {}
    void DrawQuad(const float (&)[8], const float (&)[8], const ArgbColour (&)[4], int) override {}
    void DrawSection3D(const XVector3 (&)[4], const Torvex::Asset::SectionRecord&, ArgbColour, int, int, int,
                       int) override
    {
    }
    void DrawSection(int, int, const Torvex::Asset::SectionRecord&, ArgbColour, int, int, int, int) override {}
    void SetBlendMode(int) override {}
    // Reading pixels always fails and leaves the image untouched.
    bool ReadPixels(Zubo::Graphic::ImageData&) override { return false; }
    // Both offsets are set to 0.
    void GetPixelOffset(float& x, float& y) const override { x = y = 0.0f; }
    bool PresentsWithVsync() const override { return false; }
};

} // namespace TestSupport
