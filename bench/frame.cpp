// The application frame's own cost: one main-loop pass with plug-ins that do
// nothing and one trivial state (the loop's overhead, target a few
// microseconds), and start-up up to the first drawn frame without a display
// (target under 50 ms), once with the headless pump and once with SDL's dummy
// video driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CXFrameApp.h"
#include "app/GameState.h"
#include "base/Log.h"
#include "devices/XInput.h"
#include "devices/XRenderer.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/ipc.h"
#include "platform/module.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "services/Service.h"

namespace
{

using namespace Zubo::Gamebase;

class NullRenderer final : public Zubo::Service::ServiceImpl<XRenderer>
{
public:
    void ReleaseTexture(XTexture*) override {}
    bool Initialize(int w, int h, int, void*, bool, Zubo::IEnvironment*) override
    {
        width_ = w;
        height_ = h;
        return true;
    }
    void Release() override {}
    void Shutdown() override {}
    void Resize() override {}
    void SetTransform(int, const float*) override {}
    bool BeginScene() override
    {
        ++frames;
        return true;
    }
    void EndScene() override {}
    void Present(const XRect*, const XRect*) override {}
    bool SetDisplayMode(const XDisplayMode&) override { return true; }
    bool IsFullscreen() const override { return false; }
    void SetState(int, int, int) override {}
    void SetClipRect(const XRect&) override {}
    void GetClipRect(XRect& rect) const override { rect = {0, 0, width_, height_}; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int GetPixelFormat() const override { return 4; }
    void BeginFrameState(int, int) override {}
    XTexture* CreateTexture(int, int, int, int, int) override { return nullptr; }
    void SetTexture(int, XTexture*) override {}
    void UpdateTexture(XTexture*, const Zubo::Graphic::ImageData&, int, int) override {}
    void SetColorRecord(const std::uint32_t (&)[5]) override {}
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
    bool ReadPixels(Zubo::Graphic::ImageData&) override { return false; }
    void GetPixelOffset(float& x, float& y) const override { x = y = 0.0f; }
    bool PresentsWithVsync() const override { return false; }

    long frames = 0;

private:
    int width_ = 0;
    int height_ = 0;
};

class NullInput final : public Zubo::Service::ServiceImpl<XInput>
{
public:
    void Update(float) override {}
    bool Initialize(Zubo::IEnvironment*) override { return true; }
    void Release() override {}
    bool HasJoystick() const override { return false; }
    int GetPressedBinding() override { return 0; }
    bool IsDown(int) const override { return false; }
    bool WasPressed(int) const override { return false; }
    int MakeBinding(int code) const override { return code; }
    bool IsBindingDown(int) const override { return false; }
    bool WasBindingPressed(int) const override { return false; }
    bool IsShiftDown() const override { return false; }
    int GetMouseX() const override { return 0; }
    int GetMouseY() const override { return 0; }
    void GetMousePosition(int& x, int& y) const override { x = y = 0; }
    int GetMouseButtons() const override { return 0; }
    std::string GetBindingName(int) const override { return {}; }
};

class TrivialState final : public GUIGameState<XRenderer>
{
public:
    std::unique_ptr<ICloneAble> Clone() const override { return std::make_unique<TrivialState>(*this); }
    void Display(XRenderer& renderer) override { renderer.SetBlendMode(1); }
    void Tick() override { ++ticks; }
    long ticks = 0;
};

class BenchApp final : public CXFrameApp
{
public:
    void Configure(WindowDescription& description) override
    {
        description.width = 800;
        description.height = 600;
        description.title = "bench";
        description.fixedSize = true;
    }
    bool OnInit() override
    {
        if (!InitDevices())
            return false;
        States().PushState(std::make_unique<TrivialState>());
        return true;
    }
    void OnFrame(float) override {}
};

NullRenderer* theRenderer = nullptr;
NullInput* theInput = nullptr;
void* RendererEntry() { return static_cast<void*>(static_cast<XRenderer*>(theRenderer)); }
void* InputEntry() { return static_cast<void*>(static_cast<XInput*>(theInput)); }
void* NoInterface() { return nullptr; }
ModuleKind RendererKind() { return XRenderer::kModuleKind; }
ModuleKind InputKind() { return XInput::kModuleKind; }

// Plug-ins, a quiet log and a user folder for the settings file.
struct Bench
{
    Bench()
    {
        theRenderer = &renderer;
        theInput = &input;
        loader.Add("RendererGL.so", &RendererEntry);
        loader.Add("InputSDL.so", &InputEntry);
        loader.AddExport("RendererGL.so", kModuleKindExport, reinterpret_cast<void*>(&RendererKind));
        loader.AddExport("InputSDL.so", kModuleKindExport, reinterpret_cast<void*>(&InputKind));
        // Sound and music modules without an interface: the silent ones stand in.
        loader.Add("SoundSDL.so", &NoInterface);
        loader.Add("MusicOgg.so", &NoInterface);
        previousSink = Zubo::SetLogSink(&sink);
        folder = std::filesystem::temp_directory_path() / "corvanta-bench-frame";
        std::filesystem::create_directories(folder);
    }
    ~Bench()
    {
        Zubo::SetLogSink(previousSink);
        std::filesystem::remove_all(folder);
    }

