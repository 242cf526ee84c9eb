/*
 * Resolves the asset names a definition gives into section records and fonts, through the
 * IAssetLoader found in the environment. Piece fetches one named part of an asset of a given kind,
 * and every lookup goes through it, so a missing loader and a missing asset both end in null.
 * SectionOf turns that null into a logged empty record. ApplySkinAttributes reads the font, the
 * skin-section attributes and the custom sections of one definition element and writes each one
 * present onto the component.
 */
#include "gui/SkinLookup.h"

#include "base/Log.h"
#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"
#include "gui/GUIComponent.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

using Torvex::Asset::IAssetLoader;

// Null when there is no loader or no asset of that kind and name; otherwise whatever the asset
// gives for what. The caller casts the result to the type it expects for that part.
void* Piece(IAssetLoader* loader, int kind, const std::string& name, const char* what)
{
    Torvex::Asset::XAsset* asset = loader ? loader->GetAssetData(kind, name.c_str()) : nullptr;
    return asset ? asset->Get(what) : nullptr;
}

Torvex::Asset::SectionRecord SectionOf(IAssetLoader* loader, const std::string& name)
{
    // The record is returned by value, so the component gets its own copy of the asset's section.
    if (const auto* section = static_cast<const Torvex::Asset::SectionRecord*>(
            Piece(loader, Torvex::Asset::AssetImageSection, name, "Section")))
        return *section;
    Zubo::LogMessage("GUIComponent::Section Section (%s) not found", name.c_str());
    return {};
}

} // namespace

Torvex::Asset::SectionRecord LookupSection(Zubo::IEnvironment* env, const std::string& name)
{
    IAssetLoader* loader = IAssetLoader::Find(env);
    // Without a loader no lookup is tried and nothing is logged: the result is an empty record.
    return loader ? SectionOf(loader, name) : Torvex::Asset::SectionRecord{};
}

Zubo::Gamebase::XFont* LookupFont(Zubo::IEnvironment* env, const std::string& name)
{
    IAssetLoader* loader = IAssetLoader::Find(env);
    // Null when there is no loader or no such font.
    return static_cast<Zubo::Gamebase::XFont*>(Piece(loader, Torvex::Asset::AssetFont, name, "Font"));
}

void ApplySkinAttributes(GUIComponent& component, const Zubo::Strings::XMLElement& element,
                         Zubo::IEnvironment* env)
{
    // One loader lookup serves every attribute; without a loader the component keeps its current
    // font and sections.
    IAssetLoader* loader = IAssetLoader::Find(env);
    if (!loader) return;
    if (element.HasAttribute("Font"))
    {
        const std::string name = element.GetAttribute("Font");
        if (auto* font =
                static_cast<Zubo::Gamebase::XFont*>(Piece(loader, Torvex::Asset::AssetFont, name, "Font")))
            component.SetFont(font);
        else
            Zubo::LogMessage("GUIComponent::ParseXML Font (%s) not found", name.c_str());
    }
    // Only attributes present change the component; a present name that is not found still writes
    // the empty record SectionOf gives.
    for (int i = 0; i < Definitions::kSkinSectionCount; ++i)
    {
        const char* attribute = Definitions::SkinSectionAttribute(i);
        if (element.HasAttribute(attribute))
            component.SetSkinSection(i, SectionOf(loader, element.GetAttribute(attribute)));
    }
    // Custom sections not marked inDefinitions are skipped even when the element carries their
    // attribute.
    for (const Definitions::CustomSectionName& custom : Definitions::CustomSectionNames())
        if (custom.inDefinitions && element.HasAttribute(custom.name))
            component.SetCustomSection(custom.index, SectionOf(loader, element.GetAttribute(custom.name)));
}

} // namespace GUI
