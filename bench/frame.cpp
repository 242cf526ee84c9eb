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
#include "devices/XNullInput.h"
#include "devices/XNullRenderer.h"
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

class TrivialState final : public GUIGameState<XRenderer>
{
public:
    // The copy carries the tick count with it.
    std::unique_ptr<ICloneAble> Clone() const override { return std::make_unique<TrivialState>(*this); }
    // Drawing sets only a blend mode, so the renderer's work per frame stays minimal.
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
        // The state is pushed only after the devices have started.
        States().PushState(std::make_unique<TrivialState>());
        return true;
    }
    // Empty, so a timed pass measures the loop itself.
    void OnFrame(float) override {}
};

// Plain function entry points take no context, so they reach the Bench members through these
// pointers, which are valid only while that Bench lives.
XNullRenderer* theRenderer = nullptr;
XNullInput* theInput = nullptr;
// Casting to the interface type first makes the void pointer hold the XRenderer subobject's
// address.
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
        // Each module also exports its kind, so the loader can tell a renderer from an input
        // module.
        loader.AddExport("RendererGL.so", kModuleKindExport, reinterpret_cast<void*>(&RendererKind));
        loader.AddExport("InputSDL.so", kModuleKindExport, reinterpret_cast<void*>(&InputKind));
        // Sound and music modules without an interface: the silent ones stand in.
        loader.Add("SoundSDL.so", &NoInterface);
        loader.Add("MusicOgg.so", &NoInterface);
        // Restored in the destructor.
        previousSink = Zubo::SetLogSink(&sink);
        folder = std::filesystem::temp_directory_path() / "corvanta-bench-frame";
        std::filesystem::create_directories(folder);
    }
    ~Bench()
    {
        Zubo::SetLogSink(previousSink);
        std::filesystem::remove_all(folder);
    }

    // The platform, user folder, command line, frame cap and window description are all set before
    // InitInstance; a non-zero result gives null.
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

    XNullRenderer renderer;
    XNullInput input;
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
    // The activation pass happens before framesBefore is read, so its drawing is not counted.
    app->FramePass(); // takes the activation
    const long framesBefore = bench.renderer.frames;
    for (auto _ : state)
    {
        // The fake clock moves one 60 Hz frame per pass, so every pass sees the same elapsed time.
        clock.Advance(1.0 / 60.0);
        benchmark::DoNotOptimize(app->FramePass());
    }
    // Shows how many of the timed passes actually drew.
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
        // Skipping with an error ends the whole benchmark, not only this iteration.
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
        // Made inside the loop, so each start-up also pays for starting SDL video.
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
        // The app is released before the pump it was given.
        app.reset();
        pump.reset();
    }
}
BENCHMARK(BM_StartUpToFirstFrameSdlDummy)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main with the library's default start-up and console reporter.
BENCHMARK_MAIN();
