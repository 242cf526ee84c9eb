#pragma once
// The level file: a sequence of chunks (u16 type, int32 length, data), all
// little-endian, read until the stream ends.
//   1 header      int32 1, then a length-prefixed string (ignored on reading)
//   2 map         int32 width, int32 height, width x height int32 tile values, row by row
//   3 unit        int32 type, x, y, parameter 1, parameter 2
//   4 ExtraStart  int32 x, y
//   5 FlashStart  int32 x, y
// This is the file's content as plain records, read with every safeguard a
// file from outside needs, and written back the same way.
#include <cstdint>
#include <vector>

namespace Zubo::IO
{
class IIOStream;
}

namespace Pippet2
{

struct LevelPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const LevelPoint&) const = default;
};

struct UnitRecord
{
    std::int32_t type = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t parameter1 = 0;
    std::int32_t parameter2 = 0;
    bool operator==(const UnitRecord&) const = default;
};

enum LevelChunk : std::uint16_t
{
    kChunkHeader = 1,
    kChunkMap = 2,
    kChunkUnit = 3,
    kChunkExtraStart = 4,
    kChunkFlashStart = 5,
};

struct LevelFileData
{
    // The screen: 40 x 30 tiles of 20 pixels, all empty until a map chunk.
    static constexpr std::int32_t kDefaultWidth = 40;
    static constexpr std::int32_t kDefaultHeight = 30;
    // Limits on what a file may ask for. A map larger than the side or cell
    // limit reads as an empty map; units and points past the count limit, and
    // records further than the margin outside the map, are skipped.
    static constexpr std::int32_t kMaxMapSide = 4096;
    static constexpr std::int64_t kMaxMapCells = 1048576;
    static constexpr std::size_t kMaxUnits = 1000;
    static constexpr std::size_t kMaxPoints = 1000;
    static constexpr std::int32_t kOutsideMargin = 1000;

    LevelFileData();

    std::int32_t width = kDefaultWidth;
    std::int32_t height = kDefaultHeight;
    std::vector<std::int32_t> cells; // width x height, row by row
    std::vector<UnitRecord> units;
    std::vector<LevelPoint> extraStarts;
    std::vector<LevelPoint> flashStarts;

    bool operator==(const LevelFileData&) const = default;
};

// Reads every chunk the stream holds into data (which starts as an empty
// default map). Damage never stops it: what cannot be read is 0 or skipped,
// with a log line. A chunk header cut short ends the file.
void ReadLevelFile(Zubo::IO::IIOStream& stream, LevelFileData& data);
// Writes header, map, units, ExtraStart and FlashStart chunks in that order.
// False when the stream took fewer bytes than given.
bool WriteLevelFile(Zubo::IO::IIOStream& stream, const LevelFileData& data);

} // namespace Pippet2
