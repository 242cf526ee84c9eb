/*
 * Reads and writes level files as a stream of chunks. ReadLevelFile first resets the data to the
 * default map, then pulls chunks one at a time through DataChunk and parses each with a
 * ChunkReader, which turns data cut short into zeros. A map chunk replaces the grid through
 * ReadMap, while unit and start-point chunks append records after a count check and a position
 * check. Other tags are skipped. WriteLevelFile builds each chunk in a ByteBuffer and sends it
 * through WriteChunk, and it stops at the first write the stream takes only in part.
 */
#include "game/LevelFile.h"

#include <algorithm>
#include <cstring>

#include "io/ByteBuffer.h"
#include "io/DataChunk.h"
#include "io/IIOStream.h"
#include "base/Log.h"

namespace Pippet2
{

namespace
{

// Pixels per tile; FarOutside uses it to turn the map's size in cells into the level area in
// pixels.
constexpr std::int32_t kTileSize = 20;

// Little-endian int32 values off a chunk's data; a value the data cannot hold
// in full reads as 0 and uses up the data.
class ChunkReader
{
public:
    ChunkReader(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}
    std::int32_t Int()
    {
        // pos_ never passes size_, so this cannot underflow. With 3 bytes left the read gives 0
        // and moves pos_ to the end, so every later Int also gives 0.
        if (size_ - pos_ < 4)
        {
            pos_ = size_;
            return 0;
        }
        std::int32_t v;
        // memcpy reads the four bytes without needing them aligned as an int32.
        std::memcpy(&v, data_ + pos_, 4);
        pos_ += 4;
        return v;
    }
    std::uint32_t Left() const { return size_ - pos_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

private:
    const std::uint8_t* data_;
    std::uint32_t size_;
    std::uint32_t pos_ = 0;
};

// The bounds come from the map read so far, so a record that comes before the map chunk is checked
// against the default 40 x 30 map: 40 * 20 + 1000 = 1800 is the largest x allowed.
bool FarOutside(const LevelFileData& data, std::int32_t x, std::int32_t y)
{
    const std::int64_t right = std::int64_t{data.width} * kTileSize + LevelFileData::kOutsideMargin;
    const std::int64_t bottom = std::int64_t{data.height} * kTileSize + LevelFileData::kOutsideMargin;
    return x < -LevelFileData::kOutsideMargin || y < -LevelFileData::kOutsideMargin || x > right || y > bottom;
}

void ReadMap(ChunkReader& reader, LevelFileData& data)
{
    const std::int32_t width = reader.Int();
    const std::int32_t height = reader.Int();
    // The product is taken in 64 bits so that it cannot overflow before the checks. For example,
    // 4096 x 4096 = 16777216 passes the side limit but fails the cell limit of 1048576.
    const std::int64_t cells = std::int64_t{width} * height;
    if (width <= 0 || height <= 0 || width > LevelFileData::kMaxMapSide || height > LevelFileData::kMaxMapSide ||
        cells > LevelFileData::kMaxMapCells)
    {
        // A refused map leaves width and height at 0 with no cells, not the default 40 x 30 map.
        Zubo::LogWarning("Level::Load map of %d x %d cells refused, the map is empty", width, height);
        data.width = 0;
        data.height = 0;
        data.cells.clear();
        return;
    }
    data.width = width;
    data.height = height;
    data.cells.assign(static_cast<std::size_t>(cells), 0);
    // Whole cells, as far as the data goes; the rest stay empty.
    const std::size_t present = std::min<std::size_t>(data.cells.size(), reader.Left() / 4);
    const std::uint8_t* src = reader.Here();
    for (std::size_t i = 0; i < present; ++i)
        std::memcpy(&data.cells[i], src + 4 * i, 4);
    if (present < data.cells.size())
        Zubo::LogWarning("Level::Load map data holds %zu of %zu cells", present, data.cells.size());
}

// Writes tag, length, then bytes. Each call's returned count is compared with what was given, so a
// short write gives false. Empty data skips Write.
bool WriteChunk(Zubo::IO::IIOStream& stream, std::uint16_t tag, const Zubo::IO::ByteBuffer& data)
{
    const std::uint32_t length = data.Length();
    return stream.WriteWord(tag) == 2 && stream.WriteInt(static_cast<std::int32_t>(length)) == 4 &&
           (length == 0 || stream.Write(data.Data(), length) == length);
}

} // namespace

LevelFileData::LevelFileData() : cells(static_cast<std::size_t>(kDefaultWidth) * kDefaultHeight, 0) {}

void ReadLevelFile(Zubo::IO::IIOStream& stream, LevelFileData& data)
{
    // After the reset, a stream with no chunks yields the default empty 40 x 30 map with no units
    // or points.
    data = LevelFileData();
    Zubo::IO::DataChunk chunk;
    // These flags log each limit once per file, not once per skipped record.
    bool unitLimitLogged = false;
    bool pointLimitLogged = false;
    while (chunk.ReadFrom(stream))
    {
        ChunkReader reader(chunk.Data(), chunk.Length());
        switch (chunk.Tag())
        {
        case kChunkMap:
            ReadMap(reader, data);
            break;
        case kChunkUnit:
        {
            UnitRecord unit;
            // Fields missing from a short unit chunk read as 0, so the record is still kept.
            unit.type = reader.Int();
            unit.x = reader.Int();
            unit.y = reader.Int();
            unit.parameter1 = reader.Int();
            unit.parameter2 = reader.Int();
            if (data.units.size() >= LevelFileData::kMaxUnits)
            {
                if (!unitLimitLogged)
                    Zubo::LogWarning("Level::Load more than %zu units, the rest are skipped", LevelFileData::kMaxUnits);
                unitLimitLogged = true;
            }
            else if (FarOutside(data, unit.x, unit.y))
                Zubo::LogWarning("Level::Load unit of type %d at (%d, %d) far outside the map skipped", unit.type,
                                 unit.x, unit.y);
            else
                data.units.push_back(unit);
            break;
        }
        case kChunkExtraStart:
        case kChunkFlashStart:
        {
            LevelPoint point;
            point.x = reader.Int();
            point.y = reader.Int();
            // Both tags share this parsing. The tag picks the list, and the count limit applies to
            // each list separately.
            auto& list = chunk.Tag() == kChunkExtraStart ? data.extraStarts : data.flashStarts;
            if (list.size() >= LevelFileData::kMaxPoints)
            {
                if (!pointLimitLogged)
                    Zubo::LogWarning("Level::Load more than %zu start points in a list, the rest are skipped",
                                     LevelFileData::kMaxPoints);
                pointLimitLogged = true;
            }
            else if (FarOutside(data, point.x, point.y))
                Zubo::LogWarning("Level::Load start point (%d, %d) far outside the map skipped", point.x, point.y);
            else
                list.push_back(point);
            break;
        }
        default:
            // The header's content is not used; unknown chunks are skipped whole.
            break;
        }
    }
}

bool WriteLevelFile(Zubo::IO::IIOStream& stream, const LevelFileData& data)
{
    Zubo::IO::ByteBuffer header;
    header.AppendInt(1);
    header.AppendInt(4);
    header.Append("Name", 4);
    if (!WriteChunk(stream, kChunkHeader, header))
        return false;

    Zubo::IO::ByteBuffer map;
    // The map chunk is 8 bytes of size plus 4 per cell; reserving that up front avoids regrowing
    // the buffer.
    const auto cellBytes = static_cast<std::uint32_t>(data.cells.size() * 4);
    map.Reserve(8 + cellBytes);
    map.AppendInt(data.width);
    map.AppendInt(data.height);
    // Cells are appended as raw memory, the same layout ReadMap copies them back into.
    map.Append(data.cells.data(), cellBytes);
    if (!WriteChunk(stream, kChunkMap, map))
        return false;

    for (const UnitRecord& unit : data.units)
    {
        Zubo::IO::ByteBuffer record;
        for (std::int32_t v : {unit.type, unit.x, unit.y, unit.parameter1, unit.parameter2})
            record.AppendInt(v);
        if (!WriteChunk(stream, kChunkUnit, record))
            return false;
    }
    // Every ExtraStart point is written before any FlashStart point; the tag follows the list
    // being walked.
    for (const auto* list : {&data.extraStarts, &data.flashStarts})
        for (const LevelPoint& point : *list)
        {
            Zubo::IO::ByteBuffer record;
            record.AppendInt(point.x);
            record.AppendInt(point.y);
            if (!WriteChunk(stream, list == &data.extraStarts ? kChunkExtraStart : kChunkFlashStart, record))
                return false;
        }
    return true;
}

} // namespace Pippet2
