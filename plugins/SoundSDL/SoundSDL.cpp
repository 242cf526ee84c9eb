/*
 * Initialize acquires the shared mixer, allocates channels and builds one SdlSound per sound
 * asset. Each sound is stored in slots_, and its pointer is recorded in sounds_. Play accepts only
 * pointers found in sounds_, then takes a free channel or evicts the oldest one by the stamps in
 * started_. Release halts playback, gives the slots back and clears the bookkeeping. It lets go of
 * the mixer last. Until Initialize succeeds, and after Release, initialised_ is false and Play
 * does nothing.
 */
#include "plugins/SoundSDL/SoundSDL.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/Log.h"
#include "devices/IAssetLoader.h"
#include "plugins/AudioCommon/AudioFile.h"
#include "plugins/AudioCommon/SharedMixer.h"
#include "plugins/SoundSDL/SdlSound.h"

namespace Zubo::Gamebase::Audio
{

using Torvex::Asset::IAssetLoader;

SoundSDL::~SoundSDL() = default;

bool SoundSDL::Initialize(IEnvironment* environment, int channels)
{
    // A second Initialize first releases everything, so this object never acquires the shared
    // mixer twice.
    if (initialised_)
        Release();
    if (environment)
        SetEnvironment(environment);
    if (!SharedMixer::Acquire("SoundSDL"))
        return false;
    initialised_ = true;
    environment_ = environment;
    // Requests below 32 are raised to 32, so 8 asks for 32. channels_ keeps the count SDL_mixer
    // reports back.
    channels_ = Mix_AllocateChannels(std::max(channels, kMinimumChannels));
    // There is one start stamp per channel, all 0 at first, so unused channels count as oldest.
    started_.assign(static_cast<std::size_t>(std::max(channels_, 0)), 0);
    // Maps 0..100 onto 0..MIX_MAX_VOLUME: with 128 as the maximum, volume_ 50 gives 64.
    Mix_Volume(-1, volume_ * MIX_MAX_VOLUME / 100);
    BuildSounds(environment);
    LogMessage("SoundSDL: %d channels, %zu sounds", channels_, sounds_.size());
    return true;
}

void SoundSDL::BuildSounds(IEnvironment* environment)
{
    IAssetLoader* loader = IAssetLoader::Find(environment);
    if (!loader)
        return;
    const std::uint32_t count = loader->GetAssetCount(Torvex::Asset::AssetSound);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const char* name = loader->GetAssetName(Torvex::Asset::AssetSound, i);
        const std::string file = loader->ResolveAssetFile(Torvex::Asset::AssetSound, i, "File");
        std::vector<std::uint8_t> bytes;
        std::string problem;
        // A successful read empties problem, so later text comes from decoding. The reason from a
        // failed read stays when SdlSound gets empty bytes, since it then leaves problem alone.
        if (ReadAudioFile(file, kFileLimit, bytes, problem))
            problem.clear();
        auto sound = std::make_unique<SdlSound>(bytes, problem);
        if (!problem.empty())
            LogWarning("SoundSDL: sound %s (%s) stays silent: %s", name ? name : "", file.c_str(), problem.c_str());
        // The raw pointer is taken before the move empties sound. It is recorded only when slots_
        // accepted the object.
        const SdlSound* made = sound.get();
        if (slots_.Store(*loader, Torvex::Asset::AssetSound, i, std::move(sound)))
            sounds_.insert(made);
    }
}

void SoundSDL::Release()
{
    if (!initialised_)
        return;
    // Halting every channel first means no chunk is still playing when the objects go with the
    // slots.
    Mix_HaltChannel(-1);
    slots_.Release(IAssetLoader::Find(environment_));
    sounds_.clear();
    started_.clear();
    channels_ = 0;
    environment_ = nullptr;
    // Reset so the warning about unknown sounds can appear once again after the next Initialize.
    unknownLogged_ = false;
    initialised_ = false;
    SharedMixer::Release();
}

void SoundSDL::SetVolume(int volume, int)
{
    volume_ = std::clamp(volume, 0, 100);
    if (initialised_)
        Mix_Volume(-1, volume_ * MIX_MAX_VOLUME / 100);
}

void SoundSDL::Play(XSoundObject* sound, int)
{
    if (!initialised_ || !sound)
        return;
    // Only pointers in sounds_ are cast to SdlSound below; the warning about unknown sounds is
    // logged once per initialisation.
    if (!sounds_.count(sound))
    {
        if (!unknownLogged_)
            LogWarning("SoundSDL: a sound it did not make, or released already, is not played");
        unknownLogged_ = true;
        return;
    }
    Mix_Chunk* chunk = static_cast<SdlSound*>(sound)->Chunk();
    if (!chunk)
        return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 && channels_ > 0)
    {
        // Every channel is busy: the sound started longest ago makes way.
        channel = static_cast<int>(std::min_element(started_.begin(), started_.end()) - started_.begin());
        Mix_HaltChannel(channel);
        channel = Mix_PlayChannel(channel, chunk, 0);
    }
    // Each successful start gets the next stamp, which makes this channel the newest.
    if (channel >= 0 && static_cast<std::size_t>(channel) < started_.size())
        started_[static_cast<std::size_t>(channel)] = ++playCount_;
}

} // namespace Zubo::Gamebase::Audio

// The module's entry point: one sound object for the life of the module.
extern "C" void* GetInterface()
{
    static Zubo::Gamebase::Audio::SoundSDL sound;
    return static_cast<void*>(static_cast<Zubo::Gamebase::XSound*>(&sound));
}

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind() { return Zubo::Gamebase::XSound::kModuleKind; }
