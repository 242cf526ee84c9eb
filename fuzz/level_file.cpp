// Reads arbitrary bytes as a level file, then checks what came out: the map
// and lists within their limits, the same content after saving and loading
// again, the same content through the text form, the level check, and a few
// steps of play on whatever the file placed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/HeadlessContext.h"
#include "game/LevelCheck.h"
#include "game/Level.h"
#include "game/LevelText.h"
#include "game/Unit.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "base/Log.h"
#include "FuzzSupport.h"

using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    if (size > (1u << 20))
        return 0;

    Zubo::IO::MemoryStream in;
    in.Open(data, static_cast<std::uint32_t>(size), Zubo::IO::kModeRead);
    Pippet2::LevelFileData read;
    Pippet2::ReadLevelFile(in, read);
    Check(read.cells.size() == static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height));
    Check(static_cast<std::int64_t>(read.cells.size()) <= Pippet2::LevelFileData::kMaxMapCells);
    Check(read.units.size() <= Pippet2::LevelFileData::kMaxUnits);
    Check(read.extraStarts.size() <= Pippet2::LevelFileData::kMaxPoints);
    Check(read.flashStarts.size() <= Pippet2::LevelFileData::kMaxPoints);

    // Saved and read again: nothing changes.
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream out;
    out.Open(&bytes, Zubo::IO::kModeWrite);
    Check(Pippet2::WriteLevelFile(out, read));
    Zubo::IO::MemoryStream again;
    again.Open(bytes.Data(), bytes.Length(), Zubo::IO::kModeRead);
    Pippet2::LevelFileData reread;
    Pippet2::ReadLevelFile(again, reread);
    Check(reread == read);

    // The text form carries the same content.
    Pippet2::LevelFileData fromText;
    std::string error;
    Check(Pippet2::LevelFromText(Pippet2::LevelToText(read), fromText, error));
    Check(fromText == read);

    // The level check explores any one-screen map, within a budget small
    // enough for the fuzzer's time limit.
    if (read.width == Pippet2::LevelCheck::kColumns && read.height == Pippet2::LevelCheck::kRows)
    {
        const Pippet2::LevelCheck check(read, 20000);
        Check(check.Passed() == check.Problems().empty());
    }

    // A short run of whatever the file placed.
    Pippet2::HeadlessContext context;
    Pippet2::Level level(context);
    level.Apply(read);
    level.Start();
    const int steps = level.Units().size() > 100 ? 3 : 60;
    context.SetKeys(static_cast<std::uint8_t>(size & 0x0F));
    for (int i = 0; i < steps; ++i)
        level.Update(Pippet2::Level::kStepSeconds);
    level.Clear();
    return 0;
}
