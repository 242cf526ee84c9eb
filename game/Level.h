#pragma once
// A level: the tile map, the units on it and the spawn points, read from and
// written to level files, drawn through the renderer, and run in fixed
// 0.02 s steps with the contact rules between units.
//
// The unit list owns its units. Units leave it in three ways: flagged as
// removed and destroyed by the next pass (with a removal event to the owner),
// trapped inside a bubble (the bubble owns them), or taken out by a contact
// rule without an owner (killed by a flash, the broken boss): those go to the
// graveyard, which lives until the level is cleared or loaded again, so a
// pointer the owner kept stays valid until then.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/FeldTypes.h"
#include "game/LevelFile.h"
#include "game/LevelEvent.h"
#include "game/TileLayer2D.h"
#include "io/AtomicFile.h"

namespace Zubo::IO
{
class IIOStream;
}
namespace Zubo::Gamebase
{
class XRenderer;
}

namespace Pippet2
{

class IGameContext;
class Unit;
class Bonus;

class Level
{
public:
    static constexpr std::int32_t kTileSize = 20;
    static constexpr std::int32_t kDefaultWidth = LevelFileData::kDefaultWidth;
    static constexpr std::int32_t kDefaultHeight = LevelFileData::kDefaultHeight;
    // Timing of a running level.
    static constexpr float kStepSeconds = 0.02f;
    static constexpr float kStartDelay = 2.5f;
    static constexpr float kDyingTime = 2.5f;
    static constexpr float kClearedTime = 5.0f;
    static constexpr LevelPoint kBubbleTarget{380, 20};

    explicit Level(IGameContext& context);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    IGameContext& Context() const { return *context_; }

    // --- Map and stored content -------------------------------------------

    // Destroys every unit (the graveyard's too), empties the unit and point
    // lists, resets the item counters and the bubble target.
    void Clear();
    // Reads a level from an open stream: an empty 40 x 30 map first, then the
    // file's chunks. True when at least one unit was read.
    bool Load(Zubo::IO::IIOStream& stream);
    // Writes the level: header, map, one chunk per unit, per ExtraStart and
    // per FlashStart point. False when the stream took fewer bytes.
    bool Save(Zubo::IO::IIOStream& stream) const;
    // Replaces the level's content by the file's: map, units (made by type,
    // unknown types skipped with a log line) and points. True when at least
    // one unit was made.
    bool Apply(const LevelFileData& data);
    // The level's content as the file stores it.
    LevelFileData Content() const;
    // A unit made from its stored record (type, position, both parameters),
    // put into the list at index (at the end when index is past it) and told
    // it was placed. Null, with a log line, for an unknown type.
    Unit* PlaceStored(std::size_t index, const UnitRecord& record);
    // Takes the unit at index out of the list (null when there is none),
    // free of every carrier link. Never while the level runs.
    std::unique_ptr<Unit> TakeUnit(std::size_t index);
    // Load from a file; a missing file loads as an empty level (false).
    bool LoadFile(const std::string& path);
    // Saves by replacing the file in one step: on any failure the old file
    // stays as it was and the result is false.
    bool SaveFile(const std::string& path) const;
    // The same, with the reason of a failure (an errno value).
    Zubo::IO::ReplaceOutcome SaveFileOutcome(const std::string& path) const;
    // "data/level<n>.dat", relative to the program folder.
    static std::string FileName(std::int32_t number);

    // Recomputes the shadow tiles 7 ... 12 from the solid ones.
    void ComputeShadows();
    // The visible tiles, then every unit.
    void Draw(Zubo::Gamebase::XRenderer& renderer);

    // Whether a tile of that value stops the unit moving in the direction.
    bool Blocks(const Unit& unit, std::int32_t value, int direction) const;
    // Whether the cell (column, row) stops the unit: the map border or the
    // tile rule. The row is clamped into the map first.
    bool CellBlocks(const Unit& unit, std::int32_t column, std::int32_t row, int direction) const;
    // Whether the unit may move one pixel in the direction.
    bool CanStep(const Unit& unit, int direction) const;
    // Puts the player onto a landed carrier right under its feet; only the
    // player rides. True when it stands on one.
    bool StandOnCarrier(Unit& unit);

