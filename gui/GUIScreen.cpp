/*
 * Registers the "Screen" class with the GUI class factory and implements the screen: it starts
 * with no edge background, reads its picture name from XML, and draws that picture after its
 * frame, except for the displayer's first top-level screen, whose picture DisplayBackground draws.
 */
#include "gui/GUIScreen.h"

#include "devices/XRenderer.h"
#include "gui/BackgroundPicture.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIScreen>("Screen");

} // namespace

GUIScreen::GUIScreen() : picture_(std::make_unique<BackgroundPicture>())
{
    SetClassName("Screen");
    edge_ = EdgeNoBackground;
}

// The copy gets a fresh BackgroundPicture, so it prepares its own textures on its first draw and
// shares none with the original.
GUIScreen::GUIScreen(const GUIScreen& other)
    : GUIComponent(other), image_(other.image_), picture_(std::make_unique<BackgroundPicture>())
{
}

GUIScreen::~GUIScreen() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIScreen::Clone() const
{
    return std::make_unique<GUIScreen>(*this);
}

void GUIScreen::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    if (!element) return;
    image_ = element->GetAttribute("Image");
    GUIComponent::ParseXML(element, env);
}

void GUIScreen::DrawBorder(GUIComponentDisplayer& displayer, int x, int y)
{
    GUIComponent::DrawBorder(displayer, x, y);
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    // Nothing more is drawn without a picture name, a parent or a renderer.
    if (image_.empty() || !GetParent() || !renderer) return;
    // The displayer's first screen: DisplayBackground draws its picture.
    if (GetParent() == &displayer && displayer.ChildAt(0) == this) return;
    picture_->Prepare(displayer.GetEnvironmentPtr(), *renderer, displayer.GetFrameEvents(), image_,
                      "GUIScreen::DisplayOnPage");
    picture_->Draw(*renderer, x, y);
}

} // namespace GUI
