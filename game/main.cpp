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
#include "base/Log.h"
#include "game/CorvantaFrame.h"
#include "platform/fs.h"
#include "platform/ipc.h"
#include "platform/window.h"

namespace
{

using Zubo::Gamebase::CXFrameApp;

Pippet2::CorvantaFrame theApplication;

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: corvanta [-f | -w] [/log:CHANNELS] [/logtofile:CHANNELS] [--frames N] [--remote-settings] "
                 "[--no-frame-cap] [--version]\n"
                 "  -f, -w             fullscreen or windowed (-w wins when both are given)\n"
                 "  /log:a,b           enable the log channels a and b; /logtofile: also writes them to log.txt\n"
                 "  --frames N         run N frames of the main loop, then save the settings and exit\n"
                 "  --remote-settings  accept \"[set]key=value\" settings from the setremote tool\n"
                 "  --no-frame-cap     never wait for the display's refresh when the renderer does not (benchmarks)\n"
                 "  --version          print the version and exit\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Log lines go to the debug viewer while the program runs.
    const std::unique_ptr<Platform::IDebugSink> viewer = Platform::CreateDebugViewerSink();
    const Zubo::ScopedLogSink logToViewer(viewer.get());

    int frames = 0;
    bool remoteSettings = false;
    bool frameCap = true;
    std::vector<std::string> arguments;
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
            const long count = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (count <= 0 || count > 100000000 || !end || *end != '\0')
            {
                std::fprintf(stderr, "corvanta: --frames needs a number of frames\n");
                PrintUsage(stderr);
                return 2;
            }
            frames = static_cast<int>(count);
            ++i;
            continue;
        }
        if (i > 0 && std::strcmp(argument, "--remote-settings") == 0)
        {
            remoteSettings = true;
            continue;
        }
        if (i > 0 && std::strcmp(argument, "--no-frame-cap") == 0)
        {
            frameCap = false;
            continue;
        }
        arguments.emplace_back(argument);
    }

    // Relative paths (sounds, levels, includes of the asset project) are
    // relative to the program folder.
    if (!Platform::ChangeToProgramFolder())
        Zubo::LogWarning("Corvanta: cannot change to the program folder %s", Platform::ProgramFolder().c_str());

    auto* application =
        dynamic_cast<CXFrameApp*>(Zubo::Gamebase::Framework::From(Zubo::GetEnvironment()->GetService("Application")));
    if (!application)
        return 1;

    Platform::VideoSystem video;
    if (!video.IsReady())
    {
        std::fprintf(stderr, "corvanta: the video system could not be started\n");
        return 1;
    }
    const std::unique_ptr<Platform::IMessagePump> pump = Platform::CreateSdlMessagePump();
    Platform::RemoteSettingsEndpoint remote;
    if (remoteSettings && remote.Open())
        pump->SetRemoteEndpoint(&remote);

    Zubo::Gamebase::FramePlatform platform;
    platform.pump = pump.get();
    application->SetPlatform(platform);
    application->SetArguments(std::move(arguments));
    application->SetFrameLimit(frames);
    application->SetFrameCap(frameCap);
    application->Configure(application->Description());
    const int status = application->Run();

    // The window and every SDL object go before the video system does.
    application->DetachPlatform();
    pump->SetRemoteEndpoint(nullptr);
    return status;
}
