/*
 * Implements FrameRig. The rig creates a fresh temporary folder, registers the fake renderer,
 * sound, music and input modules under module file names in the static loader, and builds a
 * TestApp wired to the headless pump, fake clock, loader and recording message box. The loader's
 * entries are plain functions, so they reach the fakes through the file-wide current pointer,
 * which the constructor sets and the destructor clears. Run installs an idle handler that scripts
 * each frame, and Pump drains the message queue outside the loop.
 */
#include "FrameTestSupport.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/window.h"
#include "support/ModuleKinds.h"

namespace FrameTest
{

namespace
{

FrameRig* current = nullptr;

// Each entry returns the live rig's fake as its interface pointer, or null when no rig is live.
void* GlEntry() { return current ? current->gl.Export() : nullptr; }
void* SdlEntry() { return current ? current->sdl.Export() : nullptr; }
void* SoftEntry() { return current ? current->soft.Export() : nullptr; }
void* SoundEntry() { return current ? current->sound.Export() : nullptr; }
void* MusicEntry() { return current ? current->music.Export() : nullptr; }
void* InputEntry() { return current ? current->input.Export() : nullptr; }

std::filesystem::path MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "frame-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place inside the string's buffer; if it fails, the temporary
    // directory itself is used.
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

} // namespace

FrameRig::FrameRig() : folder(MakeFolder())
{
    current = this;
    loader.Add("RendererGL.so", &GlEntry);
    loader.Add("RendererSDL.so", &SdlEntry);
    loader.Add("RendererSoft.so", &SoftEntry);
    loader.Add("SoundSDL.so", &SoundEntry);
    loader.Add("MusicOgg.so", &MusicEntry);
    loader.Add("InputSDL.so", &InputEntry);
    TestSupport::AddStandardModuleKinds(loader);
    RenewApp();
}

FrameRig::~FrameRig()
{
    // The application is destroyed first, while the fakes and current still exist for its
    // shutdown. remove_all takes an error_code so the destructor never throws.
    app.reset();
    current = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void FrameRig::RenewApp()
{
    // The old application is destroyed before the new one is made, so its registered services are
    // gone before the new one registers the same names.
    app.reset();
    app = std::make_unique<TestApp>();
    FramePlatform platform;
    platform.pump = &pump;
    platform.clock = &clock;
    platform.modules = &loader;
    platform.messageBox = &box;
    app->SetPlatform(platform);
    app->Storage().SetUserFolder(folder.string());
    app->SetScreenshotFolder(folder.string());
    app->SetCommandLine("corvanta");
    // TestApp::Configure fills the description with an 800x600 fixed-size window titled Test.
    app->Configure(app->Description());
}

void FrameRig::InitDevicesOnStart()
{
    app->onInit = [](TestApp& a) { return a.InitDevices(); };
}

int FrameRig::Run(std::function<void(FrameRig&, int pass)> idle)
{
    // An active pass may find the queue empty more than once (when the script
    // queues messages); the script runs once per active pass, and on every
    // idle moment while the window is inactive.
    int calls = 0;
    // calls and scriptedFrame live on this stack frame and the handler captures them by reference,
    // which is why the handler is removed before Run returns.
    int scriptedFrame = -1;
    pump.SetIdleHandler(
        [this, idle, &calls, &scriptedFrame](Platform::HeadlessMessagePump&)
        {
            if (app->IsActive())
            {
                // While the window is active, a second idle moment in the same frame is skipped,
                // so the script sees each frame once.
                if (app->FramesRun() == scriptedFrame)
                    return;
                scriptedFrame = app->FramesRun();
            }
            idle(*this, calls++);
        });
    const int status = app->Run();
    pump.SetIdleHandler(nullptr);
    return status;
}

Platform::HeadlessWindow* FrameRig::Window() const
{
    return dynamic_cast<Platform::HeadlessWindow*>(app->MainWindow().GetWindow());
}

void FrameRig::Pump()
{
    Platform::Message message;
    // QueuedCount is checked on each turn, so messages queued while another is dispatched are
    // handled in the same call.
    while (pump.QueuedCount() > 0 && pump.Peek(message, true))
        pump.Dispatch(message);
}

} // namespace FrameTest
