#pragma once
// The music module ("MusicOgg.so"): XMusic on SDL_mixer's streamed music,
// through the shared player (MusicPlayer: tracks fade out and in when they
// change, about half a second in all).
//
// Initialize opens the shared audio device (false, with one log line, when
// there is none: the application then uses the silent music). Open takes
// the game's "sounds/<name>.ogg", relative to the program folder, and is
// false (one log line) for a file that is missing or no Ogg Vorbis; Play
// starts the opened track, looping with loop, and is false when nothing is
// opened; SetVolume takes 0..100, clamped, applied at once. Every operation
// before a successful Initialize, or after Release, does nothing (Open and
// Play answer false).
#include "devices/XMusic.h"
#include "services/Service.h"

namespace Zubo::Gamebase::Audio
{

class MusicOgg final : public Zubo::Service::ServiceImpl<XMusic>
{
public:
    bool Initialize(IEnvironment* environment, void* window) override;
    void Release() override;
    void SetVolume(int volume) override;
    bool Open(const char* path) override;
    bool Play(bool loop) override;

private:
    bool initialised_ = false;
};

} // namespace Zubo::Gamebase::Audio
