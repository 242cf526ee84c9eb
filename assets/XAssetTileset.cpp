/*
 * Builds one record per child named "Tile" and skips every other child. The type goes through
 * ParseInt, so "0x" or "#" hex is accepted. A tile with an "Animation" attribute keeps only that
 * name and leaves its section empty.
 */
#include "assets/XAssetTileset.h"

#include "io/XMLElement.h"
#include "base/Strings.h"

namespace Torvex::Asset
{

XAssetTileset::XAssetTileset(const Zubo::Strings::XMLElement& definition)
{
    for (const Zubo::Strings::XMLElement* child : definition)
    {
        if (child->GetName() != "Tile")
            continue;
        TileRecord tile;
        tile.type = static_cast<std::int32_t>(Zubo::Strings::ParseInt(child->GetAttribute("Type")));
        if (child->HasAttribute("Animation"))
            tile.animation = child->GetAttribute("Animation");
        else
            tile.section = child->GetAttribute("Section");
        tiles_.push_back(std::move(tile));
    }
}

} // namespace Torvex::Asset
