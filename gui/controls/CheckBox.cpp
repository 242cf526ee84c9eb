/*
 * The check box, built on MarkBox. A mouse press on an operable box that is not yet pressed calls
 * Press; a release while still Pressed clears Pressed and toggles, and leaving the box calls
 * LetGoOutside. A Click event toggles directly. Toggle flips the checked state and reports
 * CheckChanged. GUICheckBox draws the box from skin pictures when LookOf gives a face; otherwise
 * it draws a filled sunken square with a mark or a cross. The caption goes in the space beside the
 * box.
 */
#include "gui/controls/CheckBox.h"

#include <algorithm>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUICheckBox>("Checkbox");

} // namespace

AbstractCheckBox::AbstractCheckBox() : MarkBox("CheckBox")
{
    textAlignment_ = AlignLeft | AlignVCentre;
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractCheckBox::Clone() const
{
    return std::make_unique<AbstractCheckBox>(*this);
}

void AbstractCheckBox::Toggle()
{
    // CheckChanged carries the state read back after SetChecked.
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
        LetGoOutside();
        break;
    case ComponentEvent::LeftDown:
    case ComponentEvent::FrameLeftDown:
        if (IsOperable(*this) && !IsPressed()) Press();
        break;
    case ComponentEvent::LeftUp:
    case ComponentEvent::FrameLeftUp:
        // Only a press still marked Pressed toggles on release; operability is not checked again
        // here.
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
    // A listener of CheckChanged may destroy the box; the base handler is then skipped.
    if (IsDead()) return true;
    // The base handler stands first in the expression, so it runs even when the click was taken
    // here.
    return GUIComponent::HandleEvent(e) || mine;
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
    // The size asked of LookOf is four less than the client height, capped at 20: a client 18 high
    // asks for 14.
    const BoxLook box = LookOf(BoxUnchecked, BoxChecked, std::min(client.height - 4, 20));
    const int side = box.width;
    // The vertical margin centres the box. It is negative when the box is taller than the client
    // area, so the horizontal margin is clamped to 0.
    const int m = (client.height - box.height) / 2;
    const bool captionLeft = (style_ & CaptionLeft) != 0;
    // The box keeps the same margin from the right edge as from the top.
    const int boxX = captionLeft ? client.width - side - std::max(m, 0) : std::max(m, 0);
    // The caption takes the rest of the width, 2 pixels short of a box on the right, or 4 past a
    // box on the left.
    const Rect caption = captionLeft ? Rect::FromEdges(0, 0, boxX - 2, client.height)
                                     : Rect::FromEdges(boxX + side + 4, 0, client.width, client.height);
    if (box.face)
        DrawPicture(displayer, x + boxX, y + m, *box.face);
    else if (side > 0)
    {
        // The fill colour follows Pressed, with full alpha forced.
        const std::uint32_t fill = (IsPressed() ? GetColour(15) : GetColour(5)) | 0xFF000000u;
        displayer.FillArea(x + boxX, y + m, side, side, fill, fill, fill, fill);
        displayer.DrawEdge(*this, EdgeSunken, {x + boxX, y + m, side, side}, false);
        if (IsChecked())
        {
            if (const Section* mark = Picture(CheckMark))
                DrawPicture(displayer, x + boxX + (side - mark->width) / 2, y + m + (side - mark->height) / 2, *mark);
            else
                DrawCross(displayer, x + boxX, y + m, side);
        }
    }
    DrawCaption(displayer, x, y, textAlignment_, caption);
}

} // namespace GUI
