#pragma once
// What the check box and the radio button share: a box with a mark and a
// caption beside it, checked or not, pressed while the mouse holds it. The
// states live in the style bits, so a style change event follows every
// change. Each control decides what a click does and draws its own box from
// the pieces here.
#include <cstdint>

#include "gui/GUIComponent.h"

namespace GUI
{

class MarkBox : public GUIComponent
{
public:
    enum : std::int32_t
    {
        Pressed = 0x1,
        Checked = static_cast<std::int32_t>(0x80000000u)
    };
    // Output codes, sent to all.
    enum : std::int32_t
    {
        CheckChanged = 0x3000, // data: 1 now checked, 0 not
        PressedDown = 0x3001,
        ReleasedWithoutClick = 0x3002
    };

    // "Checked" (a switch) after the component attributes.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    virtual bool IsChecked() const { return (style_ & Checked) != 0; }
    virtual bool IsPressed() const { return (style_ & Pressed) != 0; }
    // Changes this box's style only when the state changes; no output.
    virtual void SetChecked(bool checked);

protected:
    // A tab stop of the given class name.
    explicit MarkBox(const char* className);

    // The mouse took hold: reported, and drawn pressed until let go.
    void Press();
    // A pressed box the mouse left: reported, and no longer pressed.
    void LetGoOutside();

    // The custom section when it holds a picture, else null.
    const Section* Picture(int index) const;
    // How the box looks: the picture of the current state when pictures of
    // both states are set (the checked one gives the size), else drawn
    // `plainSide` pixels square.
    struct BoxLook
    {
        const Section* face = nullptr;
        int width = 0;
        int height = 0;
    };
    BoxLook LookOf(int uncheckedPicture, int checkedPicture, int plainSide) const;
    // A picture at its own size, blended over what lies below.
    void DrawPicture(GUIComponentDisplayer& displayer, int x, int y, const Section& picture) const;
    // The plain mark: a cross in a drawn box of `side` pixels at (left, top).
    void DrawCross(GUIComponentDisplayer& displayer, int left, int top, int side) const;
    // The caption within `area` (client coordinates), greyed when disabled.
    void DrawCaption(GUIComponentDisplayer& displayer, int x, int y, std::int32_t alignment, const Rect& area) const;
};

} // namespace GUI
