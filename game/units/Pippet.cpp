/*
 * Drives the player from input. With left or right held, Tick accelerates by 3 per tick up to 4
 * unless the firing pose is showing; with neither held, it slows by 1 every second tick. After the
 * base tick it applies and decays weapon recoil. Update counts down the fire timers, starts and
 * ends jumps, fires once the cooldown is spent and picks the pose, using a pose table column
 * chosen by the weapon held. Fire sets the weapon's timers and makes notes through FireNote, while
 * CollectItem and Die change state on contact.
 */
#include "game/units/Pippet.h"

#include <algorithm>

#include "game/Level.h"
#include "game/units/Collectible.h"
#include "game/units/Note.h"

namespace Pippet2
{

namespace
{

constexpr std::int32_t kAcceleration = 3;
constexpr std::int32_t kTopSpeed = 4;
constexpr std::int32_t kJumpStrength = 16;
constexpr float kFirePoseShown = 0.25f;   // the firing pose shows while the pose timer is above this
constexpr float kFallPoseCooldown = 0.5f; // the fall pose waits until the cooldown is below this

// One row per pose; columns: no weapon, gun, uzi.
constexpr const char* kPoseNames[Pippet::kPoseCount][3] = {
    {"Player.Stand", "Player.StandGun", "Player.StandUzi"},
    {"Player.Walk", "Player.WalkGun", "Player.WalkUzi"},
    {"Player.Fire", "Player.FireGun", "Player.FireUzi"},
    {"Player.Jump", "Player.JumpGun", "Player.JumpUzi"},
    {"Player.Jump.Fire", "Player.Jump.FireGun", "Player.Jump.FireUzi"},
    {"Player.Fall", "Player.FallGun", "Player.FallUzi"},
};

// Steps one unit toward zero and is used for both friction and recoil decay, so 3 goes 2, 1, 0 and
// -2 goes -1, 0.
std::int32_t TowardZero(std::int32_t v) { return v > 0 ? v - 1 : v < 0 ? v + 1 : 0; }

// Clamps the timer at exactly 0, which the == 0 tests on fireCooldown and firePoseTimer depend on.
void CountDown(float& timer, float seconds)
{
    if (timer > 0.0f)
    {
        timer -= seconds;
        if (timer <= 0.0f)
            timer = 0.0f;
    }
}

} // namespace

Pippet::Pippet() : Unit(kTypePippet)
{
    mapBox = Box{0, 0, 40, 40};
    hitBox = Box{5, 5, 35, 35};
    InitAnimation("Player.Stand");
}

// The uzi wins when both flags are set. CollectItem clears the other flag, so normally only one is
// set.
const char* Pippet::PoseName(Pose pose) const { return kPoseNames[pose][hasUzi ? 2 : hasGun ? 1 : 0]; }

void Pippet::Tick(Level& level)
{
    if (dead)
        return;
    IGameContext& input = level.Context();
    // Left wins when both keys are down.
    const bool left = input.IsBindingDown(kActionLeft);
    if (left || input.IsBindingDown(kActionRight))
    {
        // Steering waits while the firing pose lasts.
        if (firePoseTimer == 0.0f)
        {
            // Example: speedX 0 becomes 3, then 4; from -4, pressing right gives -1, then 2, then
            // 4.
            speedX = left ? std::max(speedX - kAcceleration, -kTopSpeed) : std::min(speedX + kAcceleration, kTopSpeed);
            frictionTicks = 0;
            if (onGround)
                SetPose(level, kPoseWalk);
        }
    }
    else
    {
        // frictionTicks is cleared on every second tick, so speed falls by 1 every other tick and
        // a speed of 4 stops after 8 ticks.
        if (++frictionTicks > 1)
        {
            frictionTicks = 0;
            speedX = TowardZero(speedX);
        }
        if (onGround)
            SetPose(level, firePoseTimer <= kFirePoseShown ? kPoseStand : kPoseFire);
    }

    Unit::Tick(level);

    // Recoil moves the player after the base tick and decays every second tick. A gun shot facing
    // right moves -5, -5, -4, -4 and so on down to 0, 30 pixels in all, and facing stays fixed
    // until it reaches 0.
    if (recoil != 0)
    {
        Move(level, recoil, 0, false);
        if (++recoilTicks > 1)
        {
            recoilTicks = 0;
            recoil = TowardZero(recoil);
            // Pushed back, the player keeps facing forward.
            fixedFacing = recoil != 0;
        }
    }
}

void Pippet::Update(Level& level, float seconds)
{
    if (!dead)
    {
        CountDown(fireCooldown, seconds);
        CountDown(firePoseTimer, seconds);
        IGameContext& input = level.Context();
        if (input.IsBindingDown(kActionJump))
        {
            // jumpCounter and speedY both start at 16. The rise continues while jumping stays set,
            // and releasing the key clears it.
            if (onGround && !jumping)
            {
                jumping = true;
                onGround = false;
                jumpCounter = kJumpStrength;
                speedY = -kJumpStrength;
                level.PlaySound("Player.Jump");
            }
            if (jumping)
                SetPose(level, firePoseTimer >= kFirePoseShown ? kPoseJumpFire : kPoseJump);
        }
        else if (jumping)
        {
            // Letting go ends the rise at once.
            jumping = false;
        }
        // The exact == 0 test relies on CountDown's clamp.
        if (input.IsBindingDown(kActionFire) && fireCooldown == 0.0f)
            Fire(level);
        // The fall pose waits until the cooldown is below 0.5, so a shot fired in the air keeps
        // its firing pose for a while.
        if (!jumping && !onGround && fireCooldown < kFallPoseCooldown)
            SetPose(level, kPoseFall);
    }
    Unit::Update(level, seconds);
}

void Pippet::Fire(Level& level)
{
    // Gun: 0.4 s pose and 0.8 s cooldown. Uzi: 0.1 s and 0.05 s. No weapon: a 0.8 s cooldown with
    // the pose timer unchanged. lamp3 then halves the cooldown, so the uzi's 0.05 becomes 0.025.
    if (hasGun)
    {
        firePoseTimer = 0.4f;
        fireCooldown = 0.8f;
    }
    else if (hasUzi)
    {
        firePoseTimer = 0.1f;
        fireCooldown = 0.05f;
    }
    else
        fireCooldown = 0.8f;
    if (lamp3)
        fireCooldown *= 0.5f;
    level.PlaySound("Player.Fire");
    if (hasGun)
    {
        // A fan of five.
        for (std::int32_t spread = -2; spread <= 2; ++spread)
            if (Note* note = FireNote(level))
                note->speedY = spread;
        // Recoil pushes against the facing: 5 for the gun and 2 for the uzi.
        recoil = facingLeft ? 5 : -5;
    }
    else
    {
        FireNote(level);
        if (hasUzi)
            recoil = facingLeft ? 2 : -2;
    }
    if (hasGun || hasUzi)
    {
        // Weapon shots lock the facing while the recoil lasts. recoilTicks restarts so that the
        // first decay comes two ticks later.
        fixedFacing = true;
        recoilTicks = 0;
    }
    SetPose(level, onGround ? kPoseFire : kPoseJumpFire);
}

void Pippet::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    if (event.code == kEventLeftGround)
        SetPose(level, kPoseFall);
    else if (event.code == kEventLanded)
        SetPose(level, kPoseStand);
}

