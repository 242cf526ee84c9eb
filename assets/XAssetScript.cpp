/*
 * Copies the file names out of script and layered-map definitions once, at construction; later
 * changes to the XML do not reach them.
 */
#include "assets/XAssetScript.h"

#include "io/XMLElement.h"

namespace Torvex::Asset
{

XAssetScript::XAssetScript(const Zubo::Strings::XMLElement& definition) : file_(definition.GetAttribute("File")) {}

XAssetLayeredMap::XAssetLayeredMap(const Zubo::Strings::XMLElement& definition)
    : name_(definition.GetAttribute("Name")), dataFile_(definition.GetAttribute("DataFile"))
{
}

} // namespace Torvex::Asset
