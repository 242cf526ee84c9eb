/*
 * Builds a scroll bar from three children: two arrow buttons and a slider, laid out end to end
 * along the axis. The bar holds minimum_ and maximum_ in its own terms and maps a position onto
 * the slider's value by subtracting minimum_. The slider does every move, and the bar listens to
 * its parts: OnEvent turns the slider's ValueChanged into PositionChanged and a button's Clicked
 * into a one-unit step. The thumb's length depends on the slider's pixel length, so ApplyRangeRule
 * runs again after every size, style or range change. GUIScrollBar adds arrow-button pictures
 * taken from custom sections, and free helpers let lists scroll by rows.
 */
#include "gui/controls/ScrollBar.h"

#include <algorithm>
#include <cstdlib>

#include "base/TextFormat.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/Button.h"
#include "gui/controls/Slider.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIScrollBar>("Scrollbar");

// A thumb never gets shorter than this (or than the slider), so it stays
// easy to take hold of over a long content.
constexpr std::int64_t kMinThumb = 10;

} // namespace

AbstractScrollbar::AbstractScrollbar()
{
    SetClassName("Scrollbar");
    flags_ |= TabStop;
    // LayoutParts and ApplyRangeRule do nothing while any part pointer is null, so the parts are
    // made first.
    MakeParts();
    SetSize(20, 20);
}

// The copy gets its own new parts rather than the source's pointers. The order matters: the slider
// range is set before the position is copied, so the copied position is clamped against the copy's
// real range rather than the slider's initial one.
AbstractScrollbar::AbstractScrollbar(const AbstractScrollbar& other)
    : GUIComponent(other), minimum_(other.minimum_), maximum_(other.maximum_), wheelStep_(other.wheelStep_),
      page_(other.page_), pageRule_(other.pageRule_)
{
    MakeParts();
    LayoutParts();
    ApplyRangeRule();
    SetScrollPosition(other.GetScrollPosition());
}

AbstractScrollbar::~AbstractScrollbar() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractScrollbar::Clone() const
{
    return std::make_unique<AbstractScrollbar>(*this);
}

void AbstractScrollbar::MakeParts()
{
    // Each part gets its fixed ID and has TabStop cleared and NoClickFocus set, so focus stays
    // with the bar. The bar listens to the part, which is how OnEvent receives its outputs.
    const auto part = [this](std::unique_ptr<GUIComponent> made, std::int32_t id)
    {
        made->SetID(id);
        made->SetFlags(NoClickFocus, TabStop | NoClickFocus);
        GUIComponent* raw = Add(std::move(made));
        ListenTo(raw);
        return raw;
    };
    first_ = static_cast<GUIButton*>(part(std::make_unique<GUIButton>(), FirstButtonID));
    auto slider = std::make_unique<GUISlider>();
    // Passing ~0 as the mask replaces every edge bit, leaving only EdgeNoBackground on the slider.
    slider->SetEdge(EdgeNoBackground, ~0);
    slider_ = static_cast<GUISlider*>(part(std::move(slider), SliderID));
    second_ = static_cast<GUIButton*>(part(std::make_unique<GUIButton>(), SecondButtonID));
}

int AbstractScrollbar::SliderLength() const
{
    if (!slider_) return 0;
    const Rect c = slider_->GetClientRect();
    return IsHorizontal() ? c.width : c.height;
}

void AbstractScrollbar::LayoutParts()
{
    if (!first_ || !slider_ || !second_) return;
    const Rect c = GetClientRect();
    if (IsHorizontal())
    {
        // The button length is the smallest of the client height, the client width and
        // kButtonLength. Example: a horizontal client 100 by 16 gives b = 16, buttons at x 0 and x
        // 84, and a slider at x 16 that is 68 wide. At a width of 30 the slider shrinks to 0.
        const int b = std::min({c.height, c.width, kButtonLength});
        first_->SetPosition(0, 0);
        first_->SetSize(b, c.height);
        second_->SetPosition(std::max(c.width - b, 0), 0);
        second_->SetSize(b, c.height);
        slider_->SetPosition(b, 0);
        slider_->SetSize(std::max(c.width - 2 * b, 0), c.height);
    }
    else
    {
        const int b = std::min({c.height, c.width, kButtonLength});
        first_->SetPosition(0, 0);
        first_->SetSize(c.width, b);
        second_->SetPosition(0, std::max(c.height - b, 0));
        second_->SetSize(c.width, b);
        slider_->SetPosition(0, b);
        slider_->SetSize(c.width, std::max(c.height - 2 * b, 0));
    }
    // The slider's Horizontal style always follows the bar's, so its track runs the same way.
    slider_->SetStyle(IsHorizontal() ? AbstractSlider::Horizontal : 0, AbstractSlider::Horizontal);
}

