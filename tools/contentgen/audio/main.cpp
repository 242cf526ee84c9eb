// audiogen CONTENT_DIR OUT_DIR: builds the game's sound effects and music from
// their text sources and prints what it built.
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/contentgen/audio/AudioContent.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: audiogen CONTENT_DIR OUT_DIR\n"
                             "  builds CONTENT_DIR/sounds/*.sfx and CONTENT_DIR/music/*.txt into OUT_DIR/sounds/\n");
        // Exit status is 2 for wrong arguments, 1 for a failed build and 0 on success.
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    Contentgen::Audio::AudioBuildStats stats;
    std::string error;
    // The braces pass a value-initialised third argument. The stats are filled by the build and
    // read only after it succeeds.
    if (!Contentgen::Audio::BuildAudioContent(argv[1], argv[2], {}, &stats, error))
    {
        std::fprintf(stderr, "audiogen: %s\n", error.c_str());
        return 1;
    }
    // The time covers only the build, not the printing that follows.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Notes are printed only on success; a failed build shows just the error line.
    for (const std::string& note : stats.notes)
        std::printf("%s\n", note.c_str());
    std::printf("audiogen: %d built, %d up to date, %.2f s\n", stats.built, stats.upToDate, seconds);
    return 0;
}
