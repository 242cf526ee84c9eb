/*
 * A label that draws one image section over its client area instead of a caption. ParseXML looks
 * up the section named by "Image" through the environment's asset loader, and SetPicture can
 * replace it. DrawContent swaps the client width and height for sections whose low flag bits are 1
 * or 3.
 */
#include "gui/controls/Image.h"

#include "base/Log.h"
#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"
#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIImage>("Image");

bool IsQuarterTurned(const Section& s)
{
    // Only the two low bits of the section's flags are tested; values 1 and 3 make DrawContent
    // pass the client height as the width and the width as the height.
    const std::uint32_t turn = s.flags & 0x3u;
    return turn == 1 || turn == 3;
}

} // namespace

GUIImage::GUIImage()
{
    SetClassName("Image");
    MutableCaption().clear();
    edge_ |= EdgeNoBackground;
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIImage::Clone() const
{
    return std::make_unique<GUIImage>(*this);
}

void GUIImage::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    AbstractLabel::ParseXML(element, env);
    if (!element) return;
    const std::string name = element->GetAttribute("Image");
    Torvex::Asset::IAssetLoader* loader = Torvex::Asset::IAssetLoader::Find(env);
    // Without a name or a loader the picture keeps its previous value; a missing section is only
    // logged.
    if (name.empty() || !loader) return;
    Torvex::Asset::XAsset* asset = loader->GetAssetData(Torvex::Asset::AssetImageSection, name.c_str());
    const auto* section = asset ? static_cast<const Section*>(asset->Get("Section")) : nullptr;
    if (section)
        picture_ = *section;
    else
        Zubo::LogMessage("GUIImage::ParseXML Section (%s) not found", name.c_str());
}

void GUIImage::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    // A picture with no width (the zero-initialised default) draws nothing until one is loaded or
    // set.
    if (!renderer || picture_.width <= 0) return;
    renderer->SetBlendMode(6);
    const Rect c = GetClientRect();
    // Swapped extents let a section drawn with the turned flags still cover the client area.
    if (IsQuarterTurned(picture_))
        displayer.DrawSection(x, y, picture_, GetColour(15), c.height, c.width);
    else
        displayer.DrawSection(x, y, picture_, GetColour(15), c.width, c.height);
}

} // namespace GUI
