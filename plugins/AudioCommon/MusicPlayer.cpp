/*
 * Plays one track at a time on SDL_mixer's music stream for the single process-wide player. Open
 * reads a whole file into a Track held in opened_. Play either starts that track at once or parks
 * it in next_ and fades out what plays; an SDL timer calling Tick every kPollMilliseconds starts
 * next_ once the fade-out has ended. mutex_ guards all of this state and is taken on the timer
 * thread too, so helpers ending in Locked expect it held. Nothing opens or plays until Start has
 * taken a mixer reference.
 */
#include "plugins/AudioCommon/MusicPlayer.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "base/Log.h"
#include "platform/fs.h"
#include "plugins/AudioCommon/AudioFile.h"
#include "plugins/AudioCommon/SharedMixer.h"

namespace Zubo::Gamebase::Audio
{

namespace
{

// How often the timer looks whether a fade-out has ended.
constexpr Uint32 kPollMilliseconds = 20;

// Maps 0..100 onto the mixer's range with truncating integer division: with MIX_MAX_VOLUME at 128,
// 50 gives 64 and 99 gives 126.
int MixerVolume(int volume) { return volume * MIX_MAX_VOLUME / 100; }

// Relative paths ("sounds/ingame.ogg") are the program folder's.
std::string Resolve(const std::string& path)
{
    // The folder is prepended with no separator added; an empty path stays empty.
    if (path.empty() || path.front() == '/')
        return path;
    return Platform::ProgramFolder() + path;
}

} // namespace

struct MusicPlayer::Track
{
    std::string path;
    std::vector<std::uint8_t> bytes; // SDL_mixer streams from them while the track plays
    Mix_Music* music = nullptr;

    Track() = default;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;
    // Members are destroyed after this body runs, so music is freed while the bytes it reads from
    // still exist.
    ~Track()
    {
        if (music)
            Mix_FreeMusic(music);
    }
};

MusicPlayer& MusicPlayer::Instance()
{
    // Never destroyed: a timer may still look at it while the process ends.
    static MusicPlayer* const player = new MusicPlayer;
    return *player;
}

bool MusicPlayer::Start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Start takes no second mixer reference, so one Stop balances any number of Starts.
    if (started_)
        return true;
    if (!SharedMixer::Acquire("MusicOgg"))
        return false;
    started_ = true;
    Mix_VolumeMusic(MixerVolume(volume_));
    return true;
}

void MusicPlayer::Stop()
{
    SDL_TimerID timer = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_)
            return;
        // Cleared before the timer is removed outside the lock, so a Tick that runs meanwhile sees
        // it false and returns 0.
        started_ = false;
        timer = timer_;
        timer_ = 0;
    }
    if (timer)
        SDL_RemoveTimer(timer);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Halting first ends any fade, so freeing the track does not wait.
        Mix_HaltMusic();
        playing_.reset();
        next_.reset();
        opened_.reset();
        openedIsCurrent_ = false;
    }
    // Released last, after every track is freed, because the last release closes the audio device.
    SharedMixer::Release();
}

bool MusicPlayer::Started() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

void MusicPlayer::SetVolume(int volume)
{
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = std::clamp(volume, 0, 100);
    if (started_)
        Mix_VolumeMusic(MixerVolume(volume_));
}

bool MusicPlayer::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.reset();
    openedIsCurrent_ = false;
    if (!started_)
    {
        LogMessage("MusicOgg::Open no audio device for %s", path.c_str());
        return false;
    }
    const std::string resolved = Resolve(path);
    const Track* current = next_ ? next_.get() : playing_.get();
    // A pending next_ counts, but playing_ counts only while music is audible, so a finished track
    // with the same path is read again.
    if (current && current->path == resolved && (next_ || Mix_PlayingMusic()))
    {
        openedIsCurrent_ = true;
        return true;
    }
    auto track = std::make_unique<Track>();
    track->path = resolved;
    std::string problem;
    if (ReadAudioFile(resolved, kFileLimit, track->bytes, problem))
    {
        SDL_RWops* source = SDL_RWFromConstMem(track->bytes.data(), static_cast<int>(track->bytes.size()));
        // freesrc 1 hands the RWops to the music, to be closed with it when Mix_FreeMusic runs.
        track->music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
        if (!track->music)
            problem = Mix_GetError();
    }
    if (!track->music)
    {
        LogWarning("MusicOgg::Open %s cannot be played: %s", path.c_str(), problem.c_str());
        return false;
    }
    opened_ = std::move(track);
    return true;
}

bool MusicPlayer::Play(bool loop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_)
        return false;
    // Open matched the current track: it keeps playing and loop is ignored.
    if (openedIsCurrent_)
    {
        openedIsCurrent_ = false;
        return true;
    }
    if (!opened_)
    {
        // Nothing (playable) was opened: what plays fades to silence.
        next_.reset();
        FadeOutLocked();
        return false;
    }
    if (!Mix_PlayingMusic() || volume_ == 0)
    {
        // At volume 0 the caller has faded the old track out itself: it
        // stops now, or it would come back while the volume rises for the
        // new one.
        Mix_HaltMusic();
        next_.reset();
        StartLocked(std::move(opened_), loop);
        return playing_ != nullptr;
    }
    // Any earlier pending track is replaced; Tick starts this one when the fade-out ends.
    next_ = std::move(opened_);
    nextLoop_ = loop;
    FadeOutLocked();
    return true;
}

std::string MusicPlayer::CurrentTrack() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_)
        return next_->path;
    return playing_ && Mix_PlayingMusic() ? playing_->path : std::string();
}

void MusicPlayer::FadeOutLocked()
{
    // A switch during a fade-out does not restart it, so the old track still ends within
    // kFadeMilliseconds.
    if (Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT)
        Mix_FadeOutMusic(kFadeMilliseconds);
    if (!timer_)
        timer_ = SDL_AddTimer(kPollMilliseconds, &MusicPlayer::OnTimer, this);
}

void MusicPlayer::StartLocked(std::unique_ptr<Track> track, bool loop)
{
    playing_ = std::move(track);
    Mix_VolumeMusic(MixerVolume(volume_));
    // -1 loops without end and 1 plays once; on failure playing_ is cleared so Play returns false.
    if (Mix_FadeInMusic(playing_->music, loop ? -1 : 1, kFadeMilliseconds) != 0)
    {
        LogWarning("MusicOgg::Play %s does not start: %s", playing_->path.c_str(), Mix_GetError());
        playing_.reset();
    }
}

Uint32 MusicPlayer::OnTimer(Uint32 interval, void* player) { return static_cast<MusicPlayer*>(player)->Tick(interval); }

Uint32 MusicPlayer::Tick(Uint32 interval)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_)
        return 0;
    // With a 250 ms fade and 20 ms polls this branch repeats about a dozen times.
    if (next_ && Mix_PlayingMusic())
        return interval; // still fading out
    if (next_)
        StartLocked(std::move(next_), nextLoop_);
    // Cleared under the lock so the next FadeOutLocked adds a fresh timer; returning 0 ends this
    // one.
    timer_ = 0;
    return 0;
}

} // namespace Zubo::Gamebase::Audio
