#pragma once
// The scroll bar: two arrow buttons and a slider over an interval from a
// minimum to a maximum (either may be the larger) with a page size. The edit
// control and the lists use one as a child. Its arrow pictures are the
// custom sections "CustomSection.ArrowUp" ... (faces of the arrow buttons,
// with their mouse-over, pushed and disabled variants), the thumb the
// slider's sections.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class GUIButton;
class GUISlider;

class AbstractScrollbar : public GUIComponent
{
public:
    enum : std::int32_t
    {
        Horizontal = static_cast<std::int32_t>(0x80000000u)
    };
    // Output code, to all; data = the new position.
    enum : std::int32_t
    {
        PositionChanged = 0x6000
    };
    // IDs of the parts.
    enum : std::int32_t
    {
        FirstButtonID = -16,
        SliderID = -15,
        SecondButtonID = -14
    };
    // Arrow buttons are at most this long along the axis.
    static constexpr int kButtonLength = 20;

    AbstractScrollbar();
    AbstractScrollbar(const AbstractScrollbar& other);
    ~AbstractScrollbar() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    // "Min", "Max" (0 when missing), "VisibleArea" and "Position" when present.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    void SaveXML(Zubo::Strings::XMLElement& element) const override;

    bool IsHorizontal() const { return (style_ & Horizontal) != 0; }
    // A page of 0 means 20. The thumb's share of the bar is page / (page + max - min).
    virtual void SetRange(std::int32_t minimum, std::int32_t maximum, std::int32_t page);
    virtual void SetScrollPosition(std::int32_t position);
    virtual std::int32_t GetScrollPosition() const;
    virtual void SetWheelStep(std::int32_t step) { wheelStep_ = step; }
    virtual std::int32_t GetWheelStep() const { return wheelStep_; }
    virtual void MoveBy(std::int32_t delta);
    // The thumb's share of the bar is page / (max - min), and it travels over
    // max - min - page: the interval is the whole content.
    virtual void SetPageSize(std::int32_t page);
    virtual std::int32_t GetPageSize() const { return page_; }
    std::int32_t GetMinimum() const { return minimum_; }
    std::int32_t GetMaximum() const { return maximum_; }

    GUIButton* FirstButton() const { return first_; }
    GUIButton* SecondButton() const { return second_; }
    GUISlider* Slider() const { return slider_; }

protected:
    // Lays the parts out along the axis.
    void LayoutParts();

private:
    void MakeParts();
    void ApplyRangeRule();
    // -1 or +1: the direction from the minimum towards the maximum.
    int Direction() const { return minimum_ > maximum_ ? -1 : 1; }
    // The slider's length along the axis.
    int SliderLength() const;

    GUIButton* first_ = nullptr;
    GUISlider* slider_ = nullptr;
    GUIButton* second_ = nullptr;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 100;
    std::int32_t wheelStep_ = 3;
    std::int32_t page_ = 0;
    // Which of the two rules last sized the thumb; a new size keeps to it.
    bool pageRule_ = false;
    ArrowKeys arrows_;
};

class GUIScrollBar : public AbstractScrollbar
{
public:
    // Arrow faces: the up (left) button's and the down (right) button's.
    enum : int
    {
        ArrowUp = 0,
        ArrowDown = 1,
        ArrowLeft = 2,
        ArrowRight = 3,
        ArrowUpMouseOver = 17,
        ArrowUpPushed = 18,
        ArrowUpDisabled = 19,
        ArrowDownMouseOver = 20,
        ArrowDownPushed = 21,
        ArrowDownDisabled = 22,
        ArrowLeftMouseOver = 23,
        ArrowLeftPushed = 24,
        ArrowLeftDisabled = 25,
        ArrowRightMouseOver = 26,
        ArrowRightPushed = 27,
        ArrowRightDisabled = 28
    };

    GUIScrollBar();
    GUIScrollBar(const GUIScrollBar& other);
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    // Gives the arrow buttons their faces from the custom sections of the
    // bar's direction; a present face makes a button flat.
    void ApplyArrowFaces();
};

// Hands the arrow sections a list or tree was given (0, 1 and 17 to 22) on
// to its scroll bar, which makes them its buttons' faces, and the thumb's
// (9, 29 to 31) on to the bar's slider.
void PassArrowSection(const GUIComponent& from, GUIScrollBar* bar, int index);

// A bar that scrolls a window of `page` rows over `rows` (lists, trees): its
// positions are the first visible rows, 0 to rows - page. Sets that range and
// the first row kept within it, which it returns.
int FitScrollRange(GUIScrollBar& bar, int rows, int page, int first);
// The first visible row that brings `row` into a window of `page` rows
// starting at `first`, moving it as little as it must; the bar goes there and
// its position is returned.
int ScrollRowIntoView(GUIScrollBar& bar, int row, int page, int first);
// Hands a wheel turn over a list on to its bar (as a copy: the bar may change
// the event). False when there is no bar.
bool PassWheel(GUIScrollBar* bar, const ComponentEvent& wheel);

} // namespace GUI
