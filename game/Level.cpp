// The level's map and stored content: loading and saving level files, the
// shadow tiles, drawing the map, and the tile rules movement rests on.
#include "game/Level.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "game/GameContext.h"
#include "game/Unit.h"
#include "game/units/Bonus.h"
#include "io/AtomicFile.h"
#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "base/Log.h"
#include "base/TextFormat.h"

namespace Pippet2
{

Level::Level(IGameContext& context) : context_(&context) {}

Level::~Level() { Clear(); }

void Level::Clear()
{
    // Clearing destroys units, so doing it inside a pass would leave the pass walking freed units.
    assert(passDepth_ == 0 && "a level must not be cleared or loaded from inside its own update");
    // Links first, so no unit destroyed below is reached through another.
    for (auto& unit : units_)
        unit->DetachCarrierLinks();
    for (auto& unit : graveyard_)
        unit->DetachCarrierLinks();
    units_.clear();
    graveyard_.clear();
    extraStarts_.clear();
    flashStarts_.clear();
    extraTicks_ = 0;
    flashTicks_ = 0;
    bubbleTarget_ = kBubbleTarget;
}

std::unique_ptr<Unit> Level::CreateUnit(std::int32_t type)
{
    std::unique_ptr<Unit> unit = Unit::FromType(type);
    // Each bonus takes draws from the shared random source as it is made. The order units are made
    // in therefore shapes every later random choice.
    if (unit && type == kTypeBonus)
        static_cast<Bonus&>(*unit).DrawBounces(context_->Random());
    return unit;
}

std::string Level::FileName(std::int32_t number)
{
    // For example, 3 gives "data/level3.dat".
    return Zubo::Strings::TextFormat("data/level%1%.dat").Arg(number).Str();
}

bool Level::Load(Zubo::IO::IIOStream& stream)
{
    LevelFileData data;
    // Success is judged by Apply, not by the read, and is true only when a unit was placed.
    ReadLevelFile(stream, data);
    return Apply(data);
}

bool Level::Apply(const LevelFileData& data)
{
    Clear();
    tiles_.Create(data.width, data.height);
    // Cells are copied only when their count matches width x height; otherwise the map stays as
    // Create left it.
    if (tiles_.CellCount() == data.cells.size())
        std::transform(data.cells.begin(), data.cells.end(), tiles_.Data(),
                       [](std::int32_t v) { return static_cast<eFeldTypes>(v); });
    for (const UnitRecord& record : data.units)
        PlaceStored(units_.size(), record);
    extraStarts_ = data.extraStarts;
    flashStarts_ = data.flashStarts;
    return !units_.empty();
}

Unit* Level::PlaceStored(std::size_t index, const UnitRecord& record)
{
    std::unique_ptr<Unit> unit = CreateUnit(record.type);
    if (!unit)
        return nullptr;
    unit->x = record.x;
    unit->y = record.y;
    unit->parameter1 = record.parameter1;
    unit->parameter2 = record.parameter2;
    // The reference is taken before the move, because unit is empty afterwards.
    Unit& placed = *unit;
    // The index is clamped: with 3 units and index 10, the unit goes in at 3.
    units_.insert(units_.begin() + static_cast<std::ptrdiff_t>(std::min(index, units_.size())), std::move(unit));
    // The unit is told only once it is in the list, so OnPlaced can find it there.
    placed.OnPlaced(*this);
    return &placed;
}

std::unique_ptr<Unit> Level::TakeUnit(std::size_t index)
{
    assert(passDepth_ == 0 && "units are taken out of a level only while it does not run");
    if (index >= units_.size())
        return nullptr;
    std::unique_ptr<Unit> unit = std::move(units_[index]);
    units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(index));
    // The links are cut after the erase, so the caller gets a unit no other unit reaches.
    unit->DetachCarrierLinks();
    return unit;
}

LevelFileData Level::Content() const
{
    LevelFileData data;
    data.width = tiles_.Width();
    data.height = tiles_.Height();
    data.cells.assign(tiles_.Data(), tiles_.Data() + tiles_.CellCount());
    data.units.clear();
    data.units.reserve(units_.size());
    for (const auto& unit : units_)
        data.units.push_back(UnitRecord{unit->type, unit->x, unit->y, unit->parameter1, unit->parameter2});
    data.extraStarts = extraStarts_;
    data.flashStarts = flashStarts_;
    return data;
}

bool Level::Save(Zubo::IO::IIOStream& stream) const { return WriteLevelFile(stream, Content()); }

bool Level::LoadFile(const std::string& path)
{
    Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeRead);
    if (!file.IsOpen())
    {
        // A missing file is an empty level.
        Clear();
        // The empty map still has the default size, so drawing and movement work on it.
        tiles_.Create(kDefaultWidth, kDefaultHeight);
        return false;
    }
    return Load(file);
}

bool Level::SaveFile(const std::string& path) const { return SaveFileOutcome(path).error == 0; }

