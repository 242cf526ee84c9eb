/*
 * Implements the push button's behaviour and drawing. AbstractButton turns mouse, key, focus and
 * click events into changes of the style bits Pressed, Hot and Armed, and into the outputs
 * PressedDown, ReleasedWithoutClick and Clicked, each sent to all with value_ as data. Its own
 * handling runs before the base class handler, and the base is skipped when the button died in
 * between. UpdateBevel keeps the edge in step with Pressed and Flat on each style change.
 * GUIButton picks a face section by state, then draws the caption, an optional picture and, when
 * focused, an outline.
 */
#include "gui/controls/Button.h"

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

namespace
{

// Registers GUIButton under the class name "Button" during static initialisation; the constant
// exists only to run the call.
const bool registered = RegisterGUIClass<GUIButton>("Button");

} // namespace

AbstractButton::AbstractButton()
{
    SetClassName("Button");
    flags_ |= TabStop;
    edge_ = EdgeRaised;
    textAlignment_ = AlignCentre;
    // The colours are read from the displayer that is current when the button is constructed.
    const GUIComponentDisplayer& displayer = GUIComponentDisplayer::Current();
    SetColour(1, displayer.GetColour(15) | 0xFF000000u, true);
    SetColour(14, GetColour(8), false);
    SetSize(20, 20);
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractButton::Clone() const
{
    return std::make_unique<AbstractButton>(*this);
}

bool AbstractButton::HandleEvent(ComponentEvent& e)
{
    // A dead button ignores events. If HandleButtonEvent's outputs led to its death, the base
    // handler is not run and the event counts as used.
    if (IsDead()) return false;
    const bool mine = HandleButtonEvent(e);
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

bool AbstractButton::HandleButtonEvent(ComponentEvent& e)
{
    const bool operable = IsOperable(*this);
    switch (e.type)
    {
    case ComponentEvent::MouseEnter:
    {
        const bool leftHeld = (e.flags & ComponentEvent::LeftButton) != 0;
        // SetStyle takes the bits and then the mask: Hot is set on entering only while the left
        // button is up.
        SetStyle(leftHeld ? 0 : Hot, Hot);
        // Coming back while still Armed (left button held since the press, capture kept) presses
        // it again and reports PressedDown.
        if ((style_ & Armed) && operable && !(style_ & Pressed))
        {
            OutputToAll(PressedDown, value_);
            SetStyle(Pressed | Hot | Armed, Pressed | Hot | Armed);
        }
        return false;
    }
    case ComponentEvent::MouseLeave:
        if (style_ & Pressed)
        {
            // Leaving while pressed reports ReleasedWithoutClick but keeps Armed, so returning
            // before the release presses it again.
            OutputToAll(ReleasedWithoutClick, value_);
            SetStyle(0, Pressed);
        }
        if (style_ & Hot) SetStyle(0, Hot);
        return false;
    case ComponentEvent::LeftDown:
    case ComponentEvent::FrameLeftDown:
        if (operable && !(style_ & Pressed))
        {
            OutputToAll(PressedDown, value_);
            SetStyle(Pressed | Armed, Pressed | Armed);
            // With the capture, the release reaches this button even when it happens outside it.
            GetRoot()->SetCapture(this);
        }
        return false;
    case ComponentEvent::LeftUp:
    case ComponentEvent::FrameLeftUp:
    {
        if (!operable) return false;
        // The style before clearing decides. For example, a button pressed with the mouse, dragged
        // out and back, then released over it: was holds Pressed and Armed, so the capture is
        // released and Click is sent.
        const std::int32_t was = style_;
        SetStyle(0, Pressed | Armed);
        if ((was & Armed) && GetRoot()->GetCapture() == this) GetRoot()->ReleaseCapture();
        if (was & Pressed)
        {
            if (IsMouseOver())
                Click();
            else
                OutputToAll(ReleasedWithoutClick, value_);
        }
        return false;
    }
    case ComponentEvent::KeyDown:
        if (!operable) return false;
        // Return clicks at once, with no PressedDown; Space presses on key down and clicks on key
        // up.
        if (Keys::IsReturn(e.key))
        {
            Click();
            return true;
        }
        if (e.key == Keys::Space)
        {
            if (!(style_ & Pressed))
            {
                OutputToAll(PressedDown, value_);
                SetStyle(Pressed, Pressed);
            }
            return true;
        }
        return false;
    case ComponentEvent::KeyUp:
        // Only a Space press that this button saw going down ends in a click.
        if (operable && e.key == Keys::Space && (style_ & Pressed))
        {
            SetStyle(0, Pressed | Armed);
            Click();
            return true;
        }
        return false;
    case ComponentEvent::FocusLost:
        // Space went down here and the focus left before it came up: no click.
        if ((style_ & Pressed) && !(style_ & Armed))
        {
            SetStyle(0, Pressed);
            OutputToAll(ReleasedWithoutClick, value_);
        }
        return false;
    case ComponentEvent::StyleChanged:
        UpdateBevel();
        return false;
    case ComponentEvent::Click:
        if (!operable) return false;
        // A click handed over as an event clicks directly, with no press before it.
        Click();
        return true;
    default:
        return false;
    }
}

void AbstractButton::Click()
{
    OutputToAll(Clicked, value_);
}

void AbstractButton::UpdateBevel()
{
    // The mask of edge bits the bevel logic owns.
    constexpr std::int32_t bevel = EdgeSunken | EdgeThin | EdgeRaised;
    if (style_ & Flat)
    {
        if (edge_ & bevel) SetEdge(0, bevel);
        return;
    }
    // A thin edge is left as set and never follows the pressed state.
    if (edge_ & EdgeThin) return;
    const std::int32_t wanted = (style_ & Pressed) ? EdgeSunken : EdgeRaised;
    // Only the sunken and raised bits are replaced: for example, pressing a raised button sets
    // EdgeSunken in place of EdgeRaised.
    if ((edge_ & bevel) != wanted) SetEdge(wanted, EdgeSunken | EdgeRaised);
}

// ---------------------------------------------------------------- GUIButton

GUIButton::GUIButton() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIButton::Clone() const
{
    return std::make_unique<GUIButton>(*this);
}

void GUIButton::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    const bool pressed = IsPressed();
    const bool enabled = IsEffectivelyEnabled();
    const Rect client = GetClientRect();
    const Section* face = nullptr;
    // A face of width 0 counts as absent. The disabled face wins while disabled; otherwise the
    // normal face is used, and the over and pushed faces replace it only when both of them are
    // usable.
    const Section* disabledFace = GetCustomSection(FaceDisabled);
    if (!enabled && disabledFace && disabledFace->width > 0)
        face = disabledFace;
    else if (const Section* normal = GetCustomSection(FaceNormal); normal && normal->width > 0)
    {
        const Section* over = GetCustomSection(FaceMouseOver);
        const Section* pushed = GetCustomSection(FacePushed);
        face = normal;
        if (over && pushed && over->width > 0 && pushed->width > 0)
            face = pressed ? pushed : IsMouseOver() ? over : normal;
    }
    if (face)
    {
        renderer->SetBlendMode(6);
        DrawFace(displayer, x, y, client.width, client.height, *face, 0xFFFFFFFFu);
    }
    if (GetFont())
    {
        // The caption colour index depends on state; disabled is checked before mouse-over and
        // focus.
        std::uint32_t colour = GetColour(18);
        if (!enabled)
            colour = GetColour(17);
        else if (IsMouseOver() || HasFlag(Focused))
            colour = GetColour(20);
        // While pressed, the caption moves by pushOffset_, but the picture below moves by a fixed
        // one pixel.
        const Point shift = pressed ? pushOffset_ : Point{};
        const Rect area{client.x + shift.x, client.y + shift.y, client.width, client.height};
        displayer.DrawText(GetFont(), x, y, Caption(), AlignCentre, colour, &area);
    }
    if (const Section* picture = GetCustomSection(Picture); picture && picture->width > 0)
    {
        renderer->SetBlendMode(6);
        const int d = pressed ? 1 : 0;
        displayer.DrawSection(x + d, y + d, *picture, 0xFFFFFFFFu);
    }
    // The outline sits one pixel inside the client area and is drawn only when that leaves a
    // positive size.
    if (HasFlag(Focused) && client.width > 2 && client.height > 2)
        displayer.DrawOutline(*this, x, y, {1, 1, client.width - 2, client.height - 2});
}

} // namespace GUI
