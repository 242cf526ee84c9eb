// Corvanta's program entry. Until the application frame is in place it tells
// what it is and how it is used.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("Corvanta %s\n", CORVANTA_VERSION);
            return 0;
        }
    std::printf("Corvanta %s - a single-screen platform game.\n"
                "Usage: corvanta [-f | -w] [/log:CHANNELS] [/logtofile:CHANNELS] [--version]\n"
                "The playable game is not part of this build yet.\n",
                CORVANTA_VERSION);
    return 0;
}
