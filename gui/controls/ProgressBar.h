#pragma once
// The progress bar: a value between 0 and a maximum shown as a filled bar,
// plain or repeating a fill picture. It is registered as "GUI.ProgressBar"
// in the process-wide class registry (not the GUI's own). It draws itself;
// an owner-drawn bar leaves that to its owner, who calls DrawBar.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace Zubo::Gamebase
{
class XRenderer;
}

namespace GUI
{

class AbstractProgressBar : public GUIComponent
{
public:
    // Output code, sent to all: data = the new value.
    enum : std::int32_t
    {
        ValueChanged = 0xB000
    };

    AbstractProgressBar();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    // "Max" and "Value", each when present.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    // A value above the new maximum comes down to it.
    virtual void SetMaximum(std::uint32_t maximum);
    // Limited to the maximum; a negative number counts as a very large one.
    virtual void SetValue(std::uint32_t value);
    std::uint32_t GetMaximum() const { return maximum_; }
    std::uint32_t GetValue() const { return value_; }
    // Pixels of the client width the value fills.
    int FilledWidth() const;

private:
    std::uint32_t maximum_ = 100;
    std::uint32_t value_ = 0;
};

class GUIProgressBar : public AbstractProgressBar
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    // "Fill" names the picture repeated along the filled part.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
    // The filled part at (x, y), the client area's top-left corner.
    virtual void DrawBar(Zubo::Gamebase::XRenderer& renderer, int x, int y);

    const Section& GetFill() const { return fill_; }
    void SetFill(const Section& fill) { fill_ = fill; }

private:
    Section fill_{};
};

} // namespace GUI
