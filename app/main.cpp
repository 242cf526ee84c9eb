// Corvanta's program entry. The application object is built before main, as
// a static object that registers itself as the service "Application"; main
// finds it, gives it the system's window pump and runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CXFrameApp.h"
#include "app/GlobalClassRegistry.h"
#include "platform/fs.h"
#include "platform/ipc.h"
#include "platform/window.h"
#include "services/Log.h"

namespace
{

using Zubo::Gamebase::CXFrameApp;
using Zubo::Gamebase::IGameState;
using Zubo::Gamebase::WindowDescription;
using Zubo::Gamebase::XRenderer;

// Looked up in the class registry when OnInit runs, not before.
constexpr const char* kFirstState = "GSMenu";

// Until the game's own application class exists, this one stands in for it:
// the game's window, start-up of the plug-ins that are installed, and the
// first state when it is registered.
class CorvantaFrame final : public CXFrameApp
{
public:
    // Runs before main, because theApplication is a static object, so the project is set long
    // before Run.
    CorvantaFrame() { SetProject("Corvanta.assetproject", "Zubo Games/Corvanta"); }

    // main calls this just before Run, filling the description it hands in.
    void Configure(WindowDescription& description) override
    {
        description.width = 800;
        description.height = 600;
        description.title = "Corvanta";
        description.fixedSize = true;
        description.iconResourceId = 106;
    }

    // Plug-ins are optional: a program folder without them runs with no devices. When they are
    // present, a device start-up failure makes OnInit return false. A missing first state only
    // draws a warning.
    bool OnInit() override
    {
        if (PluginsInstalled())
        {
            if (!InitDevices())
                return false;
        }
        else
            Zubo::LogMessage("Corvanta: no input and renderer modules in the program folder, running without plug-ins");

        // A null result is taken to mean the state is not registered.
        auto state = Zubo::Gamebase::GlobalClassRegistry::Instance().CreateAs<IGameState<XRenderer>>(kFirstState);
        if (state)
            States().PushState(std::move(state));
        else
            Zubo::LogWarning("Corvanta: the first state %s is not registered, running without a state", kFirstState);
        return true;
    }

    // Frames do nothing here; the work is in the state ticked by OnTick.
    void OnFrame(float) override {}

    // The active state is ticked a second time in every step.
    void OnTick() override { States().TickActive(); }

private:
    // A module counts as present when its file in the program folder opens for binary reading; it
    // is closed again at once.
    static bool Readable(const char* module)
    {
        const std::string path = Platform::ProgramFolder() + module;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return false;
        std::fclose(file);
        return true;
    }
    // True only when the input module and at least one renderer module are present; any single
    // renderer is enough.
    static bool PluginsInstalled()
    {
        if (!Readable(Zubo::Gamebase::kInputModule))
            return false;
        for (const char* renderer : Zubo::Gamebase::kRendererModules)
            if (Readable(renderer))
                return true;
        return false;
    }
};

CorvantaFrame theApplication;

// to is stdout for --help and stderr after a bad --frames.
void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: corvanta [-f | -w] [/log:CHANNELS] [/logtofile:CHANNELS] [--frames N] [--remote-settings] "
                 "[--version]\n"
                 "  -f, -w             fullscreen or windowed (-w wins when both are given)\n"
                 "  /log:a,b           enable the log channels a and b; /logtofile: also writes them to log.txt\n"
                 "  --frames N         run N frames of the main loop, then save the settings and exit\n"
                 "  --remote-settings  accept \"[set]key=value\" settings from the setremote tool\n"
                 "  --version          print the version and exit\n");
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 0;
    bool remoteSettings = false;
    std::vector<std::string> arguments;
    // argv[0] and every argument not handled here are kept in order for the application, so -f, -w
    // and the /log switches reach it unchanged. Options are matched only from argv[1] on.
    // --version and --help end the program at once with status 0.
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (i > 0 && std::strcmp(argument, "--version") == 0)
        {
            std::printf("Corvanta %s\n", CORVANTA_VERSION);
            return 0;
        }
        if (i > 0 && std::strcmp(argument, "--help") == 0)
        {
            PrintUsage(stdout);
            return 0;
        }
        if (i > 0 && std::strcmp(argument, "--frames") == 0)
        {
            char* end = nullptr;
            // Example: "--frames 50" sets 50 and skips the number. A missing number gives 0, "50x"
            // leaves end at 'x', and values outside 1 to 100000000 fail; each of these exits with
            // status 2.
            const long count = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (count <= 0 || count > 100000000 || !end || *end != '\0')
            {
                std::fprintf(stderr, "corvanta: --frames needs a number of frames\n");
                PrintUsage(stderr);
                return 2;
            }
            // A later --frames replaces an earlier one.
            frames = static_cast<int>(count);
            ++i;
            continue;
        }
        if (i > 0 && std::strcmp(argument, "--remote-settings") == 0)
        {
            remoteSettings = true;
            continue;
        }
        arguments.emplace_back(argument);
    }

    // Relative paths (sounds, levels, includes of the asset project) are
    // relative to the program folder.
    if (!Platform::ChangeToProgramFolder())
        Zubo::LogWarning("Corvanta: cannot change to the program folder %s", Platform::ProgramFolder().c_str());

    // The static application object registered itself under "Application". If the lookup or the
    // cast fails, main returns 1 without a message.
    auto* application =
        dynamic_cast<CXFrameApp*>(Zubo::Gamebase::Framework::From(Zubo::GetEnvironment()->GetService("Application")));
    if (!application)
        return 1;

    // Declared before the pump and the endpoint, so it is destroyed after both of them.
    Platform::VideoSystem video;
    if (!video.IsReady())
    {
        std::fprintf(stderr, "corvanta: the video system could not be started\n");
        return 1;
    }
    const std::unique_ptr<Platform::IMessagePump> pump = Platform::CreateSdlMessagePump();
    Platform::RemoteSettingsEndpoint remote;
    // Without --remote-settings, or when the endpoint cannot be opened, the pump gets no endpoint
    // and nothing is reported.
    if (remoteSettings && remote.Open())
        pump->SetRemoteEndpoint(&remote);

    Zubo::Gamebase::FramePlatform platform;
    platform.pump = pump.get();
    platform.idleWaitMs = 10;
    application->SetPlatform(platform);
    application->SetArguments(std::move(arguments));
    // 0 when --frames was not given.
    application->SetFrameLimit(frames);
    application->Configure(application->Description());
    const int status = application->Run();

    // The window and every SDL object go before the video system does.
    application->DetachPlatform();
    // remote is destroyed before pump, so the pump's pointer to it is cleared first.
    pump->SetRemoteEndpoint(nullptr);
    return status;
}
