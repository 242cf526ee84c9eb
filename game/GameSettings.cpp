/*
 * Reads and writes the game's single settings chunk. Load first resets to the defaults, so every
 * false return leaves language 0. It accepts only a chunk with the right tag whose payload holds a
 * known language.
 */
#include "game/GameSettings.h"

#include "base/Log.h"
#include "io/DataChunk.h"
#include "io/IIOStream.h"
#include "io/MemoryStream.h"

namespace Pippet2
{

bool GameSettings::Load(Zubo::IO::IIOStream& stream)
{
    *this = GameSettings();
    Zubo::IO::DataChunk chunk;
    if (!chunk.ReadFrom(stream) || chunk.Tag() != kChunkTag)
        return false;
    Zubo::IO::MemoryStream in;
    chunk.OpenReader(in);
    // A payload too short for one int32 keeps the default.
    if (in.GetSize() < 4)
        return false;
    const std::int32_t read = in.ReadInt();
    if (read < 0 || read >= kLanguageCount)
    {
        Zubo::LogMessage("Corvanta::LoadSettings language %d is unknown, keeping English", read);
        return false;
    }
    language = read;
    return true;
}

bool GameSettings::Save(Zubo::IO::IIOStream& stream) const
{
    constexpr std::int32_t kPayload = 4;
    // Each write must report its full byte count (2 for the tag, then 4 and 4). The && chain stops
    // at the first short write.
    return stream.WriteWord(kChunkTag) == 2 && stream.WriteInt(kPayload) == 4 && stream.WriteInt(language) == 4;
}

} // namespace Pippet2
