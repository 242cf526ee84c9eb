#pragma once
// The push button. AbstractButton holds the behaviour: it reports presses,
// releases and clicks, keeps the mouse while the left button is held on it,
// and answers Return, keypad Enter, Space and the pad's A button. GUIButton
// draws it from the skin: a face picture per state (or a bevel), the caption
// and an optional picture over the face. The scroll bar, the combo box and
// the edit control's spin parts use buttons as their parts.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractButton : public GUIComponent
{
public:
    // Style bits.
    enum : std::int32_t
    {
        Pressed = 0x1,
        Hot = 0x2,   // the mouse is over it with the left button up
        Armed = 0x4, // pressed with the mouse: the capture is held until release
        Flat = static_cast<std::int32_t>(0x80000000u) // no bevel of its own
    };
    // Output codes, sent to all with the button's value as data.
    enum : std::int32_t
    {
        Clicked = 0x3000,
        PressedDown = 0x3001,
        ReleasedWithoutClick = 0x3002
    };

    AbstractButton();

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;

    virtual bool IsPressed() const { return (style_ & Pressed) != 0; }
    std::int32_t GetValue() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }

private:
    // Handles what the button itself answers; true when it consumed the event.
    bool HandleButtonEvent(ComponentEvent& event);
    void Click();
    void UpdateBevel();

    std::int32_t value_ = 0;
};

class GUIButton : public AbstractButton
{
public:
    // Custom sections: faces by state, and a picture drawn over the face.
    enum : int
    {
        FaceNormal = 10,
        FaceMouseOver = 11,
        FacePushed = 12,
        FaceDisabled = 16,
        Picture = 10000
    };

    GUIButton();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;

    Point PushOffset() const { return pushOffset_; }
    void SetPushOffset(Point offset) { pushOffset_ = offset; }

private:
    Point pushOffset_{1, 1};
};

} // namespace GUI