// Sets the slider's range and thumb length using one of two rules. Under the page rule, travel is
// span minus page and the thumb is page * length / |span|. Example: 0..1000, page 100, slider 200
// long gives a travel of 900 and a thumb of 20. Under the range rule, the slider's range is the
// whole span and the thumb is page * length / (page + |span|). Example: 0..100, page 20, length
// 120 gives a thumb of 20. A thumb is never shorter than kMinThumb or longer than the slider.
void AbstractScrollbar::ApplyRangeRule()
{
    if (!slider_) return;
    const std::int64_t length = SliderLength();
    const std::int64_t span = std::int64_t(maximum_) - minimum_;
    const auto thumb = [length](std::int64_t share, std::int64_t whole)
    {
        const std::int64_t t = whole == 0 ? length : share * length / whole;
        return Saturate(std::clamp(t, std::min(kMinThumb, length), length));
    };
    // The position is saved in bar terms and restored afterwards, which clamps it into the new
    // limits and range.
    const std::int32_t keep = GetScrollPosition();
    if (pageRule_)
    {
        // With equal limits under the page rule, the slider is left as it was.
        if (maximum_ == minimum_) return;
        const std::int64_t travel = span > 0 ? std::max<std::int64_t>(span - page_, 0)
                                             : std::min<std::int64_t>(span + page_, 0);
        slider_->SetRange(Saturate(travel), thumb(page_, std::llabs(span)));
    }
    else
    {
        const std::int64_t whole = std::int64_t(page_) + std::llabs(span);
        if (whole == 0)
            slider_->SetRange(0, 0);
        else
            slider_->SetRange(Saturate(span), thumb(page_, whole));
    }
    // The slider's page step is the page, but never less than 1.
    slider_->SetPageStep(std::max(page_, 1));
    SetScrollPosition(keep);
}

void AbstractScrollbar::SetRange(std::int32_t minimum, std::int32_t maximum, std::int32_t page)
{
    minimum_ = minimum;
    maximum_ = maximum;
    // SetRange always switches back to the range rule.
    page_ = page == 0 ? 20 : page;
    pageRule_ = false;
    ApplyRangeRule();
}

void AbstractScrollbar::SetPageSize(std::int32_t page)
{
    page_ = page;
    // The page rule stays in force after later resizes, because HandleEvent reruns ApplyRangeRule.
    pageRule_ = true;
    ApplyRangeRule();
}

void AbstractScrollbar::SetScrollPosition(std::int32_t position)
{
    if (!slider_) return;
    // The position is clamped between the limits, whichever limit is larger. Example: with min 100
    // and max 0, a position of 30 becomes slider value -70, inside the slider's negative range.
    const std::int32_t lo = std::min(minimum_, maximum_), hi = std::max(minimum_, maximum_);
    const std::int32_t p = std::clamp(position, lo, hi);
    slider_->SetValue(Saturate(std::int64_t(p) - minimum_));
}

std::int32_t AbstractScrollbar::GetScrollPosition() const
{
    // Without a slider, the position reported is minimum_.
    return slider_ ? Saturate(std::int64_t(slider_->GetValue()) + minimum_) : minimum_;
}

void AbstractScrollbar::MoveBy(std::int32_t delta)
{
    SetScrollPosition(Saturate(std::int64_t(GetScrollPosition()) + delta));
}

