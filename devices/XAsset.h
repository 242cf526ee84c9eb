#pragma once
// The run-time object of one asset, stored in the asset loader as that
// asset's data. The engine's loading pass makes the objects of the kinds it
// builds itself (images loaded as pixels, sections of them, animations,
// splines, tile sets, tables, scripts, maps); renderer and sound modules make
// textures, sections, fonts and sounds. Whoever made an object deletes it and
// clears its slot again (AssetSlots does both).
namespace Torvex::Asset
{

class XAsset
{
public:
    // Empties the asset's contents where it has any; the result says nothing
    // useful (only a layered map answers true) and is not used.
    virtual bool Clear() { return false; }
    // A named piece of the asset, the name matched without regard to letter
    // case ("Texture", "Section", "Animation", "AnimationID", "Spline",
    // "Font", "Sound"); null for any other name.
    virtual void* Get(const char* what) = 0;
    virtual ~XAsset();
};

// Letter case ignored, ASCII only; null never matches.
bool AssetPieceIs(const char* what, const char* piece);

} // namespace Torvex::Asset
