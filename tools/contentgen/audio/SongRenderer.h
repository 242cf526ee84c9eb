#pragma once
// Plays a song through a General MIDI SoundFont synthesiser into a seamless
// stereo loop: the piece is rendered once with room for its reverb and
// release tails, and the tails are then laid over the loop's beginning, as
// they sound when the loop repeats.
#include <string>
#include <vector>

namespace Contentgen::Audio
{

struct Song;

inline constexpr int kMusicSampleRate = 44100;

// The Debian path of the General MIDI SoundFont the music is made with.
const char* DefaultSoundFont();

// stereo receives interleaved left/right frames, exactly one loop long.
bool RenderSong(const Song& song, const std::string& soundFont, int sampleRate, std::vector<float>& stereo,
                std::string& error);

} // namespace Contentgen::Audio
