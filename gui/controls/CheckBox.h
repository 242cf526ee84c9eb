#pragma once
// The check box: a box with a caption beside it that toggles its checked
// state on a click (mouse, or Return, Space and the pad's A button through
// the displayer's click). CheckChanged reports 1 when it became checked, 0
// when not.
#include <cstdint>
#include <memory>

#include "gui/controls/MarkBox.h"

namespace GUI
{

class AbstractCheckBox : public MarkBox
{
public:
    // Style bit beside MarkBox's Pressed and Checked.
    enum : std::int32_t
    {
        CaptionLeft = 0x2 // caption on the left, box on the right
    };

    AbstractCheckBox();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;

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
