/*
 * Moves and draws a bubble that holds a trapped unit. Its real position is pathX and pathY, which
 * Tick steps one pixel per tick toward the level's bubble target, vertical axis first; both Update
 * and Tick add a sine sway to x. OnPlaced and the spawn event start the path from wherever the
 * unit was put. Update ages the bubble, and at 10 s it removes itself and hands the held unit back
 * to the level at the bubble's position. Draw sizes the bubble to the trapped image and draws that
 * image as a pulsing quad under the bubble frame.
 */
#include "game/units/Bubble.h"

#include <algorithm>
#include <cmath>

#include "devices/RenderStates.h"
#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "game/Level.h"

namespace Pippet2
{

namespace
{
constexpr std::int32_t kMinSize = 64;
}

Bubble::Bubble() : Unit(kTypeBubble)
{
    mapBox = Box{12, 12, 52, 52};
    hitBox = mapBox;
    flying = true;
    InitAnimation("Bubble");
}

Bubble::~Bubble() = default;

// Sways up to 20 pixels each way. phase grows 5 per second, so the sine argument grows 2 radians a
// second and a full swing takes about 3.1 s. trunc rounds toward zero, so -7.9 becomes -7.
std::int32_t Bubble::Sway() const { return static_cast<std::int32_t>(std::trunc(std::sin(0.4 * phase) * 20.0)); }

void Bubble::Update(Level& level, float seconds)
{
    age += seconds;
    if (age >= kLifetime)
    {
        removed = true;
        // Moving trapped_ out leaves it empty, so a later update cannot release the same unit
        // twice. Append takes ownership.
        if (trapped_)
        {
            // Free again where the bubble is now.
            trapped_->x = x;
            trapped_->y = y;
            trapped_->jumping = false;
            level.Append(std::move(trapped_));
        }
    }
    // x and y are rewritten here every frame and Unit::Update is not called, so only pathX and
    // pathY carry the bubble's motion.
    phase += 5.0f * seconds;
    x = pathX + Sway();
    y = pathY;
    // The bubble's animation stays on its first frame and no life timer runs.
}

void Bubble::Tick(Level& level)
{
    if (!arrived)
    {
        const LevelPoint target = level.BubbleTarget();
        // Example: from a path at (100, 300) to a target at (400, 100), the bubble rises for 200
        // ticks, then slides right for 300 ticks, then stays arrived.
        if (pathY != target.y)
            pathY += pathY < target.y ? 1 : -1;
        else if (pathX != target.x)
            pathX += pathX < target.x ? 1 : -1;
        if (pathX == target.x && pathY == target.y)
            arrived = true;
        x = pathX + Sway();
        y = pathY;
    }
    Unit::Tick(level);
}

// A bubble placed in a level file or spawned by position floats on from
// there (the path would otherwise start at the map's corner).
void Bubble::OnEvent(Level& level, const UnitEvent& event)
{
    Unit::OnEvent(level, event);
    if (event.code == kEventSpawned)
    {
        pathX = x;
        pathY = y;
    }
}

// Does for placement what OnEvent does on kEventSpawned, reading x and y after the base handler
// has run.
void Bubble::OnPlaced(Level& level)
{
    Unit::OnPlaced(level);
    pathX = x;
    pathY = y;
}

void Bubble::Draw(Level& level, std::int32_t cameraX, std::int32_t cameraY, Zubo::Gamebase::XRenderer& renderer)
{
    // The blend mode chosen here applies to both the trapped quad and the bubble frame drawn after
    // it.
    renderer.SetBlendMode(highlight ? Zubo::Gamebase::BlendMode::Additive : Zubo::Gamebase::BlendMode::Alpha);
    std::int32_t size = kMinSize;
    if (!trappedImage.empty())
    {
        const Torvex::Asset::SectionRecord image = level.Context().Section(trappedImage);
        // The frame is drawn at least 64 pixels square and grows to the larger side of the trapped
        // image, so a 50 by 80 image gives 80.
        size = std::max({kMinSize, image.width, image.height});
        // The enemy inside breathes; an image without a texture draws nothing.
        if (trapped_ && image.texture)
        {
            // Centres the quad on the middle of mapBox, in screen space.
            const float cx = static_cast<float>(x + (mapBox.left + mapBox.right) / 2 - cameraX);
            const float cy = static_cast<float>(y + (mapBox.top + mapBox.bottom) / 2 - cameraY);
            // Each half-size pulses between 80% and 100% of the image, with width and height out
            // of step because one uses sin and the other cos.
            const float hw = static_cast<float>(image.width) * (0.9f + 0.1f * std::sin(phase)) * 0.5f;
            const float hh = static_cast<float>(image.height) * (0.9f + 0.1f * std::cos(phase)) * 0.5f;
            const float corners[8] = {cx - hw, cy - hh, cx + hw, cy - hh, cx + hw, cy + hh, cx - hw, cy + hh};
            const float uv[8] = {image.leftU, image.topV,    image.rightU, image.topV,
                                 image.rightU, image.bottomV, image.leftU,  image.bottomV};
            const Zubo::Gamebase::ArgbColour colours[4] = {Zubo::Gamebase::kOpaqueWhite, Zubo::Gamebase::kOpaqueWhite,
                                                           Zubo::Gamebase::kOpaqueWhite, Zubo::Gamebase::kOpaqueWhite};
            renderer.SetTexture(0, image.texture);
            renderer.DrawQuad(corners, uv, colours);
        }
    }
    // Blinks in its last two seconds.
    if (age >= kBlinkFrom && std::fmod(age, 0.25f) >= 0.125f)
        return;
    const Torvex::Asset::SectionRecord frame = CurrentSection(level);
    renderer.DrawSection(x - cameraX, y - cameraY, frame, Zubo::Gamebase::kOpaqueWhite, size, size);
}

} // namespace Pippet2
