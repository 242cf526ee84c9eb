#pragma once
// The slider: a track with a thumb that stands for an integer value from 0
// to a range (from the range to 0 when it is negative). The thumb is dragged
// with the mouse; a press beside it pages, the wheel steps, and with the
// focus the arrow keys along its axis, Page Up, Page Down, Home and End move
// it. The value and the thumb's place are kept in step with 64-bit products,
// saturated to the int range, so no range or length can overflow them.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class AbstractSlider : public GUIComponent
{
public:
    enum : std::int32_t
    {
        Dragging = 0x1,
        Horizontal = static_cast<std::int32_t>(0x80000000u)
    };
    // Output codes.
    enum : std::int32_t
    {
        DragEnded = 0x4001,   // own listeners only
        ValueChanged = 0x4002 // to all; data = the new value
    };

    AbstractSlider();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    // "FullLength" (the range), "SliderLength" (the thumb), "Value", and the
    // thumb pictures "CustomSection.Slider" and "CustomSection.Slider.Top" ...
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    void SaveXML(Zubo::Strings::XMLElement& element) const override;

    bool IsHorizontal() const { return (style_ & Horizontal) != 0; }
    // The thumb in client coordinates; the whole slider with range 0.
    virtual Rect GetThumbRect() const;
    virtual void SetValue(std::int32_t value);
    virtual void SetThumbOffset(std::int32_t pixels);
    virtual void MoveBy(std::int32_t delta);
    virtual std::int32_t GetValue() const { return value_; }
    virtual std::int32_t GetThumbLength() const { return thumbLength_; }
    virtual void SetWheelStep(std::int32_t step) { wheelStep_ = step; }
    virtual std::int32_t GetWheelStep() const { return wheelStep_; }
    // Thumb length 0 means 20; with range 0 the thumb fills the slider.
    virtual void SetRange(std::int32_t range, std::int32_t thumbLength);
    virtual std::int32_t GetRange() const { return range_; }
    std::int32_t GetThumbOffset() const { return offset_; }
    std::int32_t GetPageStep() const { return pageStep_; }
    void SetPageStep(std::int32_t step) { pageStep_ = step < 1 ? 1 : step; }
    // Pixels the thumb can travel: the length along the axis less the thumb.
    std::int32_t TrackLength() const;

private:
    bool HandleSliderEvent(ComponentEvent& event);
    // The value the thumb's offset stands for, and the other way round.
    std::int32_t ValueAt(std::int64_t offset) const;
    std::int32_t OffsetOf(std::int64_t value) const;
    std::int32_t Clamp(std::int64_t value) const;
    void Store(std::int32_t value, std::int32_t offset);

    std::int32_t thumbLength_ = 20;
    std::int32_t range_ = 20;
    std::int32_t offset_ = 0;
    std::int32_t value_ = 0;
    std::int32_t grab_ = 0;
    std::int32_t wheelStep_ = 3;
    std::int32_t pageStep_ = 2;
    ArrowKeys arrows_;
};

class GUISlider : public AbstractSlider
{
public:
    // Custom sections of the thumb.
    enum : int
    {
        Thumb = 9,
        ThumbTop = 29,
        ThumbVCentre = 30,
        ThumbBottom = 31,
        ThumbLeft = 32,
        ThumbHCentre = 33,
        ThumbRight = 34
    };
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

// The thumb's pictures named in a definition ("CustomSection.Slider", and
// "CustomSection.Slider.Top" ... "CustomSection.Slider.Right"), each when present.
void ReadThumbSections(GUIComponent& into, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env);

} // namespace GUI
