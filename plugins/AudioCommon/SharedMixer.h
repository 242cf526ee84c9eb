#pragma once
// The one audio device the sound and music modules share. Each module
// acquires it in Initialize and gives it back in Release; the first user
// opens SDL's audio subsystem and SDL_mixer, the last one closes them, so
// either module can be missing, fail or be released first. The count lives
// in this library, which both modules load, so there is one count per
// process.
//
// The device plays 44100 Hz, 16-bit stereo in blocks of 1024 frames (about
// 23 ms: a shot is heard at once).
namespace Zubo::Gamebase::Audio
{

class SharedMixer
{
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 1024;

    // Opens the device for its first user. False (one log line naming user)
    // when there is no audio device; the count is then unchanged.
    static bool Acquire(const char* user);
    // One user less; the last one closes the device. Extra calls do nothing.
    static void Release();
    static int Users();
};

} // namespace Zubo::Gamebase::Audio
