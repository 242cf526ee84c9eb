/*
 * A dialog component whose optional title bar takes height from the top of the client area and
 * makes the dialog movable. Position requests are clamped so the dialog, or just its title, stays
 * inside the root. Modality is kept by the root: ShowModal shows the dialog, makes it the root's
 * modal component and moves the focus inside; a "Modal" attribute parsed before the dialog has a
 * parent waits for the Added event. GUIDialog paints the title strip and caption before the base
 * border.
 */
#include "gui/controls/Dialog.h"

#include <algorithm>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

// Runs during static initialisation; the bool only gives the registration call somewhere to run.
const bool registered = RegisterGUIClass<GUIDialog>("Dialog");

} // namespace

AbstractDialog::AbstractDialog()
{
    SetClassName("Dialog");
    // With no style bits there is no title bar until a style sets TitleBar.
    style_ = 0;
    flags_ |= NoClickFocus;
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractDialog::Clone() const
{
    return std::make_unique<AbstractDialog>(*this);
}

void AbstractDialog::UpdateClientRect()
{
    GUIComponent::UpdateClientRect();
    if (!(style_ & TitleBar)) return;
    Rect c = ClientArea();
    // The shift never exceeds the client height: with height 10 and title height 20 the client
    // area ends up 0 high.
    const int shift = std::min(titleHeight_, c.height);
    c.y += shift;
    c.height -= shift;
    SetClientArea(c);
}

Point AbstractDialog::AdjustSize(Point size, bool grow) const
{
    Point adjusted = GUIComponent::AdjustSize(size, grow);
    // Growing adds the title height and shrinking takes it off, so size conversions agree with
    // UpdateClientRect.
    if (style_ & TitleBar) adjusted.y += grow ? titleHeight_ : -titleHeight_;
    return adjusted;
}

bool AbstractDialog::GetTitleRect(Rect& rect) const
{
    if (!(style_ & TitleBar)) return false;
    const Rect c = ClientArea();
    // In the dialog's own coordinates, spanning the client width; DrawBorder adds the drawing
    // origin.
    rect = {c.x, GetEdgeHeight(1), c.width, titleHeight_};
    return true;
}

bool AbstractDialog::IsModal() const
{
    return GetParent() && GetRoot()->GetModal() == this;
}

void AbstractDialog::ShowModal()
{
    // Without a parent nothing happens; the Added event repeats the call when the Modal attribute
    // was set.
    if (!GetParent()) return;
    SetVisible(true);
    GetRoot()->SetModal(this);
    // The focus goes inside, so the keys reach the dialog's controls.
    if (Component* focus = GetRoot()->GetFocus(); focus && Contains(focus)) return;
    // The dialog itself never takes the focus here, nor does a disabled first tab stop.
    if (Component* first = NextTabStop(nullptr, false); first && first != this && first->IsEffectivelyEnabled())
        first->TakeFocus();
}

bool AbstractDialog::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    switch (e.type)
    {
    case ComponentEvent::SetPosition:
    {
        const ComponentContainer* root = GetRoot();
        if (root != this && GetParent() && (style_ & (KeepTitleOnScreen | KeepOnScreen)))
        {
            const Rect area = root->GetClientRect();
            // The upper bounds never fall below 0: a dialog wider or taller
            // than the root stays at its left or top edge.
            const int maxX = std::max(area.width - Width(), 0);
            // With KeepTitleOnScreen the bound uses the client area's top: a root 600 high and
            // ClientArea().y 30 give maxY 570.
            const int maxY = std::max((style_ & KeepTitleOnScreen) ? area.height - ClientArea().y : area.height - Height(), 0);
            // The position is in the parent's client coordinates; the
            // bounds are the root's.
            const Point origin = GetParent() == root ? Point{}
                                                     : static_cast<const Component*>(GetParent())->ClientToScreen({0, 0});
            // Example: with origin (100, 50), a requested x of -150 is -50 on the root, clamped to
            // 0, and so becomes -100.
            e.point.x = std::clamp(e.point.x + origin.x, 0, maxX) - origin.x;
            e.point.y = std::clamp(e.point.y + origin.y, 0, maxY) - origin.y;
        }
        break;
    }
    case ComponentEvent::StyleChanged:
        // Movable is set when TitleBar is on and cleared when it is off; the mask leaves other
        // flags unchanged.
        SetFlags((style_ & TitleBar) ? Movable : 0, Movable);
        break;
    case ComponentEvent::Added:
        if (modalWhenAdded_) ShowModal();
        break;
    default:
        break;
    }
    return GUIComponent::HandleEvent(e);
}

void AbstractDialog::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // Re-read on every parse, so a definition without the attribute clears it.
    modalWhenAdded_ = IsOn(*element, "Modal");
    if (modalWhenAdded_ && GetParent()) ShowModal();
}

// ---------------------------------------------------------------- GUIDialog

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIDialog::Clone() const
{
    return std::make_unique<GUIDialog>(*this);
}

void GUIDialog::DrawBorder(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    Rect title;
    if (renderer && GetTitleRect(title))
    {
        renderer->SetBlendMode(2);
        const std::uint32_t left = GetColour(2), right = GetColour(26);
        // Colours 2 and 26 go alternately to the four corner arguments; the caption is drawn only
        // when a font is set, centred in the title rectangle.
        displayer.FillArea(x + title.x, y + title.y, title.width, title.height, left, right, left, right);
        if (GetFont())
        {
            renderer->SetBlendMode(3);
            displayer.DrawText(GetFont(), x, y, Caption(), AlignCentre, GetColour(9), &title);
        }
    }
    // The base border is drawn after the title strip.
    GUIComponent::DrawBorder(displayer, x, y);
}

} // namespace GUI
