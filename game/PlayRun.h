#pragma once
// A run of the game: level after level from the level files, with the
// score, the lives, the seven diamonds and the boss of the current level.
// The play state runs one live, and a recorded run is played back through
// the same object, so a replay goes through exactly the level changes the
// live game went through.
//
// The level reports to the run through its event sink. A cleared level or a
// lost life is only noted there; the next level (or the same one again) is
// loaded after the level's update has returned, never from inside it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/LevelEvent.h"

namespace Pippet2
{

class IGameContext;
class Level;
class Unit;

class PlayRun
{
public:
    static constexpr std::int32_t kStartLives = 3;
    static constexpr int kDiamondCount = 7;
    static constexpr std::int32_t kBossHitPointsUnknown = 0;

    enum class End
    {
        None,
        Complete, // the level after the last one has no file (or no units)
        GameOver, // the last life is lost
    };

    using LevelPath = std::function<std::string(std::int32_t number)>;

    // path names the file of level n; by default "data/level<n>.dat".
    explicit PlayRun(IGameContext& context, LevelPath path = {});
    ~PlayRun();
    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    // A new run from level first: 3 lives, no score, no diamonds. The level
    // is started whatever its file held.
    void Begin(std::int32_t first = 1);
    // Runs the level for the frame's seconds, then carries out a level
    // change it asked for. Nothing once the run has ended.
    void Update(float seconds);
    // The two halves of Update, for an owner that looks at the level
    // between them: the level's update, then the level change it asked for.
    void UpdateLevel(float seconds);
    void ApplyLevelChange();
    // Goes on to the next level as if this one was cleared.
    void SkipLevel();

    // Takes the other run's numbers and its level's map, start points and
    // camera; no units (a level's units belong to that level alone).
    void CopyFrom(const PlayRun& other);

    End GetEnd() const { return end_; }
    Level& GetLevel() { return *level_; }
    const Level& GetLevel() const { return *level_; }
    std::int32_t LevelNumber() const { return levelNumber_; }
    std::int32_t Score() const { return score_; }
    std::int32_t Lives() const { return lives_; }
    // n from 1 to 7.
    bool HasDiamond(int n) const { return n >= 1 && n <= kDiamondCount && diamonds_[n - 1]; }
    // The level's boss while it is in the level's list, else null.
    const Unit* Boss() const { return boss_; }
    std::int32_t BossFullHitPoints() const { return bossFullHitPoints_; }
    // The boss bar's width for a bar of full pixels; 0 without a boss or
    // without known full hit points.
    int BossBarWidth(int full) const;

    // Every level event, after the run has taken it into account.
    std::function<void(const LevelEvent&)> onEvent;
    // A level was started; boss tells whether it has one.
    std::function<void(bool boss)> onLevelStarted;

    // The diamond a prize name stands for: 1 to 7 for "Diamond.<n>", else 0.
    static int DiamondNumber(std::string_view prize);

private:
    void OnLevelEvent(const LevelEvent& event);
    // Loads level n; starts it when it has units. False when it has none.
    bool LoadLevel(std::int32_t number);
    void StartLevel();
    void NextLevel();
    void LoseLife();

    IGameContext& context_;
    LevelPath path_;
    std::unique_ptr<Level> level_;
    std::int32_t levelNumber_ = 1;
    std::int32_t score_ = 0;
    std::int32_t lives_ = kStartLives;
    std::array<bool, kDiamondCount> diamonds_{};
    const Unit* boss_ = nullptr;
    std::int32_t bossFullHitPoints_ = 0;
    // The level event waiting for the level's update to return (2 or 3).
    std::int32_t pending_ = 0;
    End end_ = End::None;
};

} // namespace Pippet2
