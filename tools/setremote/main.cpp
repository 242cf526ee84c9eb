// setremote: sets one value in a running game that was started with remote
// settings switched on.
//
//   setremote PID KEY=VALUE
//
// Sends "[set]KEY=VALUE" to the game's socket "corvanta.PID.sock" in
// $XDG_RUNTIME_DIR. A text that already starts with "[set]" is sent as given.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ipc.h"

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: setremote PID KEY=VALUE\n"
                         "  e.g. setremote 4242 Music.Volume=40\n");
    return 2;
}

bool ParsePid(const char* text, long& pid)
{
    if (!*text || std::strlen(text) > 9)
        return false;
    pid = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        pid = pid * 10 + (*p - '0');
    }
    return pid > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    long pid = 0;
    if (!ParsePid(argv[1], pid))
    {
        std::fprintf(stderr, "setremote: '%s' is not a process id\n", argv[1]);
        return Usage();
    }
    std::string text = argv[2];
    if (text.rfind("[set]", 0) != 0)
        text.insert(0, "[set]");
    const std::size_t equals = text.find('=', 5);
    if (equals == std::string::npos || equals == 5)
    {
        std::fprintf(stderr, "setremote: '%s' is not KEY=VALUE\n", argv[2]);
        return Usage();
    }
    if (text.size() > Platform::kRemoteDatagramLimit)
    {
        std::fprintf(stderr, "setremote: the setting is longer than %zu bytes\n", Platform::kRemoteDatagramLimit);
        return 1;
    }
    const std::string path = Platform::RemoteSettingsSocketPath(pid);
    if (path.empty())
    {
        std::fprintf(stderr, "setremote: XDG_RUNTIME_DIR is not set, so the game cannot be found\n");
        return 1;
    }
    if (!Platform::SendDatagram(path, text))
    {
        std::fprintf(stderr, "setremote: no game with remote settings at %s\n", path.c_str());
        return 1;
    }
    return 0;
}
