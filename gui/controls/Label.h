#pragma once
// The label: a caption in the client area, drawn in the window-text colour
// with the label's own alignment, optionally scaled. It never takes the
// focus; two presses within the double-click time report a double click.
// GUIImage is built on the same behaviour.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractLabel : public GUIComponent
{
public:
    // Style bit: draw the caption scaled by the text scale.
    enum : std::int32_t
    {
        Scaled = 0x1
    };
    // Output code, sent to all.
    enum : std::int32_t
    {
        DoubleClicked = 0x8100
    };

    AbstractLabel();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;

    void SetMargins(int left, int top, int right, int bottom);
    Rect TextRect() const;
    float GetTextScale() const { return textScale_; }
    void SetTextScale(float scale) { textScale_ = scale; }

private:
    int marginLeft_ = 0;
    int marginTop_ = 0;
    int marginRight_ = 0;
    int marginBottom_ = 0;
    float textScale_ = 1.0f;
    bool released_ = false;
    // No press yet: the first press after the label was made is never the
    // second half of a double click.
    bool pressedBefore_ = false;
    std::uint32_t lastPressMs_ = 0;
};

class GUILabel : public AbstractLabel
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
