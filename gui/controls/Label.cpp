/*
 * A label component with centred text, no raised or sunken edge, no tab stop and no focus on
 * click. Presses are found in MouseMove events: a move with the left button down, after one
 * without it, counts as one press, and two presses within the double-click time send DoubleClicked
 * to all. GUILabel draws the caption inside the margins, scaled when the Scaled style is set.
 */
#include "gui/controls/Label.h"

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUILabel>("Label");

} // namespace

AbstractLabel::AbstractLabel()
{
    SetClassName("Label");
    textAlignment_ = AlignCentre;
    edge_ &= ~(EdgeSunken | EdgeRaised);
    // Leaves the tab order and takes no focus on a click, as the header promises.
    flags_ = (flags_ & ~TabStop) | NoClickFocus;
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractLabel::Clone() const
{
    return std::make_unique<AbstractLabel>(*this);
}

void AbstractLabel::SetMargins(int left, int top, int right, int bottom)
{
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

Rect AbstractLabel::TextRect() const
{
    const Rect c = GetClientRect();
    // The margins inset each client edge: a 100 by 20 client with margins 4, 2, 4, 2 gives the
    // area from (4, 2) to (96, 18).
    return Rect::FromEdges(marginLeft_, marginTop_, c.width - marginRight_, c.height - marginBottom_);
}

bool AbstractLabel::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    if (e.type == ComponentEvent::MouseMove && !IsInert(*this))
    {
        // released_ starts false, so a button already held when the mouse first moves over the
        // label does not count as a press.
        if (!(e.flags & ComponentEvent::LeftButton))
            released_ = true;
        else if (released_)
        {
            released_ = false;
            const std::uint32_t now = NowMs();
            // Unsigned subtraction gives the right interval even when the millisecond counter
            // wraps around between presses.
            const bool twice = pressedBefore_ && now - lastPressMs_ <= DoubleClickMs();
            pressedBefore_ = true;
            lastPressMs_ = now;
            if (twice) OutputToAll(DoubleClicked);
            // The move that counts as a press is used here and never reaches the base handler.
            return true;
        }
    }
    return GUIComponent::HandleEvent(e);
}

// ---------------------------------------------------------------- GUILabel

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUILabel::Clone() const
{
    return std::make_unique<GUILabel>(*this);
}

void GUILabel::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer || !GetFont()) return;
    renderer->SetBlendMode(3);
    const Rect area = TextRect();
    if (style_ & Scaled)
        displayer.DrawTextScaled(GetFont(), x, y, Caption(), textAlignment_, GetColour(8), &area, GetTextScale());
    else
        displayer.DrawText(GetFont(), x, y, Caption(), textAlignment_, GetColour(8), &area);
}

} // namespace GUI