    TileLayer2D<eFeldTypes>& Tiles() { return tiles_; }
    const TileLayer2D<eFeldTypes>& Tiles() const { return tiles_; }
    const std::vector<std::unique_ptr<Unit>>& Units() const { return units_; }
    std::vector<LevelPoint>& ExtraStarts() { return extraStarts_; }
    const std::vector<LevelPoint>& ExtraStarts() const { return extraStarts_; }
    std::vector<LevelPoint>& FlashStarts() { return flashStarts_; }
    const std::vector<LevelPoint>& FlashStarts() const { return flashStarts_; }
    LevelPoint BubbleTarget() const { return bubbleTarget_; }
    void SetBubbleTarget(LevelPoint target) { bubbleTarget_ = target; }
    float cameraX = 0.0f;
    float cameraY = 0.0f;

    // --- Running ------------------------------------------------------------

    void SetEventSink(LevelEventSink sink) { sink_ = std::move(sink); }
    // Prepares a loaded level for play: shadows, the start delay, the timers,
    // and a random facing for every enemy.
    void Start();
    // Advances the level by the frame's seconds in fixed steps.
    void Update(float seconds);
    // A new unit of the stored type number, or null (logged) for an unknown
    // one. Units made for this level come from here: a bonus draws its number
    // of bounces from the random source as it is made.
    std::unique_ptr<Unit> CreateUnit(std::int32_t type);
    // A new unit of the type at (x, y), told it was spawned and appended.
    Unit* Spawn(std::int32_t x, std::int32_t y, std::int32_t type);
    // Appends a unit to the list; it takes part from the current pass on.
    Unit* Append(std::unique_ptr<Unit> unit);
    // A floating score at (x, y) and a score event with the value.
    void AwardPoints(std::int32_t x, std::int32_t y, std::int32_t value);
    // A bouncing prize with the image, of a randomly chosen kind, appended.
    Bonus* DropBonus(std::int32_t x, std::int32_t y, const std::string& image);
    // A pop effect at (x, y), appended.
    void SpawnPop(std::int32_t x, std::int32_t y);
    // Plays a sound through the context.
    void PlaySound(std::string_view name);
    // Sends an event to the owner.
    void Emit(const LevelEvent& event);

    float StartDelay() const { return startDelay_; }
    float ClearedTimer() const { return clearedTimer_; }
    float DyingTimer() const { return dyingTimer_; }
    void SetDyingTimer(float seconds) { dyingTimer_ = seconds; }
    float StepAccumulator() const { return accumulator_; }
    std::int32_t ExtraTicks() const { return extraTicks_; }
    std::int32_t FlashTicks() const { return flashTicks_; }
    // Units taken out of the list without an owner (each reported like a
    // removal, with its hit points set to 0), kept until Clear.
    const std::vector<std::unique_ptr<Unit>>& Graveyard() const { return graveyard_; }
    // The first player unit in the list, or null.
    Unit* Player() const;

private:
    // Updates (or ticks) every unit in list order, removing the flagged
    // ones, then brings units into contact.
    void UnitPass(bool tick, float seconds);
    void FramePass(float seconds);
    void TickPass();
    void ContactPass();
    // Destroys the flagged unit at index, with its removal event.
    void RemoveAt(std::size_t index);
    // Takes the unit at index out of the list into a bubble or the graveyard.
    void TakeOutAt(std::size_t index);
    // The contact rules for an ordered pair; true when second leaves the list.
    bool Contact(Unit& first, Unit& second);
    void TrapInBubble(Unit& note, Unit& enemy);
    void BreakBoss(Unit& boss);
    void KillPlayer(Unit& player);
    void SpawnExtraItem();
    void SpawnFlashBubble();
    bool ReadyToClear() const;

    IGameContext* context_;
    TileLayer2D<eFeldTypes> tiles_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::vector<std::unique_ptr<Unit>> graveyard_;
    LevelEventSink sink_;
    std::vector<LevelPoint> extraStarts_;
    std::vector<LevelPoint> flashStarts_;
    float startDelay_ = 0.0f;
    float clearedTimer_ = 0.0f;
    float dyingTimer_ = 0.0f;
    float accumulator_ = 0.0f;
    std::int32_t extraTicks_ = 0;
    std::int32_t flashTicks_ = 0;
    LevelPoint bubbleTarget_ = kBubbleTarget;
    // Where a unit taken out by a contact rule goes: the bubble that trapped
    // it, or none (the graveyard).
    Unit* captor_ = nullptr;
    // Set while a pass runs: the owner must not reload the level then.
    int passDepth_ = 0;
};

} // namespace Pippet2
