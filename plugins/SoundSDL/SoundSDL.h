#pragma once
// The sound-effect module ("SoundSDL.so"): XSound on SDL_mixer.
//
// Initialize opens the shared audio device (SharedMixer; false, with one
// log line, when there is none, and the application goes on with the
// silent sound) and makes an object for every sound asset of the asset
// project from its "File" (WAV or Ogg Vorbis, read through the engine's
// file layer, at most 16 MB). A file that is missing or cannot be decoded
// gives a silent object and one log line: the game looks its sounds up by
// name and plays whatever it gets.
//
// Play starts a sound on a free mixer channel. There are at least 32
// channels (more when Initialize asks for more), so rapid shots do not cut
// each other off; when every channel is busy the one started longest ago
// is taken. SetVolume takes 0..100 (values outside are clamped; the mode is
// ignored) and applies at once, also to sounds already playing.
//
// Every operation before a successful Initialize, and after Release, does
// nothing; Play(null), a silent object and an object this module did not
// make play nothing. Release stops every sound, gives the asset slots back
// (set to 0) and deletes the objects before it lets go of the device.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "devices/AssetSlots.h"
#include "devices/XSound.h"
#include "services/Service.h"

namespace Zubo::Gamebase::Audio
{

class SdlSound;

class SoundSDL final : public Zubo::Service::ServiceImpl<XSound>
{
public:
    static constexpr int kMinimumChannels = 32;
    static constexpr std::size_t kFileLimit = std::size_t(16) << 20;

    SoundSDL() = default;
    ~SoundSDL() override;
    SoundSDL(const SoundSDL&) = delete;
    SoundSDL& operator=(const SoundSDL&) = delete;

    bool Initialize(IEnvironment* environment, int channels) override;
    void Release() override;
    void SetVolume(int volume, int mode) override;
    void Play(XSoundObject* sound, int flags) override;

    // Beyond the interface: how many sound objects it made.
    std::size_t SoundCount() const { return sounds_.size(); }

private:
    void BuildSounds(IEnvironment* environment);

    bool initialised_ = false;
    int volume_ = 100;
    int channels_ = 0;
    IEnvironment* environment_ = nullptr;
    Torvex::Asset::AssetSlots slots_;
    std::unordered_set<const XSoundObject*> sounds_;
    std::vector<std::uint64_t> started_; // per channel: when the sound on it started
    std::uint64_t playCount_ = 0;
    bool unknownLogged_ = false;
};

} // namespace Zubo::Gamebase::Audio
