// Feeds arbitrary bytes to the song reader and checks that every note it
// accepts lies inside the loop with a playable key and velocity.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "tools/contentgen/audio/Song.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    using namespace Contentgen::Audio;
    Song song;
    std::string error;
    if (ParseSong(std::string_view(reinterpret_cast<const char*>(data), size), song, error))
    {
        if (song.bars <= 0 || song.Seconds() > kMaxSongSeconds || song.notes.size() > kMaxSongNotes)
            __builtin_trap();
        for (const SongNote& n : song.notes)
            if (n.start < 0 || n.start + n.length > song.bars + 1e-9 || n.key < 0 || n.key > 127 ||
                n.velocity < 1 || n.velocity > 127 || n.part < 0 ||
                static_cast<std::size_t>(n.part) >= song.parts.size())
                __builtin_trap();
    }
    return 0;
}
