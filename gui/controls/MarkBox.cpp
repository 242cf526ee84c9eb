/*
 * Holds the state and drawing pieces shared by the check box and the radio button. The checked and
 * pressed states are kept only as style bits and are changed through SetStyle. Press and
 * LetGoOutside send their output codes to all listeners. The remaining helpers pick and draw the
 * box's look and its caption. Each control combines these pieces in its own drawing.
 */
#include "gui/controls/MarkBox.h"

#include "devices/XRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"
#include "io/XMLElement.h"

namespace GUI
{

MarkBox::MarkBox(const char* className)
{
    SetClassName(className);
    flags_ |= TabStop;
}

void MarkBox::SetChecked(bool checked)
{
    // Only the Checked bit is passed as the mask. The early compare means a call that changes
    // nothing causes no style change.
    if (checked != IsChecked()) SetStyle(checked ? Checked : 0, Checked);
}

void MarkBox::Press()
{
    OutputToAll(PressedDown, 0);
    SetStyle(Pressed, Pressed);
}

void MarkBox::LetGoOutside()
{
    // A box that is not held reports nothing, so a release outside sends no output unless Press
    // came first.
    if (!IsPressed()) return;
    OutputToAll(ReleasedWithoutClick, 0);
    SetStyle(0, Pressed);
}

void MarkBox::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    // The value goes through SetChecked, so a "Checked" that matches the current state leaves the
    // style untouched.
    if (element && element->HasAttribute("Checked")) SetChecked(IsOn(*element, "Checked"));
}

const Section* MarkBox::Picture(int index) const
{
    const Section* s = GetCustomSection(index);
    // A section whose width is zero or less counts as no picture.
    return s && s->width > 0 ? s : nullptr;
}

MarkBox::BoxLook MarkBox::LookOf(int uncheckedPicture, int checkedPicture, int plainSide) const
{
    const Section* off = Picture(uncheckedPicture);
    const Section* on = Picture(checkedPicture);
    // Both pictures are needed. With one missing, the box has no face and a plain square, e.g.
    // plainSide 13 gives 13 by 13.
    if (!off || !on) return {nullptr, plainSide, plainSide};
    return {IsChecked() ? on : off, on->width, on->height};
}

void MarkBox::DrawPicture(GUIComponentDisplayer& displayer, int x, int y, const Section& picture) const
{
    displayer.GetRenderer()->SetBlendMode(6);
    displayer.DrawSection(x, y, picture, 0xFFFFFFFFu);
}

void MarkBox::DrawCross(GUIComponentDisplayer& displayer, int left, int top, int side) const
{
    const std::uint32_t ink = GetColour(8) | 0xFF000000u;
    // For example, side 13 at (0, 0) gives lines from (3, 3) to (9, 9) and from (3, 9) to (9, 3).
    const int a = left + 3, b = top + 3, e = side - 7;
    displayer.DrawLineTo({a, b}, {a + e, b + e}, ink);
    displayer.DrawLineTo({a, b + e}, {a + e, b}, ink);
}

void MarkBox::DrawCaption(GUIComponentDisplayer& displayer, int x, int y, std::int32_t alignment,
                          const Rect& area) const
{
    if (!GetFont()) return;
    displayer.GetRenderer()->SetBlendMode(3);
    const std::uint32_t ink = IsEffectivelyEnabled() ? GetColour(8) : GetColour(17);
    displayer.DrawText(GetFont(), x, y, Caption(), alignment, ink, &area);
}

} // namespace GUI
