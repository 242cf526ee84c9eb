#pragma once
// Builds the game's audio from its text sources:
//   CONTENT/sounds/<Name>.sfx -> OUT/sounds/<Name>.wav  (16-bit mono, 44100 Hz)
//   CONTENT/music/<name>.txt  -> OUT/sounds/<name>.ogg  (Ogg Vorbis stereo loop)
// Each output has a stamp beside it (<file>.stamp) holding a hash of its
// source and of the tool's version; an output whose stamp matches is kept.
#include <string>
#include <vector>

namespace Contentgen::Audio
{

struct AudioBuildOptions
{
    std::string soundFont;  // empty: $CORVANTA_SOUNDFONT, else the Debian SoundFont
};

struct AudioBuildStats
{
    int built = 0;
    int upToDate = 0;
    std::vector<std::string> notes; // one line per track built: length, loudness, peak
};

bool BuildAudioContent(const std::string& contentDir, const std::string& outDir, const AudioBuildOptions& options,
                       AudioBuildStats* stats, std::string& error);

} // namespace Contentgen::Audio

// The content build's entry point: every effect and track, with default options.
bool BuildAudioContent(const std::string& contentDir, const std::string& outDir, std::string& error);
