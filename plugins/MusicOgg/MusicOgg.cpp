#include "plugins/MusicOgg/MusicOgg.h"

#include "base/Log.h"
#include "plugins/AudioCommon/MusicPlayer.h"

namespace Zubo::Gamebase::Audio
{

bool MusicOgg::Initialize(IEnvironment* environment, void*)
{
    if (initialised_)
        Release();
    if (environment)
        SetEnvironment(environment);
    initialised_ = MusicPlayer::Instance().Start();
    if (initialised_)
        LogMessage("MusicOgg: music ready");
    return initialised_;
}

void MusicOgg::Release()
{
    if (initialised_)
        MusicPlayer::Instance().Stop();
    initialised_ = false;
}

void MusicOgg::SetVolume(int volume) { MusicPlayer::Instance().SetVolume(volume); }

bool MusicOgg::Open(const char* path)
{
    if (!initialised_)
        return false;
    return MusicPlayer::Instance().Open(path ? path : "");
}

bool MusicOgg::Play(bool loop) { return initialised_ && MusicPlayer::Instance().Play(loop); }

} // namespace Zubo::Gamebase::Audio

// The module's entry point: one music object for the life of the module.
extern "C" void* GetInterface()
{
    static Zubo::Gamebase::Audio::MusicOgg music;
    return static_cast<void*>(static_cast<Zubo::Gamebase::XMusic*>(&music));
}

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind() { return Zubo::Gamebase::XMusic::kModuleKind; }