    std::unique_ptr<BenchApp> Start(Platform::IMessagePump& pump, Platform::IClock& clock)
    {
        auto app = std::make_unique<BenchApp>();
        FramePlatform platform;
        platform.pump = &pump;
        platform.clock = &clock;
        platform.modules = &loader;
        platform.messageBox = &box;
        app->SetPlatform(platform);
        app->Storage().SetUserFolder(folder.string());
        app->SetCommandLine("corvanta");
        app->SetFrameCap(false); // passes as fast as they go
        app->Configure(app->Description());
        return app->InitInstance() == 0 ? std::move(app) : nullptr;
    }

    NullRenderer renderer;
    NullInput input;
    Platform::StaticModuleLoader loader;
    Platform::RecordingMessageBox box;
    Platform::FakeDebugSink sink;
    Platform::IDebugSink* previousSink = nullptr;
    std::filesystem::path folder;
};

void BM_MainLoopPass(benchmark::State& state)
{
    Bench bench;
    Platform::HeadlessMessagePump pump;
    Platform::FakeClock clock;
    std::unique_ptr<BenchApp> app = bench.Start(pump, clock);
    if (!app)
    {
        state.SkipWithError("start-up failed");
        return;
    }
    app->FramePass(); // takes the activation
    const long framesBefore = bench.renderer.frames;
    for (auto _ : state)
    {
        clock.Advance(1.0 / 60.0);
        benchmark::DoNotOptimize(app->FramePass());
    }
    state.counters["drawn"] = static_cast<double>(bench.renderer.frames - framesBefore);
    app->DetachPlatform();
}
BENCHMARK(BM_MainLoopPass)->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrameHeadlessPump(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state)
    {
        Platform::HeadlessMessagePump pump;
        std::unique_ptr<BenchApp> app = bench.Start(pump, Platform::SystemClock());
        const long before = bench.renderer.frames;
        // The first pass takes the window's activation, the next one draws.
        for (int pass = 0; app && pass < 3 && bench.renderer.frames == before; ++pass)
            app->FramePass();
        if (!app || bench.renderer.frames == before)
        {
            state.SkipWithError("no frame was drawn");
            return;
        }
        app->DetachPlatform();
    }
}
BENCHMARK(BM_StartUpToFirstFrameHeadlessPump)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrameSdlDummy(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Bench bench;
    for (auto _ : state)
    {
        Platform::VideoSystem video;
        if (!video.IsReady())
        {
            state.SkipWithError("SDL video could not start");
            return;
        }
        std::unique_ptr<Platform::IMessagePump> pump = Platform::CreateSdlMessagePump();
        std::unique_ptr<BenchApp> app = bench.Start(*pump, Platform::SystemClock());
        const long before = bench.renderer.frames;
        // The SDL pump announces the window active on its first pass.
        for (int pass = 0; app && pass < 3 && bench.renderer.frames == before; ++pass)
            app->FramePass();
        if (!app || bench.renderer.frames == before)
        {
            state.SkipWithError("no frame was drawn");
            return;
        }
        app->DetachPlatform();
        app.reset();
        pump.reset();
    }
}
BENCHMARK(BM_StartUpToFirstFrameSdlDummy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
