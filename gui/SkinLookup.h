#pragma once
// The asset lookups of the GUI: sections and fonts named in definitions, and
// the background pictures of screens, found through the "AssetLoader" service.
#include <string>

#include "devices/SectionRecord.h"

namespace Zubo
{
class IEnvironment;
namespace Strings
{
class XMLElement;
}
namespace Gamebase
{
class XFont;
}
} // namespace Zubo

namespace GUI
{

class GUIComponent;

// The section record of the image-section asset name; logs and gives an
// empty section when there is none.
Torvex::Asset::SectionRecord LookupSection(Zubo::IEnvironment* env, const std::string& name);
// The font of the font asset name, or null (logged).
Zubo::Gamebase::XFont* LookupFont(Zubo::IEnvironment* env, const std::string& name);
// "Font", the skin-section attributes and the custom sections a definition
// may name, each only when present; nothing without an "AssetLoader".
void ApplySkinAttributes(GUIComponent& component, const Zubo::Strings::XMLElement& element,
                         Zubo::IEnvironment* env);

} // namespace GUI
