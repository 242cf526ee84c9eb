// The running level: fixed steps, the level timers, the passes over the unit
// list, the contact rules between units, scoring and the timed items.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "devices/SectionRecord.h"
#include "game/AssetNames.h"
#include "game/GameContext.h"
#include "game/Level.h"
#include "game/Unit.h"
#include "game/units/Bonus.h"
#include "game/units/Bubble.h"
#include "game/units/Collectible.h"
#include "game/units/Pippet.h"
#include "game/units/Points.h"
#include "platform/random.h"
#include "base/TextFormat.h"

namespace Pippet2
{

namespace
{

// The longest frame one update runs; longer ones (a stalled machine, a
// broken clock) are cut to it so the steps to catch up stay bounded.
constexpr float kMaxFrameSeconds = 1.0f;
// SpawnExtraItem acts only when its counter equals this value, and unlike the flash counter it
// does not reset the counter.
constexpr std::int32_t kExtraItemTick = 100;
// The counter is reset even when the level has no flash starts, so the cycle stays 200 ticks long.
constexpr std::int32_t kFlashBubbleTicks = 200;
// How long an enemy stays highlighted after a note hits it without trapping it.
constexpr float kHighlightSeconds = 0.125f;

struct Prize
{
    const char* name;
    std::int32_t value;
};
// By rand() mod 4; the diamond's name is fixed when it lands.
constexpr Prize kPrizes[4] = {{"Fruit.Melon", 100}, {"Pudding", 200}, {"Cake.1", 300}, {"", 7000}};

struct PieceFlight
{
    std::int32_t speedX;
    std::int32_t speedY;
    const char* image;
};
// The eight outer cells of the pumpkin, each flying off in its direction.
constexpr PieceFlight kPieces[8] = {
    {-5, -5, "Pumpkin.Mash.1"}, {5, -5, "Pumpkin.Mash.3"}, {-5, 5, "Pumpkin.Mash.6"}, {5, 5, "Pumpkin.Mash.8"},
    {-5, 0, "Pumpkin.Mash.4"},  {5, 0, "Pumpkin.Mash.5"},  {0, -5, "Pumpkin.Mash.2"}, {0, 5, "Pumpkin.Mash.7"},
};

// The defaults let most events give only their type.
LevelEvent MakeEvent(std::int32_t type, std::int32_t value = 0, std::string text = {}, Unit* unit = nullptr)
{
    return LevelEvent{type, value, std::move(text), unit};
}

// Marks the level as inside a pass for as long as it lives.
class PassScope
{
public:
    // The depth is a count, so nested passes stack. The destructor lowers it on every way out of
    // the scope.
    explicit PassScope(int& depth) : depth_(depth) { ++depth_; }
    ~PassScope() { --depth_; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    int& depth_;
};

} // namespace

void Level::Start()
{
    ComputeShadows();
    startDelay_ = kStartDelay;
    clearedTimer_ = 0.0f;
    dyingTimer_ = 0.0f;
    // One random draw per enemy, in list order, picks its starting facing.
    for (const auto& unit : units_)
        if (unit->enemy)
            unit->facingLeft = context_->Random().Next() % 2 == 1;
}

void Level::Update(float seconds)
{
    // The negated test also rejects zero and NaN.
    if (!(seconds > 0.0f))
        return;
    seconds = std::min(seconds, kMaxFrameSeconds);
    // The start delay counts down by frame time and is clamped at zero, which is the value
    // UnitPass checks.
    if (startDelay_ > 0.0f)
    {
        startDelay_ -= seconds;
        if (startDelay_ < 0.0f)
            startDelay_ = 0.0f;
    }
    // The owner may load another level from these two events: nothing of
    // this level is touched after them.
    if (dyingTimer_ > 0.0f)
    {
        dyingTimer_ -= seconds;
        if (dyingTimer_ <= 0.0f)
        {
            Emit(MakeEvent(kLevelPlayerDied));
            return;
        }
    }
    if (clearedTimer_ > 0.0f)
    {
        clearedTimer_ -= seconds;
        if (clearedTimer_ <= 0.0f)
        {
            Emit(MakeEvent(kLevelCleared));
            return;
        }
    }
    // The frame is split at step boundaries. If the accumulated time plus the frame stays under a
    // step, all of it goes to one frame pass. Otherwise the part that completes the step gets a
    // frame pass and then a tick, and the loop repeats with what is left. The seconds given to
    // FramePass therefore add up to the clamped frame.
    while (seconds > 0.0f)
    {
        if (accumulator_ + seconds < kStepSeconds)
        {
            accumulator_ += seconds;
            FramePass(seconds);
            break;
        }
        const float step = kStepSeconds - accumulator_;
        accumulator_ = 0.0f;
        seconds -= step;
        FramePass(step);
        TickPass();
    }
}

void Level::UnitPass(bool tick, float seconds)
{
    PassScope scope(passDepth_);
    // Indexes, not iterators: units append to the list during the pass and
    // are updated when the scan reaches them.
    for (std::size_t i = 0; i < units_.size();)
    {
        Unit& unit = *units_[i];
        // Units flagged as removed are erased when a pass reaches them, so flagging one during a
        // rule never shifts the indexes of a running scan.
        if (unit.removed)
        {
            RemoveAt(i);
            continue;
        }
        // Enemies stand still while the level starts.
        if (!(startDelay_ > 0.0f && unit.enemy))
        {
            if (tick)
                unit.Tick(*this);
            else
                unit.Update(*this, seconds);
        }
        ++i;
    }
    // Contact rules run after every frame pass and every tick pass.
    ContactPass();
}

void Level::FramePass(float seconds) { UnitPass(false, seconds); }

void Level::TickPass()
{
    UnitPass(true, 0.0f);
    // A timer of exactly 0 means clearing has not started, so the won sound plays once.
    if (clearedTimer_ == 0.0f && ReadyToClear())
    {
        clearedTimer_ = kClearedTime;
        PlaySound("Level.Won");
    }
    SpawnExtraItem();
    SpawnFlashBubble();
}

bool Level::ReadyToClear() const
{
    return std::none_of(units_.begin(), units_.end(), [](const std::unique_ptr<Unit>& unit) {
        // A bonus still falling keeps the level open, and so does any bubble or enemy.
        return unit->enemy || unit->type == kTypeBubble || (unit->type == kTypeBonus && !unit->IsLanded());
    });
}

void Level::SpawnExtraItem()
{
    if (++extraTicks_ != kExtraItemTick || extraStarts_.empty())
        return;
    const LevelPoint point = extraStarts_[context_->Random().Next() % extraStarts_.size()];
    if (auto* item = static_cast<Collectible*>(Spawn(point.x, point.y, kTypeCollectible)))
        item->SetKind(context_->Random().Next() % 5);
}

void Level::SpawnFlashBubble()
{
    if (++flashTicks_ != kFlashBubbleTicks)
        return;
    if (!flashStarts_.empty())
    {
        const LevelPoint point = flashStarts_[context_->Random().Next() % flashStarts_.size()];
        Spawn(point.x, point.y, kTypeFlashBubble);
    }
    flashTicks_ = 0;
}

void Level::RemoveAt(std::size_t index)
{
    Unit* unit = units_[index].get();
    // Both notices go out while the unit is still in the list and its pointer is valid.
    unit->Send(*this, kEventRemoving);
    Emit(MakeEvent(kLevelUnitRemoved, 0, {}, unit));
    // The events may have appended units, never erased any: index still
    // names the same entry.
    units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Takes ownership of the entry. Right after TrapInBubble, captor_ is set, so this take-out goes
// into the new bubble and captor_ is cleared. Every other take-out, such as a broken boss or an
// enemy hit by a flash, goes to the graveyard.
void Level::TakeOutAt(std::size_t index)
{
    std::unique_ptr<Unit> unit = std::move(units_[index]);
    units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(index));
    unit->DetachCarrierLinks();
    if (captor_)
    {
        static_cast<Bubble*>(captor_)->Hold(std::move(unit));
        captor_ = nullptr;
        return;
    }
    // Out of the game for good: its owner hears of it like of any removal,
    // and it is kept, with no hit points left, until the level is cleared.
    unit->hitPoints = 0;
    unit->Send(*this, kEventRemoving);
    Emit(MakeEvent(kLevelUnitRemoved, 0, {}, unit.get()));
    graveyard_.push_back(std::move(unit));
}

// For each unit A, every overlapping B is tried: first the rules of A on B, then the rules of B on
// A. A true result takes B out at j, or A out at i.
void Level::ContactPass()
{
    for (std::size_t i = 0; i < units_.size();)
    {
        Unit& a = *units_[i];
        if (a.removed)
        {
            RemoveAt(i);
            continue;
        }
        bool aTaken = false;
        // A dying player stops every rule, from the moment of death on; a
        // unit removed by a rule touches nothing more.
        for (std::size_t j = 0; j < units_.size() && !a.removed && !(dyingTimer_ > 0.0f);)
        {
            Unit& b = *units_[j];
            if (j == i || b.removed || !a.HitBoxesOverlap(b))
            {
                ++j;
                continue;
            }
            if (Contact(a, b))
            {
                TakeOutAt(j);
                // For example, with i = 5 and B taken out at j = 2, A now sits at index 4.
                if (j < i)
                    --i;
                continue; // the next B is now at j
            }
            // The reverse direction is tried only while neither unit has been flagged by the
            // first.
            if (!a.removed && !b.removed && Contact(b, a))
            {
                TakeOutAt(i);
                aTaken = true;
                // A is gone, so i is not advanced; the next unit has moved into index i.
                break;
            }
            ++j;
        }
        if (!aTaken)
            ++i;
    }
}

// The rules are chosen by the first unit's type. The result is true only when the second unit must
// leave the list at once through TakeOutAt; other outcomes flag units as removed or change them in
// place.
bool Level::Contact(Unit& first, Unit& second)
{
    if (first.type == kTypePippet)
    {
        auto& player = static_cast<Pippet&>(first);
        switch (second.type)
        {
        case kTypeBubble:
            second.removed = true;
            SpawnPop(second.x + 12, second.y + 12);
            DropBonus(second.x + 12, second.y + 12, static_cast<Bubble&>(second).trappedImage);
            PlaySound("Pop");
            Emit(MakeEvent(kLevelScore, 50));
            return false;
        case kTypeFlashBubble:
        {
            second.removed = true;
            SpawnPop(second.x + 12, second.y + 12);
            // The flash faces left when the popped bubble lies to the left of the player.
            const bool left = second.x < player.x;
            if (Unit* flash = Spawn(second.x, second.y, kTypeFlash))
                flash->facingLeft = left;
            PlaySound("Flash.Pop");
            Emit(MakeEvent(kLevelScore, 75));
            return false;
        }
        case kTypeCollectible:
            PlaySound("Collect");
            player.CollectItem(*this, static_cast<Collectible&>(second));
            return false;
        case kTypeNote:
            second.removed = true;
            SpawnPop(second.x + 12, second.y + 12);
            PlaySound("Pop");
            Emit(MakeEvent(kLevelScore, 10));
            return false;
        case kTypeBossShot:
            KillPlayer(player);
            return false;
        case kTypeBonus:
        {
            auto& bonus = static_cast<Bonus&>(second);
            // A bonus still falling cannot be collected, so the contact does nothing.
            if (!bonus.IsLanded())
                return false;
            bonus.removed = true;
            Emit(MakeEvent(kLevelBonusCollected, 0, bonus.prize));
            // The points appear at the centre of the bonus's map box.
            AwardPoints(bonus.x + (bonus.mapBox.left + bonus.mapBox.right) / 2,
                        bonus.y + (bonus.mapBox.top + bonus.mapBox.bottom) / 2, bonus.value);
            PlaySound(bonus.diamond ? "Diamond" : "Collect");
            return false;
        }
        default:
            if (second.enemy)
                KillPlayer(player);
            return false;
        }
    }
    // Only a note still in flight hurts enemies, one hit point per note. For example, an enemy
    // with 3 hit points is highlighted by two notes and trapped or broken by the third.
    if (first.type == kTypeNote && !first.IsLanded() && second.enemy)
    {
        if (second.type == kTypePumpkin)
            PlaySound("Boss.Hit");
        --second.hitPoints;
        if (second.hitPoints > 0)
        {
            SpawnPop(first.x + 12, first.y + 12);
            first.removed = true;
            second.highlightTimer = kHighlightSeconds;
            second.highlight = true;
            return false;
        }
        // On the last hit, returning true takes the enemy out of the list. A trapped enemy goes
        // into the bubble through captor_; a broken pumpkin goes to the graveyard.
        if (second.type == kTypePumpkin)
            BreakBoss(second);
        else
            TrapInBubble(first, second);
        return true;
    }
    // A flash ends any enemy at once, whatever its hit points.
    if (first.type == kTypeFlash && second.enemy)
    {
        second.removed = true;
        DropBonus(second.x + 12, second.y + 12, TrappedImageName(second.type));
        PlaySound("Pop");
        Emit(MakeEvent(kLevelScore, 150));
        return true;
    }
    return false;
}

void Level::TrapInBubble(Unit& note, Unit& enemy)
{
    std::unique_ptr<Unit> made = CreateUnit(kTypeBubble);
    auto& bubble = static_cast<Bubble&>(*made);
    bubble.trappedImage = TrappedImageName(enemy.type);
    const Torvex::Asset::SectionRecord image = context_->Section(bubble.trappedImage);
    // The bubble's side is at least 64 pixels and no smaller than the trapped image, with the map
    // box inset 12 on each side. For example, a side of 64 gives a box from 12 to 52, 40 wide.
    // Over an enemy 30 wide, x = enemy.x + (30 - 40) / 2 = enemy.x - 5.
    const std::int32_t size = std::max({64, image.width, image.height});
    bubble.mapBox = Box{12, 12, size - 12, size - 12};
    bubble.hitBox = bubble.mapBox;
    const std::int32_t bubbleWidth = bubble.mapBox.right - bubble.mapBox.left;
    const std::int32_t bubbleHeight = bubble.mapBox.bottom - bubble.mapBox.top;
    bubble.x = enemy.x + ((enemy.mapBox.right - enemy.mapBox.left) - bubbleWidth) / 2;
    bubble.y = enemy.y + ((enemy.mapBox.bottom - enemy.mapBox.top) - bubbleHeight) / 2;
    bubble.homeX = bubble.x;
    bubble.homeY = bubble.y;
    bubble.pathX = bubble.x;
    bubble.pathY = bubble.y;
    enemy.Send(*this, kEventCaptured);
    note.removed = true;
    PlaySound("Bubble.Trap");
    // captor_ is set last. Contact then returns true, and the TakeOutAt that ContactPass calls
    // next moves the enemy into this bubble.
    captor_ = Append(std::move(made));
}

void Level::BreakBoss(Unit& boss)
{
    // All eight pieces start at the boss's position, each with its own speed and image.
    for (const PieceFlight& piece : kPieces)
        if (Unit* unit = Spawn(boss.x, boss.y, kTypePumpkinPiece))
        {
            unit->speedX = piece.speedX;
            unit->speedY = piece.speedY;
            unit->SetSection(piece.image);
        }
}

void Level::KillPlayer(Unit& player)
{
    static_cast<Pippet&>(player).Die(*this);
    // While dyingTimer_ runs, ContactPass applies no rules, and Update emits the died event when
    // it runs out.
    dyingTimer_ = kDyingTime;
    PlaySound("Player.Die");
}

Unit* Level::Append(std::unique_ptr<Unit> unit)
{
    // Spawn and DropBonus pass what CreateUnit made straight in, so a null result comes back to
    // them as null.
    if (!unit)
        return nullptr;
    units_.push_back(std::move(unit));
    return units_.back().get();
}

Unit* Level::Spawn(std::int32_t px, std::int32_t py, std::int32_t type)
{
    std::unique_ptr<Unit> unit = CreateUnit(type);
    if (!unit)
        return nullptr;
    unit->x = px;
    unit->y = py;
    unit->homeX = px;
    unit->homeY = py;
    // The spawned notice is sent before the unit joins the list.
    unit->Send(*this, kEventSpawned);
    return Append(std::move(unit));
}

void Level::AwardPoints(std::int32_t px, std::int32_t py, std::int32_t value)
{
    if (auto* points = static_cast<Points*>(Spawn(px, py, kTypePoints)))
        points->text = Zubo::Strings::TextFormat("%1%").Arg(value).Str();
    Emit(MakeEvent(kLevelScore, value));
}

Bonus* Level::DropBonus(std::int32_t px, std::int32_t py, const std::string& image)
{
    std::unique_ptr<Unit> made = CreateUnit(kTypeBonus);
    auto& bonus = static_cast<Bonus&>(*made);
    bonus.SetSection(image);
    bonus.x = px;
    bonus.y = py;
    bonus.homeX = px;
    bonus.homeY = py;
    // A single random draw picks the prize; an empty name marks the diamond.
    const Prize& prize = kPrizes[context_->Random().Next() % 4];
    bonus.prize = prize.name;
    bonus.value = prize.value;
    bonus.diamond = prize.name[0] == '\0';
    return static_cast<Bonus*>(Append(std::move(made)));
}

void Level::SpawnPop(std::int32_t px, std::int32_t py) { Spawn(px, py, kTypePop); }

void Level::PlaySound(std::string_view name) { context_->PlaySound(name); }

void Level::Emit(const LevelEvent& event)
{
    // Without a sink, events are dropped.
    if (sink_)
        sink_(event);
}

Unit* Level::Player() const
{
    // Returns the first Pippet in list order, or null when there is none.
    for (const auto& unit : units_)
        if (unit->type == kTypePippet)
            return unit.get();
    return nullptr;
}

} // namespace Pippet2
