#include "gui/controls/CheckBox.h"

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

const bool registered = RegisterGUIClass<GUICheckBox>("Checkbox");

} // namespace

AbstractCheckBox::AbstractCheckBox()
{
    SetClassName("CheckBox");
    flags_ |= TabStop;
    textAlignment_ = AlignLeft | AlignVCentre;
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractCheckBox::Clone() const
{
    return std::make_unique<AbstractCheckBox>(*this);
}

void AbstractCheckBox::SetChecked(bool checked)
{
    if (checked != IsChecked()) SetStyle(checked ? Checked : 0, Checked);
}

void AbstractCheckBox::Toggle()
{
    SetChecked(!IsChecked());
    OutputToAll(CheckChanged, IsChecked() ? 1 : 0);
}

bool AbstractCheckBox::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    bool mine = false;
    switch (e.type)
    {
    case ComponentEvent::MouseLeave:
        if (IsPressed())
        {
            OutputToAll(ReleasedWithoutClick, 0);
            SetStyle(0, Pressed);
        }
        break;
    case ComponentEvent::LeftDown:
    case ComponentEvent::FrameLeftDown:
        if (IsOperable(*this) && !IsPressed())
        {
            OutputToAll(PressedDown, 0);
            SetStyle(Pressed, Pressed);
        }
        break;
    case ComponentEvent::LeftUp:
    case ComponentEvent::FrameLeftUp:
        if (IsPressed())
        {
            SetStyle(0, Pressed);
            Toggle();
        }
        break;
    case ComponentEvent::Click:
        if (IsOperable(*this))
        {
            Toggle();
            mine = true;
        }
        break;
    default:
        break;
    }
    if (IsDead()) return true;
    return GUIComponent::HandleEvent(e) || mine;
}

void AbstractCheckBox::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (element && element->HasAttribute("Checked")) SetChecked(IsOn(*element, "Checked"));
}

// ---------------------------------------------------------------- GUICheckBox

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUICheckBox::Clone() const
{
    return std::make_unique<GUICheckBox>(*this);
}

void GUICheckBox::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    renderer->SetBlendMode(3);
    const Rect client = GetClientRect();
    const Section* off = GetCustomSection(BoxUnchecked);
    const Section* on = GetCustomSection(BoxChecked);
    const bool skinned = off && on && off->width > 0 && on->width > 0;
    const int side = skinned ? on->width : std::min(client.height - 4, 20);
    const int boxHeight = skinned ? on->height : side;
    const int m = (client.height - boxHeight) / 2;
    const bool captionLeft = (style_ & CaptionLeft) != 0;
    // The box keeps the same margin from the right edge as from the top.
    const int boxX = captionLeft ? client.width - side - std::max(m, 0) : std::max(m, 0);
    const Rect caption = captionLeft ? Rect::FromEdges(0, 0, boxX - 2, client.height)
                                     : Rect::FromEdges(boxX + side + 4, 0, client.width, client.height);
    if (skinned)
    {
        renderer->SetBlendMode(6);
        displayer.DrawSection(x + boxX, y + m, IsChecked() ? *on : *off, 0xFFFFFFFFu);
    }
    else if (side > 0)
    {
        const std::uint32_t fill = (IsPressed() ? GetColour(15) : GetColour(5)) | 0xFF000000u;
        displayer.FillArea(x + boxX, y + m, side, side, fill, fill, fill, fill);
        displayer.DrawEdge(*this, EdgeSunken, {x + boxX, y + m, side, side}, false);
        if (IsChecked())
        {
            const Section* mark = GetCustomSection(CheckMark);
            if (mark && mark->width > 0)
            {
                renderer->SetBlendMode(6);
                displayer.DrawSection(x + boxX + (side - mark->width) / 2, y + m + (side - mark->height) / 2,
                                      *mark, 0xFFFFFFFFu);
            }
            else
            {
                const std::uint32_t ink = GetColour(8) | 0xFF000000u;
                const int a = x + boxX + 3, b = y + m + 3, e = side - 7;
                displayer.DrawLineTo({a, b}, {a + e, b + e}, ink);
                displayer.DrawLineTo({a, b + e}, {a + e, b}, ink);
            }
        }
    }
    if (GetFont())
    {
        renderer->SetBlendMode(3);
        const std::uint32_t ink = IsEffectivelyEnabled() ? GetColour(8) : GetColour(17);
        displayer.DrawText(GetFont(), x, y, Caption(), textAlignment_, ink, &caption);
    }
}

} // namespace GUI
