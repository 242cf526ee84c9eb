#pragma once
// The game's own part of the settings file: one chunk after the framework's,
// holding the text language. Files written before it existed end without
// it, and read as the defaults.
//   0xF1C0  int32 language (0 English, 1 German)
#include <cstdint>

namespace Zubo::IO
{
class IIOStream;
}

namespace Pippet2
{

struct GameSettings
{
    static constexpr std::uint16_t kChunkTag = 0xF1C0;
    static constexpr std::int32_t kLanguageCount = 2;

    std::int32_t language = 0;

    // Reads the next chunk. False, with the defaults, when there is none,
    // it is another chunk, or it holds an unknown language (logged).
    bool Load(Zubo::IO::IIOStream& stream);
    bool Save(Zubo::IO::IIOStream& stream) const;
};

} // namespace Pippet2