Zubo::IO::ReplaceOutcome Level::SaveFileOutcome(const std::string& path) const
{
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream stream;
    // The whole file is assembled in memory first, so ReplaceFile can write it in one step. An
    // assembly failure reports ENOMEM and leaves the file untouched.
    if (!stream.Open(&bytes, Zubo::IO::kModeWrite) || !Save(stream))
    {
        Zubo::LogError("Level::SaveFile could not assemble %s", path.c_str());
        return Zubo::IO::ReplaceOutcome{ENOMEM, false};
    }
    stream.Close();
    return Zubo::IO::ReplaceFile(path, bytes.Data(), bytes.Length());
}

void Level::ComputeShadows()
{
    const std::int32_t width = tiles_.Width();
    const std::int32_t height = tiles_.Height();
    eFeldTypes* cells = tiles_.Data();
    // Old shadows are cleared first. The loop below skips every non-empty cell, so a stale shadow
    // would otherwise survive a changed neighbour.
    for (std::size_t i = 0; i < tiles_.CellCount(); ++i)
        if (IsShadow(cells[i]))
            cells[i] = kFeldEmpty;
    auto solid = [&](std::int32_t cx, std::int32_t cy) {
        // Cells off the left or top edge count as open.
        if (cx < 0 || cy < 0)
            return false;
        const std::int32_t v = tiles_.Get(cx, cy);
        return v != kFeldEmpty && !IsShadow(v);
    };
    // Shadows written during the loop never count as solid, so the scan order does not change the
    // result. For example, solid above and left gives 12, and solid above only gives 8 with a
    // solid diagonal or 7 without.
    for (std::int32_t cx = 0; cx < width; ++cx)
        for (std::int32_t cy = 0; cy < height; ++cy)
        {
            if (tiles_.Get(cx, cy) != kFeldEmpty)
                continue;
            const bool above = solid(cx, cy - 1);
            const bool left = solid(cx - 1, cy);
            const bool diagonal = solid(cx - 1, cy - 1);
            std::int32_t shadow = kFeldEmpty;
            if (above && left)
                shadow = 12;
            else if (above)
                shadow = diagonal ? 8 : 7;
            else if (left)
                shadow = diagonal ? 10 : 11;
            else if (diagonal)
                shadow = 9;
            if (shadow != kFeldEmpty)
                tiles_.Set(cx, cy, static_cast<eFeldTypes>(shadow));
        }
}

void Level::Draw(Zubo::Gamebase::XRenderer& renderer)
{
    const auto cx = static_cast<std::int32_t>(cameraX);
    const auto cy = static_cast<std::int32_t>(cameraY);
    // The camera is truncated to whole pixels. For example, cameraX 45.7 gives cx 45 and first
    // column 2, drawn at 40 − 45 = −5.
    const std::int32_t c0 = cx / kTileSize;
    const std::int32_t r0 = cy / kTileSize;
    // The few tile values of a map looked up once per drawing.
    std::optional<Torvex::Asset::SectionRecord> cache[16];
    // Using <= draws one extra column and row, covering the partly visible tile at the far edge.
    for (std::int32_t c = c0; c <= c0 + kDefaultWidth; ++c)
        for (std::int32_t r = r0; r <= r0 + kDefaultHeight; ++r)
        {
            const std::int32_t v = tiles_.Get(c, r);
            if (v == kFeldEmpty)
                continue;
            // v + 1 in 64 bits: the largest stored value still names a section.
            const std::int64_t number = std::int64_t{v} + 1;
            std::optional<Torvex::Asset::SectionRecord>* slot =
                number >= 0 && number < 16 ? &cache[number] : nullptr;
            Torvex::Asset::SectionRecord section;
            // An unset optional means not yet looked up. An empty section that comes back is
            // cached like any other.
            if (slot && *slot)
                section = **slot;
            else
            {
                section = context_->Section(Zubo::Strings::TextFormat("Tile.%1%").Arg(number).Str());
                if (slot)
                    *slot = section;
            }
            renderer.DrawSection(c * kTileSize - cx, r * kTileSize - cy, section, Zubo::Gamebase::kOpaqueWhite);
        }
    // Units are drawn over the tiles in list order, so later units cover earlier ones.
    for (std::size_t i = 0; i < units_.size(); ++i)
        units_[i]->Draw(*this, cx, cy, renderer);
}

bool Level::Blocks(const Unit& unit, std::int32_t value, int direction) const
{
    // Any tile that is neither empty nor a shadow blocks unless a type rule below says otherwise.
    const bool general = value != kFeldEmpty && !IsShadow(value);
    switch (unit.type)
    {
    case kTypePippet:
        // The player passes up and sideways through thin tiles and platforms and lands on them
        // only when moving down.
        if (value == kFeldThin || (value >= kFeldPlatform1 && value <= kFeldPlatform4))
            return direction == kDirDown;
        return general;
    case kTypeAufzieh:
        if (value == kFeldThin)
            return direction != kDirUp;
        return general;
    case kTypeNote:
        return value == kFeldSolid;
    case kTypeBonus:
        // A bonus falls through every tile until it has landed.
        return unit.IsLanded() && general;
    case kTypePoints:
    case kTypeBossShot:
    case kTypePumpkinPiece:
        return false;
    case kTypeThing:
        if (value == kFeldThin)
            return direction == kDirDown;
        return general;
    default:
        return general;
    }
}

