/*
 * Decodes one sound asset's bytes into an SDL_mixer chunk, frees that chunk on destruction, and
 * hands out its XSoundObject side when asked for the "Sound" piece.
 */
#include "plugins/SoundSDL/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace Zubo::Gamebase::Audio
{

SdlSound::SdlSound(const std::vector<std::uint8_t>& bytes, std::string& problem)
{
    // Empty bytes leave chunk_ null and problem untouched, so the sound is silent without a
    // message.
    if (bytes.empty())
        return;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes Mix_LoadWAV_RW close source itself, whether or not decoding succeeds.
    chunk_ = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk_)
        problem = Mix_GetError();
}

SdlSound::~SdlSound()
{
    if (chunk_)
        Mix_FreeChunk(chunk_);
}

void* SdlSound::Get(const char* what)
{
    return Torvex::Asset::AssetPieceIs(what, "Sound") ? static_cast<void*>(static_cast<XSoundObject*>(this))
                                                      : nullptr;
}

} // namespace Zubo::Gamebase::Audio
