/*
 * Implements radio buttons, where checking one unchecks the others in its group. Choose checks
 * this button and clears each live sibling under the logical parent whose class name is
 * "RadioButton", then reports CheckChanged to all listeners. HandleEvent reaches Choose when the
 * left button is released over a pressed button, or on a Click event. GUIRadioButton draws either
 * the box picture or a filled square with a cross, then the caption to its right.
 */
#include "gui/controls/RadioButton.h"

#include <algorithm>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIRadioButton>("RadioButton");

} // namespace

AbstractRadioButton::AbstractRadioButton() : MarkBox("RadioButton") {}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractRadioButton::Clone() const
{
    return std::make_unique<AbstractRadioButton>(*this);
}

void AbstractRadioButton::Choose()
{
    // Choosing an already checked button sends no second CheckChanged.
    if (IsChecked()) return;
    SetChecked(true);
    if (Component* parent = GetLogicalParent())
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        {
            Component* sibling = parent->ChildAt(i);
            // The group is only the siblings whose class name is exactly "RadioButton". Dead
            // siblings are skipped.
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
            LetGoOutside();
            break;
        case ComponentEvent::MouseMove:
            // A move counts only while the mouse is over the button or the shifted point hits it.
            // Holding the left button presses the button, and releasing it while pressed chooses
            // it.
            if (!IsMouseOver() && !HitTest(e.point + GetClientOffset())) break;
            if ((e.flags & ComponentEvent::LeftButton) && !IsPressed())
                Press();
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
    // Choose reports to listeners, which can leave this component dead. In that case the base
    // handler is skipped and the event counts as used.
    if (IsDead()) return true;
    return GUIComponent::HandleEvent(e) || mine;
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
    // Example: with a client height of 30 and a box 20 high, m is 5. The same m is used as the
    // left inset, so the box sits in a square margin.
    const BoxLook box = LookOf(Unchecked, CheckedPicture, std::min(client.height, 20));
    const int side = box.width;
    const int m = std::max((client.height - box.height) / 2, 0);
    if (box.face)
        DrawPicture(displayer, x + m, y + m, *box.face);
    else if (side > 0)
    {
        renderer->SetBlendMode(2);
        const std::uint32_t fill = displayer.GetColour(5) | 0xFF000000u;
        displayer.FillArea(x + m, y + m, side, side, fill, fill, fill, fill);
        if (IsChecked()) DrawCross(displayer, x + m, y + m, side);
    }
    // The caption starts 4 pixels past the box. With m = 5 and side = 20, it begins at client x
    // 29.
    DrawCaption(displayer, x, y, AlignLeft | AlignVCentre, Rect::FromEdges(m + side + 4, 0, client.width, client.height));
}

} // namespace GUI