bool AbstractScrollbar::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    // The base handler applies the new size first, so LayoutParts and ApplyRangeRule see the new
    // client rect.
    if (e.type == ComponentEvent::SetSize || e.type == ComponentEvent::SetClientSize ||
        e.type == ComponentEvent::StyleChanged)
    {
        const bool used = GUIComponent::HandleEvent(e);
        LayoutParts();
        ApplyRangeRule();
        return used;
    }
    bool mine = false;
    if (IsEffectivelyEnabled() && slider_)
    {
        const int dir = Direction();
        switch (e.type)
        {
        // Example: with a step of 3, a wheel turn of +1 and dir +1, the slider moves by -3.
        case ComponentEvent::MouseWheel:
            // The wheel turned away from the user (+1) scrolls towards the start.
            slider_->MoveBy(Saturate(-std::int64_t(wheelStep_) * e.value * dir));
            mine = true;
            break;
        case ComponentEvent::KeyDown:
        {
            const Keys::Nav nav = Keys::NavigationOf(e.key);
            const bool h = IsHorizontal();
            const std::int32_t before = GetScrollPosition();
            bool arrow = false;
            switch (nav)
            {
            case Keys::Nav::Up:
            case Keys::Nav::Left:
                // An arrow is used only when it runs along the bar's axis. Left and Right count on
                // a horizontal bar, Up and Down on a vertical one. The others fall through unused.
                if (h != (nav == Keys::Nav::Left)) break;
                slider_->MoveBy(-dir);
                arrow = mine = true;
                break;
            case Keys::Nav::Down:
            case Keys::Nav::Right:
                if (h != (nav == Keys::Nav::Right)) break;
                slider_->MoveBy(dir);
                arrow = mine = true;
                break;
            case Keys::Nav::PageUp:
                // The page keys move 10 units in the direction of travel, whatever the page size.
                slider_->MoveBy(-10 * dir);
                mine = true;
                break;
            case Keys::Nav::PageDown:
                slider_->MoveBy(10 * dir);
                mine = true;
                break;
            case Keys::Nav::Home:
                // Home and End go to the smaller and the larger limit, not to minimum_ and
                // maximum_.
                SetScrollPosition(std::min(minimum_, maximum_));
                mine = true;
                break;
            case Keys::Nav::End:
                SetScrollPosition(std::max(minimum_, maximum_));
                mine = true;
                break;
            case Keys::Nav::None:
                break;
            }
            // An arrow at either end lets the focus move on.
            if (arrow && GetScrollPosition() == before) mine = false;
            // Whether the KeyDown was used is recorded, and TakesPress consults that record in the
            // KeyPress case below.
            arrows_.Note(e, mine);
            break;
        }
        case ComponentEvent::KeyPress:
            mine = arrows_.TakesPress(e);
            break;
        default:
            break;
        }
    }
    // Slider moves report to listeners, which can leave the bar dead.
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

bool AbstractScrollbar::OnEvent(const OutputEvent& event)
{
    if (!slider_ || IsDead()) return false;
    // Only the slider's ValueChanged and the arrow buttons' Clicked are acted on. The first button
    // steps one unit towards the minimum and the second one unit towards the maximum.
    if (event.sender == slider_ && event.code == AbstractSlider::ValueChanged)
        OutputToAll(PositionChanged, GetScrollPosition());
    else if (event.code == AbstractButton::Clicked && (event.sender == first_ || event.sender == second_))
        slider_->MoveBy(event.sender == first_ ? -Direction() : Direction());
    return false;
}

void AbstractScrollbar::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    const auto number = [element](const char* name) { return Definitions::ParseDecimal(element->GetAttribute(name)); };
    // SetRange always runs, with page 0 and so the range rule. A VisibleArea attribute then
    // switches to the page rule. Position is read last, so it is clamped to the final range.
    SetRange(number("Min"), number("Max"), 0);
    if (element->HasAttribute("VisibleArea")) SetPageSize(number("VisibleArea"));
    if (element->HasAttribute("Position")) SetScrollPosition(number("Position"));
}

void AbstractScrollbar::SaveXML(Zubo::Strings::XMLElement& element) const
{
    GUIComponent::SaveXML(element);
    const auto set = [&element](const char* name, std::int32_t value)
    { element.SetAttribute(name, Zubo::Strings::TextFormat("%1%").Arg(value).Str()); };
    set("Min", minimum_);
    set("Max", maximum_);
    set("VisibleArea", page_);
}

// ---------------------------------------------------------------- GUIScrollBar

GUIScrollBar::GUIScrollBar() = default;

// The base copy made new buttons, so they need their faces applied again.
GUIScrollBar::GUIScrollBar(const GUIScrollBar& other) : AbstractScrollbar(other)
{
    ApplyArrowFaces();
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIScrollBar::Clone() const
{
    return std::make_unique<GUIScrollBar>(*this);
}

bool GUIScrollBar::HandleEvent(ComponentEvent& e)
{
    const bool used = AbstractScrollbar::HandleEvent(e);
    // Thumb picture changes are copied down to the slider. An empty Section clears the slider's
    // when the bar no longer has one.
    if (!IsDead() && e.type == ComponentEvent::CustomSectionChanged && Slider() &&
        (e.value == GUISlider::Thumb || (e.value >= GUISlider::ThumbTop && e.value <= GUISlider::ThumbRight)))
    {
        const Section* s = GetCustomSection(static_cast<int>(e.value));
        Slider()->SetCustomSection(static_cast<int>(e.value), s ? *s : Section{});
    }
    // A style change can flip the axis, which changes which arrow sections apply.
    if (!IsDead() && (e.type == ComponentEvent::StyleChanged ||
                      (e.type == ComponentEvent::CustomSectionChanged &&
                       ((e.value >= ArrowUp && e.value <= ArrowRight) ||
                        (e.value >= ArrowUpMouseOver && e.value <= ArrowRightDisabled)))))
        ApplyArrowFaces();
    return used;
}

void GUIScrollBar::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    AbstractScrollbar::ParseXML(element, env);
    if (!element) return;
    ReadSections(*this, *element, env,
                 {{ArrowLeft, "CustomSection.ArrowLeft"},
                  {ArrowRight, "CustomSection.ArrowRight"},
                  {ArrowLeftMouseOver, "CustomSection.ArrowLeftMouseOver"},
                  {ArrowLeftPushed, "CustomSection.ArrowLeftPushed"},
                  {ArrowLeftDisabled, "CustomSection.ArrowLeftDisabled"},
                  {ArrowRightMouseOver, "CustomSection.ArrowRightMouseOver"},
                  {ArrowRightPushed, "CustomSection.ArrowRightPushed"},
                  {ArrowRightDisabled, "CustomSection.ArrowRightDisabled"}});
    // The thumb's pictures belong to the slider.
    if (Slider()) ReadThumbSections(*Slider(), *element, env);
}

