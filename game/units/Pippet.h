#pragma once
// The player: a bird that walks with acceleration and friction, jumps as high
// as the jump key is held, rides landed notes, fires notes with one of three
// weapons, picks up weapons and power-up lamps, and dies on touching an enemy
// or a boss shot.
#include "game/Unit.h"

namespace Pippet2
{

class Collectible;
class Note;

class Pippet final : public Unit
{
public:
    Pippet();

    void Tick(Level& level) override;
    void Update(Level& level, float seconds) override;
    void OnEvent(Level& level, const UnitEvent& event) override;

    // A note in front of the player, moved out of it as far as walls allow,
    // appended to the level.
    Note* FireNote(Level& level);
    // Takes the item: a weapon or a lamp, with its points; the item is removed.
    void CollectItem(Level& level, Collectible& item);
    // The death contact: hangs in place from now on, off any carrier.
    void Die(Level& level);

    std::int32_t frictionTicks = 0;
    std::int32_t recoil = 0;
    std::int32_t recoilTicks = 0;
    float fireCooldown = 0.0f;
    float firePoseTimer = 0.0f;
    bool dead = false;
    bool hasGun = false;
    bool hasUzi = false;
    bool lamp1 = false; // faster notes
    bool lamp2 = false; // longer range
    bool lamp3 = false; // half the cooldown

    enum Pose
    {
        kPoseStand,
        kPoseWalk,
        kPoseFire,
        kPoseJump,
        kPoseJumpFire,
        kPoseFall,
        kPoseCount
    };
    // The animation name of the pose for the weapon held.
    const char* PoseName(Pose pose) const;

private:
    void SetPose(Level& level, Pose pose) { SetAnimation(level, PoseName(pose)); }
    void Fire(Level& level);
};

} // namespace Pippet2
