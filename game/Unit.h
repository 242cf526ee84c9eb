#pragma once
// Everything that lives in a level is a Unit: the player, the enemies, the
// boss, items, shots and effects. The base keeps position, speed, boxes,
// flags and the image, moves the unit pixel by pixel against the level's tile
// rules with gravity and jumping, and lets the player ride on carriers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameContext.h"

namespace Zubo::Gamebase
{
class XRenderer;
}

namespace Pippet2
{

class Level;

// Stored type numbers of the unit kinds.
enum UnitType : std::int32_t
{
    kTypePippet = 0,
    kTypeAufzieh = 1,
    kTypeNote = 2,
    kTypeBubble = 3,
    kTypePop = 4,
    kTypeBonus = 5,
    kTypeBird = 6,
    kTypeBat = 7,
    kTypeCollectible = 8,
    kTypePoints = 9,
    kTypeThing = 10,
    kTypeFlash = 11,
    kTypeFlashBubble = 12,
    kTypePumpkin = 13,
    kTypeBossShot = 14,
    kTypePumpkinPiece = 15,
    kTypeCount = 16,
};

// What movement, the level and other units tell a unit.
enum UnitEventCode : std::int32_t
{
    kEventSpawned = 1,
    kEventBlockedLeft = 2,
    kEventBlockedRight = 3,
    kEventBlockedUp = 4,
    kEventBlockedDown = 5,
    kEventLeftGround = 6, // also: the rise of a jump ended
    kEventLanded = 7,
    kEventRemoving = 8,
    kEventMovedLeft = 11,
    kEventMovedRight = 12,
    kEventMovedUp = 13,
    kEventMovedDown = 14,
    kEventCaptured = 17,
};

struct UnitEvent
{
    std::int32_t code = 0;
};

// Movement directions as the tile rules number them.
enum Direction : int
{
    kDirUp = 1,
    kDirDown = 2,
    kDirLeft = 3,
    kDirRight = 4,
};

// Offsets from a unit's position: the box spans [x + left, x + right) and
// [y + top, y + bottom).
struct Box
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Gravity adds one pixel per tick every second tick; a fall never gets
// faster than this (a one-screen fall stays far below it, and without a cap
// a unit falling through the vertical wrap would speed up for ever).
inline constexpr std::int32_t kMaxFallSpeed = 30;

class Unit
{
public:
    explicit Unit(std::int32_t type = -1);
    virtual ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // A new unit of the stored type number, or null (logged) for an unknown
    // number.
    static std::unique_ptr<Unit> FromType(std::int32_t type);

    virtual void Draw(Level& level, std::int32_t cameraX, std::int32_t cameraY, Zubo::Gamebase::XRenderer& renderer);
    // Once per frame pass of the level with the pass's seconds.
    virtual void Update(Level& level, float seconds);
    // Once per fixed 1/50 s step.
    virtual void Tick(Level& level);
    virtual void OnEvent(Level& level, const UnitEvent& event);
    // After the unit was read from a level file.
    virtual void OnPlaced(Level& level);
    // Units that come to rest (a note that stopped, a bonus that settled)
    // answer true from then on; carriers carry only when landed.
    virtual bool IsLanded() const { return false; }

    void Send(Level& level, std::int32_t code) { OnEvent(level, UnitEvent{code}); }

    // Shows the named animation; setting the running one again keeps its frame.
    void SetAnimation(Level& level, std::string_view name);
    // Shows the named still image.
    void SetSection(std::string_view name);
    // Starts a jump of that strength when standing and not already jumping.
    bool Jump(std::int32_t strength);
    // Moves by (dx, dy) one pixel at a time against the map; true when
    // something blocked the unit or it landed.
    bool Move(Level& level, std::int32_t dx, std::int32_t dy, bool carried);
    // Moves every unit standing on this one by the same amount.
    void MoveCarried(Level& level, std::int32_t dx, std::int32_t dy);

    // Leaves the carrier it stands on and drops everything it carries. Every
    // way out of a level goes through here, and so does the destructor, so no
    // other unit keeps a pointer to this one.
    void DetachCarrierLinks();
    // Stands on carrier from now on (leaving any other first).
    void LinkToCarrier(Unit& carrier);
    // Leaves the carrier, if any.
    void UnlinkFromCarrier();
    Unit* Carrier() const { return carrier_; }
    const std::vector<Unit*>& CarriedUnits() const { return carried_; }

    // The boxes in level pixels.
    std::int32_t MapLeft() const { return x + mapBox.left; }
    std::int32_t MapTop() const { return y + mapBox.top; }
    std::int32_t MapRight() const { return x + mapBox.right; }
    std::int32_t MapBottom() const { return y + mapBox.bottom; }
    bool HitBoxesOverlap(const Unit& other) const
    {
        return x + hitBox.left < other.x + other.hitBox.right && other.x + other.hitBox.left < x + hitBox.right &&
               y + hitBox.top < other.y + other.hitBox.bottom && other.y + other.hitBox.top < y + hitBox.bottom;
    }

    const std::string& SectionName() const { return sectionName_; }
    const std::string& AnimationName() const { return animationName_; }
    const AnimationPos& AnimationPosition() const { return animationPos_; }

    std::int32_t type;
    bool removed = false;
    bool jumping = false;
    bool onGround = false;
    bool facingLeft = false;
    bool flying = false;
    bool carrier = false;
    bool enemy = false;
    bool fixedFacing = false;
    bool highlight = false;
    bool wrapVertically = true;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t homeX = 0;
    std::int32_t homeY = 0;
    std::int32_t speedX = 0;
    std::int32_t speedY = 0;
    std::int32_t jumpCounter = 0;
    std::int32_t fallSpeed = 0;
    std::int32_t fallTicks = 0;
    std::int32_t hitPoints = 1;
    float lifeTimer = 0.0f;
    float highlightTimer = 0.0f;
    Box mapBox;
    Box hitBox;
    std::int32_t parameter1 = 0;
    std::int32_t parameter2 = 0;

protected:
    // Stores the animation name for a constructor, which has no level to look
    // it up with; the position is looked up when the unit first updates or draws.
    void InitAnimation(std::string_view name);
    // The section the unit shows now.
    Torvex::Asset::SectionRecord CurrentSection(Level& level);
    // Turns away from a wall the unit was blocked by (events 2 and 3).
    void FaceAwayFromWall(std::int32_t code)
    {
        if (code == kEventBlockedLeft)
            facingLeft = false;
        else if (code == kEventBlockedRight)
            facingLeft = true;
    }
    // Resolves an animation stored by InitAnimation.
    void ResolveAnimation(Level& level);

private:
    // Whether the tile row just below the map box holds the unit up.
    bool StandsOnTiles(const Level& level) const;

    std::string sectionName_;
    std::string animationName_;
    AnimationPos animationPos_;
    bool animationResolved_ = true;
    std::vector<Unit*> carried_;
    Unit* carrier_ = nullptr;
};

} // namespace Pippet2
