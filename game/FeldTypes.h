#pragma once
// The tile values a level map stores, one 32-bit signed value per cell.
// Tile value v is drawn with the section "Tile.<v + 1>"; 0 is never drawn.
#include <cstdint>

namespace Pippet2
{

enum eFeldTypes : std::int32_t
{
    kFeldEmpty = 0,
    // The player and the spring creature only land on it; the walker is
    // stopped by it except when moving up.
    kFeldThin = 1,
    // Stops everything, and is the only value that stops a note.
    kFeldSolid = 2,
    // Platforms: the player only lands on them, other units are stopped.
    kFeldPlatform1 = 3,
    kFeldPlatform2 = 4,
    kFeldPlatform3 = 5,
    kFeldPlatform4 = 6,
    // Shadows, computed when a level starts; they never block.
    kFeldShadowFirst = 7,
    kFeldShadowLast = 12,
};

inline bool IsShadow(std::int32_t value) { return value >= kFeldShadowFirst && value <= kFeldShadowLast; }

} // namespace Pippet2
