/*
 * Keeps the state of a whole run around one Level. OnLevelEvent, installed as the level's sink,
 * updates the score, diamonds and boss. It only notes a cleared level or a lost life in pending_,
 * and ApplyLevelChange acts on that note after the level's update, loading the next level or the
 * same one. Each level start looks up the boss among the new units.
 */
#include "game/PlayRun.h"

#include <algorithm>
#include <cassert>

#include "game/Level.h"
#include "game/Unit.h"

namespace Pippet2
{

PlayRun::PlayRun(IGameContext& context, LevelPath path)
    : context_(context), path_(std::move(path)), level_(std::make_unique<Level>(context))
{
    // With no path given, level files are named by Level::FileName.
    if (!path_)
        path_ = [](std::int32_t number) { return Level::FileName(number); };
    level_->SetEventSink([this](const LevelEvent& event) { OnLevelEvent(event); });
}

PlayRun::~PlayRun() = default;

int PlayRun::DiamondNumber(std::string_view prize)
{
    // "Diamond" and one separator, then the number.
    constexpr std::string_view kDiamond = "Diamond";
    // Index 8 is just past "Diamond" and its one separator character. "Diamond.3" gives 3.
    // "Diamond.12" passes 7 at its second digit and gives 0, as does "Diamond.0".
    constexpr std::size_t kNumberAt = 8;
    if (prize.size() <= kNumberAt || !prize.starts_with(kDiamond))
        return 0;
    int number = 0;
    for (std::size_t i = kNumberAt; i < prize.size() && prize[i] >= '0' && prize[i] <= '9'; ++i)
    {
        number = number * 10 + (prize[i] - '0');
        if (number > kDiamondCount)
            return 0;
    }
    return number >= 1 ? number : 0;
}

void PlayRun::Begin(std::int32_t first)
{
    levelNumber_ = first;
    lives_ = kStartLives;
    score_ = 0;
    diamonds_.fill(false);
    boss_ = nullptr;
    bossFullHitPoints_ = 0;
    pending_ = 0;
    end_ = End::None;
    level_->LoadFile(path_(levelNumber_));
    StartLevel();
}

bool PlayRun::LoadLevel(std::int32_t number)
{
    if (!level_->LoadFile(path_(number)))
        return false;
    StartLevel();
    return true;
}

void PlayRun::StartLevel()
{
    boss_ = nullptr;
    bossFullHitPoints_ = 0;
    level_->Start();
    // The first pumpkin in the unit list becomes the boss, and its starting hit points are the
    // bar's full width.
    for (const auto& unit : level_->Units())
        if (unit->type == kTypePumpkin)
        {
            boss_ = unit.get();
            bossFullHitPoints_ = unit->hitPoints;
            context_.PlaySound("Boss.Laugh");
            break;
        }
    if (onLevelStarted)
        onLevelStarted(boss_ != nullptr);
}

void PlayRun::Update(float seconds)
{
    UpdateLevel(seconds);
    ApplyLevelChange();
}

void PlayRun::UpdateLevel(float seconds)
{
    if (end_ == End::None)
        level_->Update(seconds);
}

void PlayRun::ApplyLevelChange()
{
    // Cleared before acting on it, so each noted event changes the level once.
    const std::int32_t pending = pending_;
    pending_ = 0;
    if (pending == kLevelCleared)
        NextLevel();
    else if (pending == kLevelPlayerDied)
        LoseLife();
}

void PlayRun::SkipLevel()
{
    if (end_ == End::None)
        NextLevel();
}

void PlayRun::NextLevel()
{
    ++levelNumber_;
    if (!LoadLevel(levelNumber_))
        end_ = End::Complete;
}

void PlayRun::LoseLife()
{
    --lives_;
    // A failed reload of the same level also ends the run, even with lives left.
    if (lives_ <= 0 || !LoadLevel(levelNumber_))
        end_ = End::GameOver;
}

void PlayRun::OnLevelEvent(const LevelEvent& event)
{
    switch (event.type)
    {
    case kLevelScore:
        score_ += event.value;
        break;
    case kLevelCleared:
    case kLevelPlayerDied:
        // Carried out once the level's update has returned.
        pending_ = event.type;
        break;
    case kLevelBonusCollected:
        if (const int n = DiamondNumber(event.text); n != 0)
            diamonds_[static_cast<std::size_t>(n - 1)] = true;
        break;
    case kLevelUnitRemoved:
        // Dropping the pointer when the boss leaves the level's list makes the bar read 0 from
        // then on.
        if (event.unit != nullptr && event.unit == boss_)
            boss_ = nullptr;
        break;
    default:
        break;
    }
    if (onEvent)
        onEvent(event);
}

int PlayRun::BossBarWidth(int full) const
{
    if (!boss_ || bossFullHitPoints_ <= 0)
        return 0;
    // Computed in 64 bits so hit points times a wide bar cannot overflow. For example, 30 of 120
    // hit points on a 200-pixel bar gives 30*200/120 = 50. Negative hit points count as 0, and the
    // result is capped at full.
    const std::int64_t width = static_cast<std::int64_t>(std::max(boss_->hitPoints, 0)) * full / bossFullHitPoints_;
    return static_cast<int>(std::min<std::int64_t>(width, full));
}

void PlayRun::CopyFrom(const PlayRun& other)
{
    levelNumber_ = other.levelNumber_;
    score_ = other.score_;
    lives_ = other.lives_;
    diamonds_ = other.diamonds_;
    // The other level's boss is not one of this level's units.
    boss_ = nullptr;
    bossFullHitPoints_ = other.bossFullHitPoints_;
    end_ = other.end_;
    // The units are removed from the copied content, so the level is rebuilt from the map and
    // start points alone.
    LevelFileData content = other.level_->Content();
    content.units.clear();
    level_->Apply(content);
    level_->cameraX = other.level_->cameraX;
    level_->cameraY = other.level_->cameraY;
}

} // namespace Pippet2
