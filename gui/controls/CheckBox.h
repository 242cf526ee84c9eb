#pragma once
// The check box: a box with a caption beside it that toggles its checked
// state on a click (mouse, or Return, Space and the pad's A button through
// the displayer's click). The state lives in the style bits, so a style
// change event follows every change.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractCheckBox : public GUIComponent
{
public:
    enum : std::int32_t
    {
        Pressed = 0x1,
        CaptionLeft = 0x2, // caption on the left, box on the right
        Checked = static_cast<std::int32_t>(0x80000000u)
    };
    // Output codes, sent to all.
    enum : std::int32_t
    {
        CheckChanged = 0x3000, // data: 1 now checked, 0 not
        PressedDown = 0x3001,
        ReleasedWithoutClick = 0x3002
    };

    AbstractCheckBox();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    // "Checked" (a switch) after the component attributes.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    virtual bool IsChecked() const { return (style_ & Checked) != 0; }
    virtual bool IsPressed() const { return (style_ & Pressed) != 0; }
    // Changes the style only when the state changes; no output.
    virtual void SetChecked(bool checked);

private:
    void Toggle();
};

class GUICheckBox : public AbstractCheckBox
{
public:
    enum : int
    {
        BoxUnchecked = 6,
        BoxChecked = 7,
        CheckMark = 8
    };
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
