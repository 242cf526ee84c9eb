#pragma once
// Tile sets: one record per "Tile" child, naming either an animation (when
// the tile has "Animation") or a section, with its tile type. The
// application starts and advances the tiles' animations; the level draws
// tiles from the records.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/XAssetAnimation.h"
#include "devices/XAsset.h"

namespace Torvex::Asset
{

struct TileRecord
{
    std::string animation;  // "" for a tile showing a section
    AnimationPos position;  // of the animation; zero as built
    std::string section;    // used when animation is ""
    std::int32_t type = 0;
};

class XAssetTileset final : public XAsset
{
public:
    explicit XAssetTileset(const Zubo::Strings::XMLElement& definition);
    // No named pieces: read the tiles.
    void* Get(const char*) override { return nullptr; }

    std::vector<TileRecord>& Tiles() { return tiles_; }
    const std::vector<TileRecord>& Tiles() const { return tiles_; }

private:
    std::vector<TileRecord> tiles_;
};

} // namespace Torvex::Asset
