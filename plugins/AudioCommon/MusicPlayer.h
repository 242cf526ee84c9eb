#pragma once
// The music module's player: one streamed Ogg track at a time on
// SDL_mixer's music stream, switching tracks without a hard cut: the track
// playing fades out (kFadeMilliseconds), then the next one fades in over
// the same time, about half a second in all. A timer sees the fade-out end
// and starts the next track, so Play returns at once. A switch at music
// volume 0 (the caller's own fade-out done) stops the old track at once.
//
// The timer runs on SDL's timer thread; every operation takes the player's
// lock. The player lives in this library rather than in the music module,
// so a timer that fires while the module is being unloaded never runs code
// that is gone, and SharedMixer's last release stops the timer thread.
//
// Tracks are read whole through the engine's file layer (at most
// kFileLimit bytes) and decoded by SDL_mixer as they play. Opening the track
// that is playing (or about to) keeps it going; a track that cannot be
// opened leaves nothing opened, and the next Play fades the music out.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _Mix_Music;

namespace Zubo::Gamebase::Audio
{

class MusicPlayer
{
public:
    static constexpr int kFadeMilliseconds = 250;
    static constexpr std::size_t kFileLimit = std::size_t(64) << 20;

    // The process's player.
    static MusicPlayer& Instance();

    // Starts and stops the player's use of the shared mixer. Start is false
    // (logged) without an audio device.
    bool Start();
    void Stop();
    bool Started() const;

    // volume 0..100 (clamped), applied at once, kept across Start and Stop.
    void SetVolume(int volume);
    // path as given; false (one log line) when it cannot be read or decoded.
    bool Open(const std::string& path);
    // Starts the opened track (again and again with loop), fading out what
    // plays. False when nothing is opened.
    bool Play(bool loop);
    // The path of the track playing or about to play, "" for none.
    std::string CurrentTrack() const;

private:
    struct Track;
    MusicPlayer() = default;
    static Uint32 OnTimer(Uint32 interval, void* player);
    Uint32 Tick(Uint32 interval);
    void FadeOutLocked();
    void StartLocked(std::unique_ptr<Track> track, bool loop);

    mutable std::mutex mutex_;
    bool started_ = false;
    int volume_ = 100;
    std::unique_ptr<Track> opened_; // waits for Play
    bool openedIsCurrent_ = false;  // Open named the track that plays already
    std::unique_ptr<Track> playing_;
    std::unique_ptr<Track> next_; // starts when playing_ has faded out
    bool nextLoop_ = false;
    SDL_TimerID timer_ = 0;
};

} // namespace Zubo::Gamebase::Audio