// For each button, the four face indices follow the bar's axis. If the normal face is missing or
// zero-width, only the button's normal face is cleared and its style is left alone. Otherwise each
// present variant is copied, and the button is made flat with its sunken and raised edges cleared.
void GUIScrollBar::ApplyArrowFaces()
{
    const bool h = IsHorizontal();
    const struct
    {
        GUIButton* button;
        int faces[4]; // normal, mouse over, pushed, disabled
    } buttons[2] = {
        {FirstButton(), {h ? ArrowLeft : ArrowUp, h ? ArrowLeftMouseOver : ArrowUpMouseOver,
                         h ? ArrowLeftPushed : ArrowUpPushed, h ? ArrowLeftDisabled : ArrowUpDisabled}},
        {SecondButton(), {h ? ArrowRight : ArrowDown, h ? ArrowRightMouseOver : ArrowDownMouseOver,
                          h ? ArrowRightPushed : ArrowDownPushed, h ? ArrowRightDisabled : ArrowDownDisabled}}};
    constexpr int kFaces[4] = {GUIButton::FaceNormal, GUIButton::FaceMouseOver, GUIButton::FacePushed,
                               GUIButton::FaceDisabled};
    for (const auto& b : buttons)
    {
        if (!b.button) continue;
        const Section* normal = GetCustomSection(b.faces[0]);
        if (!normal || normal->width <= 0)
        {
            b.button->SetCustomSection(GUIButton::FaceNormal, Section{});
            continue;
        }
        for (int i = 0; i < 4; ++i)
            if (const Section* s = GetCustomSection(b.faces[i]); s && s->width > 0)
                b.button->SetCustomSection(kFaces[i], *s);
        b.button->SetStyle(AbstractButton::Flat, AbstractButton::Flat);
        b.button->SetEdge(0, EdgeSunken | EdgeRaised);
    }
}

// Indices other than the up and down arrow faces and the thumb sections are ignored. A missing
// source section is passed on as an empty Section.
void PassArrowSection(const GUIComponent& from, GUIScrollBar* bar, int index)
{
    if (!bar) return;
    const bool arrow = index == GUIScrollBar::ArrowUp || index == GUIScrollBar::ArrowDown ||
                       (index >= GUIScrollBar::ArrowUpMouseOver && index <= GUIScrollBar::ArrowDownDisabled);
    const bool thumb = index == GUISlider::Thumb || (index >= GUISlider::ThumbTop && index <= GUISlider::ThumbBottom);
    if (!arrow && !thumb) return;
    const Section* s = from.GetCustomSection(index);
    bar->SetCustomSection(index, s ? *s : Section{});
}

// Example: 50 rows with a page of 10 give the range 0..40, and a first row of 45 becomes 40. With
// fewer rows than the page, the only position is 0.
int FitScrollRange(GUIScrollBar& bar, int rows, int page, int first)
{
    const int last = std::max(rows - page, 0);
    bar.SetRange(0, last, std::max(page, 1));
    first = std::clamp(first, 0, last);
    bar.SetScrollPosition(first);
    return first;
}

// Example: first 10 and page 5 show rows 10 to 14. Row 17 gives a first row of 13, and row 3 gives
// 3. The returned value is the bar's position after its own clamping.
int ScrollRowIntoView(GUIScrollBar& bar, int row, int page, int first)
{
    page = std::max(page, 1);
    if (row < first)
        first = row;
    else if (row >= first + page)
        first = row - page + 1;
    bar.SetScrollPosition(first);
    return bar.GetScrollPosition();
}

// Returns true whenever a bar exists, whether or not the bar used the event.
bool PassWheel(GUIScrollBar* bar, const ComponentEvent& wheel)
{
    if (!bar) return false;
    ComponentEvent copy = wheel;
    bar->HandleEvent(copy);
    return true;
}

} // namespace GUI
