/*
 * Builds a boss piece that keeps its facing and shows the first mash section.
 */
#include "game/units/PumpkinPiece.h"

namespace Pippet2
{

PumpkinPiece::PumpkinPiece() : BossShot(kTypePumpkinPiece)
{
    fixedFacing = true;
    SetSection("Pumpkin.Mash.1");
}

} // namespace Pippet2
