// Corvanta's program entry. The application object is built before main, as
// a static object that registers itself as the service "Application"; main
// finds it, gives it the system's window pump and runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "game/Corvanta.h"
#include "game/ReplayRun.h"
#include "game/states/CGSReplay.h"
#include "platform/fs.h"
#include "platform/ipc.h"
#include "platform/window.h"

namespace
{

// Being a namespace-scope object, it is constructed before main runs; main reaches it only through
// Corvanta::Get.
Pippet2::Corvanta theApplication;

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: corvanta [-f | -w] [/log:CHANNELS] [/logtofile:CHANNELS] [--frames N] [--remote-settings]\n"
                 "                [--no-frame-cap] [--data DIR] [--record FILE] [--version]\n"
                 "       corvanta --frames N --shot FILE.tga [--data DIR]\n"
                 "       corvanta --replay FILE [--level N] [--until-event E] [--steps N] [--shot FILE.tga] [--data DIR]\n"
                 "  -f, -w             fullscreen or windowed (-w wins when both are given)\n"
                 "  /log:a,b           enable the log channels a and b; /logtofile: also writes them to log.txt\n"
                 "  --frames N         run N frames of the main loop, then save the settings and exit\n"
                 "  --remote-settings  accept \"[set]key=value\" settings from the setremote tool\n"
                 "  --no-frame-cap     never wait for the display's refresh when the renderer does not (benchmarks)\n"
                 "  --data DIR         read and save the levels in DIR/data/level<n>.dat only, instead of the program's\n"
                 "                     own and the player's edited copies\n"
                 "  --record FILE      write the input of each run played into the replay FILE\n"
                 "  --replay FILE      play the replay FILE back without a visible window at full speed and exit:\n"
                 "                     0 when the run ends as recorded (or reaches E), 1 when not, 3 when it cannot run\n"
                 "  --level N          start the replay at level N instead of the recorded one\n"
                 "  --until-event E    stop at E: cleared, died, gameover or complete\n"
                 "  --steps N          stop after N updates of the level\n"
                 "  --shot FILE.tga    save the last frame of the replay (or of the N frames) as a picture, drawn unseen\n"
                 "                     by the software renderer without the player's settings\n"
                 "  --version          print the version and exit\n");
}

// Only a complete decimal number from 1 to limit is accepted: "12x", "0", "-3" and null text all
// fail. An overflowing value is clamped by strtoll to a value past every limit used here, so it
// fails too.
bool ReadCount(const char* text, long long limit, long long& value)
{
    char* end = nullptr;
    value = text ? std::strtoll(text, &end, 10) : 0;
    return text && end && *end == '\0' && value > 0 && value <= limit;
}

// A path the user gave, made absolute before the program moves to its folder.
std::string Absolute(const char* path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the path cannot be made absolute, it is kept as given and read relative to the program
    // folder.
    return error ? std::string(path) : absolute.string();
}

