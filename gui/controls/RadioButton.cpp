#include "gui/controls/RadioButton.h"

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

const bool registered = RegisterGUIClass<GUIRadioButton>("RadioButton");

} // namespace

AbstractRadioButton::AbstractRadioButton()
{
    SetClassName("RadioButton");
    flags_ |= TabStop;
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractRadioButton::Clone() const
{
    return std::make_unique<AbstractRadioButton>(*this);
}

void AbstractRadioButton::SetChecked(bool checked)
{
    if (checked != IsChecked()) SetStyle(checked ? Checked : 0, Checked);
}

void AbstractRadioButton::Choose()
{
    if (IsChecked()) return;
    SetChecked(true);
    if (Component* parent = GetLogicalParent())
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        {
            Component* sibling = parent->ChildAt(i);
            if (sibling == this || sibling->IsDead() || sibling->GetClassName() != "RadioButton") continue;
            if (auto* radio = dynamic_cast<AbstractRadioButton*>(sibling)) radio->SetChecked(false);
        }
    OutputToAll(CheckChanged, 1);
}

bool AbstractRadioButton::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    bool mine = false;
    if (IsOperable(*this))
    {
        switch (e.type)
        {
        case ComponentEvent::MouseLeave:
            if (IsPressed())
            {
                OutputToAll(ReleasedWithoutClick, 0);
                SetStyle(0, Pressed);
            }
            break;
        case ComponentEvent::MouseMove:
            if (!IsMouseOver() && !HitTest(e.point + GetClientOffset())) break;
            if ((e.flags & ComponentEvent::LeftButton) && !IsPressed())
            {
                OutputToAll(PressedDown, 0);
                SetStyle(Pressed, Pressed);
            }
            else if (!(e.flags & ComponentEvent::LeftButton) && IsPressed())
            {
                Choose();
                SetStyle(0, Pressed);
            }
            break;
        case ComponentEvent::Click:
            Choose();
            mine = true;
            break;
        default:
            break;
        }
    }
    if (IsDead()) return true;
    return GUIComponent::HandleEvent(e) || mine;
}

void AbstractRadioButton::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (element && element->HasAttribute("Checked")) SetChecked(IsOn(*element, "Checked"));
}

// ---------------------------------------------------------------- GUIRadioButton

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIRadioButton::Clone() const
{
    return std::make_unique<GUIRadioButton>(*this);
}

void GUIRadioButton::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    renderer->SetBlendMode(3);
    const Rect client = GetClientRect();
    const Section* off = GetCustomSection(Unchecked);
    const Section* on = GetCustomSection(CheckedPicture);
    const bool skinned = off && on && off->width > 0 && on->width > 0;
    const int side = skinned ? on->width : std::min(client.height, 20);
    const int m = std::max((client.height - (skinned ? on->height : side)) / 2, 0);
    if (skinned)
    {
        renderer->SetBlendMode(6);
        displayer.DrawSection(x + m, y + m, IsChecked() ? *on : *off, 0xFFFFFFFFu);
    }
    else if (side > 0)
    {
        renderer->SetBlendMode(2);
        const std::uint32_t fill = displayer.GetColour(5) | 0xFF000000u;
        displayer.FillArea(x + m, y + m, side, side, fill, fill, fill, fill);
        if (IsChecked())
        {
            const std::uint32_t ink = GetColour(8) | 0xFF000000u;
            const int a = x + m + 3, b = y + m + 3, e = side - 7;
            displayer.DrawLineTo({a, b}, {a + e, b + e}, ink);
            displayer.DrawLineTo({a, b + e}, {a + e, b}, ink);
        }
    }
    if (GetFont())
    {
        renderer->SetBlendMode(3);
        const Rect caption = Rect::FromEdges(m + side + 4, 0, client.width, client.height);
        const std::uint32_t ink = IsEffectivelyEnabled() ? GetColour(8) : GetColour(17);
        displayer.DrawText(GetFont(), x, y, Caption(), AlignLeft | AlignVCentre, ink, &caption);
    }
}

} // namespace GUI
