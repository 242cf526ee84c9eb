/*
 * Counts the users of one SDL audio device: the first Acquire starts SDL's audio and timer
 * subsystems and opens the mixer, later ones only add to users, and the Release that brings the
 * count to zero closes everything.
 */
#include "plugins/AudioCommon/SharedMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/Log.h"

namespace Zubo::Gamebase::Audio
{

namespace
{

int users = 0;

} // namespace

bool SharedMixer::Acquire(const char* user)
{
    if (users > 0)
    {
        ++users;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0)
    {
        LogMessage("%s: no audio: %s", user, SDL_GetError());
        return false;
    }
    // Ogg Vorbis is needed for music; WAV needs no decoder library.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBlockFrames) != 0)
    {
        LogMessage("%s: no audio device: %s", user, Mix_GetError());
        Mix_Quit();
        // Undoes the steps above, so a failed open leaves users at 0 and nothing started.
        SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
        return false;
    }
    users = 1;
    return true;
}

void SharedMixer::Release()
{
    if (users <= 0)
        return;
    if (--users > 0)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
}

int SharedMixer::Users() { return users; }

} // namespace Zubo::Gamebase::Audio
