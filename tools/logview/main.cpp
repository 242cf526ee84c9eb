// logview: prints every line the engine logs. Start it before the game; it
// listens on the debug-viewer socket in $XDG_RUNTIME_DIR until interrupted.
#include <cstdio>
#include <string>

#include "platform/ipc.h"

int main()
{
    const std::string path = Platform::DebugViewerSocketPath();
    if (path.empty())
    {
        std::fprintf(stderr, "logview: XDG_RUNTIME_DIR is not set, so there is nowhere to listen.\n");
        return 1;
    }
    Platform::DatagramReceiver receiver;
    if (!receiver.Bind(path))
    {
        std::fprintf(stderr, "logview: cannot listen on %s\n", path.c_str());
        return 1;
    }
    std::fprintf(stderr, "logview: listening on %s\n", path.c_str());
    std::string line;
    while (true)
        if (receiver.Receive(line, -1))
        {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        }
}
