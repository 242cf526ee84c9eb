#pragma once
// The radio button: checked one at a time among the children of its parent
// whose class is "RadioButton". Releasing the mouse over it, or a click from
// the keyboard or the pad, checks it and unchecks those siblings; it reports
// CheckChanged (1) when it became the checked one. SetChecked changes this
// button only; the siblings are left as they are.
#include <memory>

#include "gui/controls/MarkBox.h"

namespace GUI
{

class AbstractRadioButton : public MarkBox
{
public:
    AbstractRadioButton();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;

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
