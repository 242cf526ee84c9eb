#pragma once
// The radio button: checked one at a time among the children of its parent
// whose class is "RadioButton". Releasing the mouse over it, or a click from
// the keyboard or the pad, checks it and unchecks those siblings.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractRadioButton : public GUIComponent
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
        CheckChanged = 0x3000, // data 1: it became the checked one
        PressedDown = 0x3001,
        ReleasedWithoutClick = 0x3002
    };

    AbstractRadioButton();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    // "Checked" (a switch) after the component attributes.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    virtual bool IsChecked() const { return (style_ & Checked) != 0; }
    virtual bool IsPressed() const { return (style_ & Pressed) != 0; }
    // Changes this button only; the siblings are left as they are.
    virtual void SetChecked(bool checked);

private:
    // Checks this one, unchecks the group and reports it; nothing when checked.
    void Choose();
};

class GUIRadioButton : public AbstractRadioButton
{
public:
    enum : int
    {
        Unchecked = 14,
        CheckedPicture = 15
    };
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