Note* Pippet::FireNote(Level& level)
{
    std::unique_ptr<Unit> made = level.CreateUnit(kTypeNote);
    // Returns null when the level cannot create a note.
    if (!made)
        return nullptr;
    auto& note = static_cast<Note&>(*made);
    note.x = x;
    note.y = y;
    if (facingLeft)
    {
        // The note is placed 20 pixels ahead, and Move then tries 20 more, so a note fired against
        // a wall goes only as far as the wall allows.
        note.x -= 20;
        note.Send(level, kEventMovedLeft);
        note.Move(level, -20, 0, false);
    }
    else
    {
        note.x += 20;
        note.Send(level, kEventMovedRight);
        note.Move(level, 20, 0, false);
    }
    note.facingLeft = facingLeft;
    // lamp1 raises the speed from 7 to 15 and lamp2 raises the range from 240 to 300. With both,
    // the note stops on tick 20 (15 × 20 = 300).
    if (lamp1)
        note.speed = 15;
    if (lamp2)
        note.range = 300;
    // Append takes ownership and returns the stored unit, which is cast back to Note.
    return static_cast<Note*>(level.Append(std::move(made)));
}

void Pippet::CollectItem(Level& level, Collectible& item)
{
    std::int32_t points = 0;
    switch (item.kind)
    {
    case Collectible::kGun:
        hasGun = true;
        hasUzi = false;
        SetAnimation(level, "Player.WalkGun");
        points = 100;
        break;
    case Collectible::kUzi:
        hasUzi = true;
        hasGun = false;
        SetAnimation(level, "Player.WalkUzi");
        points = 100;
        break;
    case Collectible::kLamp1:
        lamp1 = true;
        points = 1000;
        break;
    case Collectible::kLamp2:
        lamp2 = true;
        points = 1000;
        break;
    case Collectible::kLamp3:
        lamp3 = true;
        points = 1000;
        break;
    default:
        break;
    }
    // An unknown kind gives no points but is still removed.
    if (points > 0)
        level.AwardPoints(item.x, item.y, points);
    item.removed = true;
}

void Pippet::Die(Level& level)
{
    // With dead set, Tick and Update ignore input from now on; Unit::Update still runs.
    dead = true;
    flying = true;
    jumping = false;
    SetAnimation(level, "Player.Dead");
    UnlinkFromCarrier();
}

} // namespace Pippet2
