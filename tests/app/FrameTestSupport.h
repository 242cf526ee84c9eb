#pragma once
// A whole application frame without a display: the headless scripted pump, a
// fake clock, a static module table whose renderer, sound, music and input
// "modules" are the recording fakes below, and a message box that only
// records. Everything the fakes are asked goes into one journal, so tests can
// check the order of calls across plug-ins.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CXFrameApp.h"
#include "devices/XFont.h"
#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/XRenderer.h"
#include "devices/XSound.h"
#include "image/ImageData.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/module.h"
#include "platform/ui.h"
#include "services/Service.h"
#include "support/NullInput.h"

namespace FrameTest
{

using namespace Zubo::Gamebase;
using Journal = std::vector<std::string>;

class FakeFont final : public XFont
{
public:
    int GetTextWidth(const char* text) const override { return text ? 8 * static_cast<int>(std::strlen(text)) : 0; }
    int GetTextHeight(const char*) const override { return 16; }
    int GetCharSpacing() const override { return 0; }
};

struct TextCall
{
    const XFont* font;
    int x;
    int y;
    std::string text;
};

class FakeRenderer final : public Zubo::Service::ServiceImpl<XRenderer>
{
public:
    FakeRenderer(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

    void* Export() { return static_cast<void*>(static_cast<XRenderer*>(this)); }

    // What the next calls answer.
    bool initializeResult = true;
    bool beginSceneResult = true;
    bool acceptDisplayMode = true;
    // Called inside Display's state drawing window, for tests that act mid-frame.
    std::function<void()> onBeginScene;

    // What was asked.
    int initWidth = 0, initHeight = 0, initBits = 0;
    bool initFullscreen = false;
    int scenes = 0;
    int fontRequests = 0;
    std::vector<TextCall> texts;
    int pixelReads = 0;
    std::uint32_t pictureColour = 0x00336699u;
    bool vsync = false;
    FakeFont font;

    void ReleaseTexture(XTexture*) override {}
    bool Initialize(int width, int height, int bits, void*, bool fullscreen, Zubo::IEnvironment*) override
    {
        Log("Initialize");
        initWidth = width;
        initHeight = height;
        initBits = bits;
        initFullscreen = fullscreen;
        if (initializeResult)
        {
            width_ = width;
            height_ = height;
            fullscreen_ = fullscreen;
            format_ = 4;
        }
        return initializeResult;
    }
    void Release() override
    {
        Log("Release");
        width_ = height_ = 0;
    }
    void Shutdown() override { Log("Shutdown"); }
    void Resize() override { Log("Resize"); }
    void SetTransform(int, const float*) override {}
    bool BeginScene() override
    {
        Log("BeginScene");
        ++scenes;
        if (onBeginScene) onBeginScene();
        return beginSceneResult;
    }
    void EndScene() override { Log("EndScene"); }
    void Present(const XRect*, const XRect*) override { Log("Present"); }
    bool SetDisplayMode(const XDisplayMode& mode) override
    {
        Log(mode.fullscreen ? "SetDisplayMode(fullscreen)" : "SetDisplayMode(windowed)");
        if (!acceptDisplayMode) return false;
        width_ = mode.width;
        height_ = mode.height;
        fullscreen_ = mode.fullscreen;
        return true;
    }
    bool IsFullscreen() const override { return fullscreen_; }
    void SetState(int, int, int) override {}
    void SetClipRect(const XRect& rect) override { clip_ = rect; }
    void GetClipRect(XRect& rect) const override { rect = clip_; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int GetPixelFormat() const override { return format_; }
    void BeginFrameState(int, int) override {}
    XTexture* CreateTexture(int, int, int, int, int) override { return nullptr; }
    void SetTexture(int, XTexture*) override {}
    void UpdateTexture(XTexture*, const Zubo::Graphic::ImageData&, int, int) override {}
    void SetColorRecord(const std::uint32_t (&)[5]) override {}
    XFont* GetDefaultFont() override
    {
        ++fontRequests;
        return &font;
    }
    void DrawTextScaled(XFont*, int, int, const char*, float, float, ArgbColour, int, int, int, int) override {}
    void DrawText(XFont* f, int x, int y, const char* text, ArgbColour, int) override
    {
        texts.push_back({f, x, y, text ? text : ""});
    }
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
    bool ReadPixels(Zubo::Graphic::ImageData& picture) override
    {
        ++pixelReads;
        // A small picture of the back buffer's colour, 0x00RRGGBB.
        if (!picture.CreateData(4, 2, Zubo::Graphic::PF_X8R8G8B8))
            return false;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(picture.PixelAddress(x, y), &pictureColour, 4);
        return true;
    }
    void GetPixelOffset(float& x, float& y) const override { x = y = 0.0f; }
    bool PresentsWithVsync() const override { return vsync; }

private:
    void Log(const std::string& what) { journal_.push_back(name_ + "." + what); }

    std::string name_;
    Journal& journal_;
    int width_ = 0;
    int height_ = 0;
    int format_ = 0;
    bool fullscreen_ = false;
    XRect clip_;
};

class FakeSound final : public Zubo::Service::ServiceImpl<XSound>
{
public:
    explicit FakeSound(Journal& journal) : journal_(journal) {}
    void* Export() { return static_cast<void*>(static_cast<XSound*>(this)); }
    bool initializeResult = true;
    int volume = -1;

    bool Initialize(Zubo::IEnvironment*, int) override
    {
        journal_.push_back("sound.Initialize");
        return initializeResult;
    }
    void Release() override { journal_.push_back("sound.Release"); }
    void SetVolume(int v, int) override { volume = v; }
    void Play(XSoundObject*, int) override {}

private:
    Journal& journal_;
};

class FakeMusic final : public Zubo::Service::ServiceImpl<XMusic>
{
public:
    explicit FakeMusic(Journal& journal) : journal_(journal) {}
    void* Export() { return static_cast<void*>(static_cast<XMusic*>(this)); }
    int volume = -1;

    bool Initialize(Zubo::IEnvironment*, void*) override
    {
        journal_.push_back("music.Initialize");
        return true;
    }
    void Release() override { journal_.push_back("music.Release"); }
    void SetVolume(int v) override { volume = v; }
    bool Open(const char*) override { return false; }
    bool Play(bool) override { return false; }

private:
    Journal& journal_;
};

class FakeInput final : public TestSupport::NullInput
{
public:
    explicit FakeInput(Journal& journal) : journal_(journal) {}
    void* Export() { return static_cast<void*>(static_cast<XInput*>(this)); }
    std::set<int> pressed; // answered by WasPressed until the next Update
    std::vector<float> updates;

    // Hands the records posted since the last frame to the GUI, as the module does.
    void Update(float seconds) override
    {
        updates.push_back(seconds);
        Flush();
    }
    bool Initialize(Zubo::IEnvironment*) override
    {
        journal_.push_back("input.Initialize");
        return true;
    }
    void Release() override { journal_.push_back("input.Release"); }
    bool WasPressed(int code) const override { return pressed.count(code) != 0; }

private:
    Journal& journal_;
};

// The application a test runs: records its hooks.
class TestApp final : public CXFrameApp
{
public:
    void Configure(WindowDescription& description) override
    {
        description.width = 800;
        description.height = 600;
        description.title = "Test";
        description.fixedSize = true;
    }
    bool OnInit() override { return onInit ? onInit(*this) : true; }
    void OnFrame(float seconds) override { frameTimes.push_back(seconds); }
    void OnTick() override { ++ticks; }

    std::function<bool(TestApp&)> onInit;
    std::vector<float> frameTimes;
    int ticks = 0;
};

// The fakes, the module table naming them by the real module names, and an
// application wired to the headless platform. The user folder and the
// screenshot folder are a fresh temporary folder.
class FrameRig
{
public:
    FrameRig();
    ~FrameRig();
    FrameRig(const FrameRig&) = delete;
    FrameRig& operator=(const FrameRig&) = delete;

    // OnInit loads the devices, as a game's does.
    void InitDevicesOnStart();
    // Replaces the application by a fresh one on the same platform and folder.
    void RenewApp();
    // Runs the application to its end; the idle handler is called on every
    // pass that finds no message (where the test scripts the frame).
    int Run(std::function<void(FrameRig&, int pass)> idle);

    // The headless window of the application, or null.
    Platform::HeadlessWindow* Window() const;
    // Dispatches everything queued, as one message pass of the loop does.
    void Pump();

    Journal journal;
    Platform::HeadlessMessagePump pump;
    Platform::FakeClock clock;
    Platform::StaticModuleLoader loader;
    Platform::RecordingMessageBox box;
    FakeRenderer gl{"gl", journal};
    FakeRenderer sdl{"sdl", journal};
    FakeRenderer soft{"soft", journal};
    FakeSound sound{journal};
    FakeMusic music{journal};
    FakeInput input{journal};
    std::filesystem::path folder;
    std::unique_ptr<TestApp> app;
};

} // namespace FrameTest