int Usage(const char* message)
{
    std::fprintf(stderr, "corvanta: %s\n", message);
    PrintUsage(stderr);
    // Every "return Usage(...)" in main therefore exits with status 2 for a bad command line.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Log lines go to the debug viewer while the program runs.
    const std::unique_ptr<Platform::IDebugSink> viewer = Platform::CreateDebugViewerSink();
    const Zubo::ScopedLogSink logToViewer(viewer.get());

    int frames = 0;
    bool remoteSettings = false;
    bool replay = false;
    Pippet2::CGSReplay::Options replayOptions;
    std::string dataFolder;
    std::string recordFile;
    bool frameCap = true;
    std::vector<std::string> arguments;
    // The loop starts at the program name, but is requires i > 0, so argv[0] matches no option and
    // goes into arguments.
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i];
        // Options that take a value consume it with ++i; value is null after the last argument.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const auto is = [&](const char* name) { return i > 0 && std::strcmp(argument, name) == 0; };
        long long count = 0;
        // These exit as soon as they are reached, without parsing any option after them.
        if (is("--version"))
        {
            std::printf("Corvanta %s\n", CORVANTA_VERSION);
            return 0;
        }
        if (is("--help"))
        {
            PrintUsage(stdout);
            return 0;
        }
        if (is("--frames"))
        {
            if (!ReadCount(value, 100000000, count))
                return Usage("--frames needs a number of frames");
            frames = static_cast<int>(count);
            ++i;
        }
        else if (is("--remote-settings"))
            remoteSettings = true;
        else if (is("--replay") || is("--shot") || is("--data") || is("--record"))
        {
            // A value starting with "--" counts as missing, so "--replay --level 3" is rejected
            // instead of treating "--level" as the file name.
            if (!value || !*value || std::strncmp(value, "--", 2) == 0)
                return Usage("a file or folder name is missing");
            if (is("--replay"))
            {
                replay = true;
                replayOptions.replayFile = Absolute(value);
            }
            else if (is("--shot"))
                replayOptions.shotFile = Absolute(value);
            else if (is("--data"))
                dataFolder = Absolute(value);
            else
                recordFile = Absolute(value);
            ++i;
        }
        else if (is("--level") || is("--steps"))
        {
            // The limits differ: a level number may be up to 1000000, a step count up to 2^40.
            if (!ReadCount(value, is("--level") ? 1000000 : 1LL << 40, count))
                return Usage(is("--level") ? "--level needs a level number" : "--steps needs a number of updates");
            if (is("--level"))
                replayOptions.level = static_cast<std::int32_t>(count);
            else
                replayOptions.steps = static_cast<std::uint64_t>(count);
            ++i;
        }
        else if (is("--until-event"))
        {
            // A missing value and an unknown word both become -1 and are rejected.
            replayOptions.until = value ? Pippet2::ReplayRun::ParseUntil(value) : -1;
            if (replayOptions.until < 0)
                return Usage("--until-event takes cleared, died, gameover or complete");
            ++i;
        }
        else if (is("--no-frame-cap"))
            frameCap = false;
        else
            arguments.emplace_back(argument);
    }
    // These options are checked against their defaults of zero, so they are accepted only together
    // with --replay.
    if (!replay && (replayOptions.level != 0 || replayOptions.until != 0 || replayOptions.steps != 0))
        return Usage("--level, --until-event and --steps go with --replay");
    // --shot without --replay means a picture after the --frames run, so it needs a positive frame
    // count.
    const bool framesShot = !replay && !replayOptions.shotFile.empty();
    if (framesShot && frames <= 0)
        return Usage("--shot goes with --replay or --frames");

    // The variables are set before the video system below starts SDL, so the dummy drivers are the
    // ones picked up.
    if (replay || framesShot)
    {
        // A replay, or a picture of the first frames, runs unseen and unheard, on the software renderer, and
        // neither reads nor writes the player's settings.
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Relative paths (sounds, levels, includes of the asset project) are
    // relative to the program folder.
    if (!Platform::ChangeToProgramFolder())
        Zubo::LogWarning("Corvanta: cannot change to the program folder %s", Platform::ProgramFolder().c_str());

    // Exits with 1 when the static application object has not registered itself.
    Pippet2::Corvanta* application = Pippet2::Corvanta::Get();
    if (!application)
        return 1;
    if (!dataFolder.empty())
    {
        // Only the named folder's levels: the player's own copies stay out.
        application->SetLevelFolder(dataFolder);
        application->SetUserLevelFolder("");
    }
    if (!recordFile.empty())
        application->SetRecordPath(recordFile);
    // An empty user folder keeps the run away from the player's stored settings, and the software
    // renderer can draw without a real display.
    if (replay || framesShot)
    {
        application->Storage().SetUserFolder("");
        application->rendererModule = "RendererSoft.so";
    }
    if (replay)
        application->SetFirstState(std::make_unique<Pippet2::CGSReplay>(replayOptions));
    if (framesShot)
        application->SetFinalShot(replayOptions.shotFile);

    // The video system must be ready before the SDL message pump is created.
    Platform::VideoSystem video;
    if (!video.IsReady())
    {
        std::fprintf(stderr, "corvanta: the video system could not be started\n");
        return 1;
    }
    const std::unique_ptr<Platform::IMessagePump> pump = Platform::CreateSdlMessagePump();
    Platform::RemoteSettingsEndpoint remote;
    // Without the flag, or when the endpoint fails to open, the program runs on without remote
    // settings and reports nothing.
    if (remoteSettings && remote.Open())
        pump->SetRemoteEndpoint(&remote);

    Zubo::Gamebase::FramePlatform platform;
    platform.pump = pump.get();
    application->SetPlatform(platform);
    application->SetArguments(std::move(arguments));
    application->SetFrameLimit(frames);
    // A replay never waits for the display, so it runs at full speed whatever the options say.
    application->SetFrameCap(frameCap && !replay);
    application->Configure(application->Description());
    const int status = application->Run();

    // The window and every SDL object go before the video system does.
    application->DetachPlatform();
    // remote was declared after pump and is destroyed first, so the pump must not keep its pointer
    // past this point.
    pump->SetRemoteEndpoint(nullptr);
    return status;
}