bool Level::CellBlocks(const Unit& unit, std::int32_t column, std::int32_t row, int direction) const
{
    const std::int32_t type = unit.type;
    // These three types ignore the map border as well as every tile.
    if (type != kTypePoints && type != kTypeBossShot && type != kTypePumpkinPiece)
    {
        // The outermost columns block nearly everything, the outermost rows
        // everything but enemies, the player and flashes.
        if (column < 1 || column >= tiles_.Width() - 1)
            return true;
        if (!unit.enemy && type != kTypePippet && type != kTypeFlash && (row < 1 || row >= tiles_.Height() - 1))
            return true;
    }
    // A unit wholly above or below the map is passing through the vertical
    // wrap, and nothing stops it going up or down there. With the rows
    // clamped, a unit that left through an open top and came back in under a
    // closed floor would otherwise stay below it for ever, out of sight.
    if ((direction == kDirUp || direction == kDirDown) &&
        (unit.MapBottom() <= 0 || unit.MapTop() >= tiles_.Height() * kTileSize))
        return false;
    // For example, with a height of 30, row −1 reads row 0 and row 30 reads row 29.
    row = std::max(0, std::min(row, tiles_.Height() - 1));
    return Blocks(unit, tiles_.Get(column, row), direction);
}

bool Level::CanStep(const Unit& unit, int direction) const
{
    const std::int32_t left = unit.MapLeft();
    const std::int32_t top = unit.MapTop();
    const std::int32_t right = unit.MapRight();
    const std::int32_t bottom = unit.MapBottom();
    switch (direction)
    {
    case kDirUp:
    case kDirDown:
    {
        std::int32_t row;
        if (direction == kDirUp)
        {
            // A top edge inside a tile row means the step up stays in cells already occupied. For
            // example, top 45 gives 45 % 20 = 5, so the step is free. At top 0, (0 − 1) / 20
            // truncates to 0, so row 0 is checked.
            if (top % kTileSize != 0)
                return true;
            row = (top - 1) / kTileSize;
        }
        else
        {
            // The bottom is exclusive, so bottom − 1 is the lowest pixel. For example, bottom 60
            // is on a row end (59 % 20 = 19), and row 3 is checked.
            if ((bottom - 1) % kTileSize != kTileSize - 1)
                return true;
            row = bottom / kTileSize;
        }
        // Every column the unit overlaps is checked. For example, left 15 and right 35 check
        // columns 0 and 1.
        for (std::int32_t c = left / kTileSize; c <= (right - 1) / kTileSize; ++c)
            if (CellBlocks(unit, c, row, direction))
                return false;
        return true;
    }
    case kDirLeft:
    case kDirRight:
    {
        std::int32_t column;
        if (direction == kDirLeft)
        {
            if (left % kTileSize != 0)
                return true;
            column = (left - 1) / kTileSize;
        }
        else
        {
            if ((right - 1) % kTileSize != kTileSize - 1)
                return true;
            column = right / kTileSize;
        }
        for (std::int32_t r = top / kTileSize; r <= (bottom - 1) / kTileSize; ++r)
            if (CellBlocks(unit, column, r, direction))
                return false;
        return true;
    }
    default:
        return true;
    }
}

bool Level::StandOnCarrier(Unit& unit)
{
    if (unit.type != kTypePippet)
        return false;
    for (const auto& owned : units_)
    {
        Unit& other = *owned;
        // Self, units that are not carriers and carriers still in the air are skipped.
        if (&other == &unit || !other.carrier || !other.IsLanded())
            continue;
        if (unit.MapLeft() < other.MapRight() && other.MapLeft() < unit.MapRight() &&
            std::abs(other.MapTop() - (unit.MapBottom() + 1)) < 4)
        {
            // The player is snapped only when the link is new, so a carrier already ridden is not
            // re-snapped each step.
            if (unit.Carrier() != &other)
            {
                unit.LinkToCarrier(other);
                // Sets y so the player's map box sits on the carrier's top.
                unit.y = other.MapTop() - unit.mapBox.bottom + unit.mapBox.top;
            }
            unit.onGround = true;
            unit.speedY = 0;
            return true;
        }
    }
    // With no carrier under the feet, a ridden link is dropped and the player is left to fall.
    if (unit.Carrier())
    {
        unit.UnlinkFromCarrier();
        unit.onGround = false;
    }
    return false;
}

} // namespace Pippet2
