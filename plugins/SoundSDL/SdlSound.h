#pragma once
// A sound of the SDL sound module: the decoded samples of one sound asset,
// or nothing (a silent sound) when its file could not be used. It is stored
// in the asset loader as the asset's data and answers Get("Sound").
#include <cstdint>
#include <string>
#include <vector>

#include "devices/XAsset.h"
#include "devices/XSound.h"

struct Mix_Chunk;

namespace Zubo::Gamebase::Audio
{

class SdlSound final : public XSoundObject, public Torvex::Asset::XAsset
{
public:
    // Decodes a WAV or Ogg Vorbis file held in bytes; a silent sound when
    // bytes is empty or cannot be decoded (problem then says why).
    SdlSound(const std::vector<std::uint8_t>& bytes, std::string& problem);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void* Get(const char* what) override;
    Mix_Chunk* Chunk() const { return chunk_; }

private:
    Mix_Chunk* chunk_ = nullptr;
};

} // namespace Zubo::Gamebase::Audio
