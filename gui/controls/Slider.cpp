/*
 * Implements a slider whose value runs from 0 to range_ (range_ may be negative) and whose thumb,
 * thumbLength_ pixels long, travels a track as long as the client minus the thumb. Value and thumb
 * offset change together through Store. SetValue derives the offset from the value, and
 * SetThumbOffset, used while dragging, derives the value from the offset, both in proportion.
 * ValueChanged goes out only when the value actually changes, and DragEnded goes out when a drag
 * is released. GUISlider draws the thumb as one picture, as a three-piece picture or as a plain
 * fill.
 */
#include "gui/controls/Slider.h"

#include <algorithm>
#include <cstdlib>

#include "base/TextFormat.h"
#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUISlider>("Slider");

} // namespace

AbstractSlider::AbstractSlider()
{
    SetClassName("Slider");
    flags_ |= TabStop;
    SetSize(20, 20);
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractSlider::Clone() const
{
    return std::make_unique<AbstractSlider>(*this);
}

// Example: a horizontal client 120 wide with a 20-pixel thumb gives a track of 100.
std::int32_t AbstractSlider::TrackLength() const
{
    const Rect c = GetClientRect();
    return std::max((IsHorizontal() ? c.width : c.height) - thumbLength_, 0);
}

// Example: a range of -50 allows -50 to 0.
std::int32_t AbstractSlider::Clamp(std::int64_t value) const
{
    const std::int64_t lo = std::min<std::int64_t>(0, range_);
    const std::int64_t hi = std::max<std::int64_t>(0, range_);
    return Saturate(std::clamp(value, lo, hi));
}

// Example: offset 50 on a 100-pixel track with range 1000 gives 500. A zero-length track always
// gives 0.
std::int32_t AbstractSlider::ValueAt(std::int64_t offset) const
{
    const std::int64_t track = TrackLength();
    return track == 0 ? 0 : Saturate(offset * range_ / track);
}

// Maps a value back to an offset. Both directions divide toward zero, so an offset may not survive
// a round trip exactly.
std::int32_t AbstractSlider::OffsetOf(std::int64_t value) const
{
    return range_ == 0 ? 0 : Saturate(value * TrackLength() / range_);
}

// The offset is stored even when the value stays the same, so a drag moves the thumb smoothly
// between value steps.
void AbstractSlider::Store(std::int32_t value, std::int32_t offset)
{
    offset_ = offset;
    if (value == value_) return;
    value_ = value;
    OutputToAll(ValueChanged, value_);
}

void AbstractSlider::SetThumbOffset(std::int32_t pixels)
{
    const std::int32_t offset = std::clamp(pixels, 0, TrackLength());
    Store(ValueAt(offset), offset);
}

void AbstractSlider::SetValue(std::int32_t value)
{
    const std::int32_t v = Clamp(value);
    Store(v, OffsetOf(v));
}

void AbstractSlider::MoveBy(std::int32_t delta)
{
    SetValue(Saturate(std::int64_t(value_) + delta));
}

void AbstractSlider::SetRange(std::int32_t range, std::int32_t thumbLength)
{
    range_ = range;
    // A thumb length of 0 means 20, and a negative one means 0. A zero range drops the thumb
    // entirely.
    thumbLength_ = thumbLength == 0 ? 20 : std::max(thumbLength, 0);
    if (range_ == 0)
    {
        thumbLength_ = 0;
        offset_ = 0;
    }
    // Example: a range of 35 gives a page step of 3. Ranges under 10 still step by 1.
    pageStep_ = std::max<std::int32_t>(1, Saturate(std::llabs(std::int64_t(range_)) / 10));
    // A value the new range cannot hold is brought inside it.
    SetValue(value_);
}

Rect AbstractSlider::GetThumbRect() const
{
    const Rect c = GetClientRect();
    // With a zero range the thumb fills the whole client area.
    if (range_ == 0) return c;
    if (IsHorizontal()) return {offset_, 0, thumbLength_, c.height};
    return {0, offset_, c.width, thumbLength_};
}

bool AbstractSlider::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    const bool mine = IsOperable(*this) && HandleSliderEvent(e);
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

bool AbstractSlider::HandleSliderEvent(ComponentEvent& e)
{
    const Point p = ClientPointOf(*this, e);
    const int along = IsHorizontal() ? p.x : p.y;
    switch (e.type)
    {
    case ComponentEvent::MouseMove:
        // Example: grabbed 5 pixels into the thumb with the mouse at 60, the thumb offset becomes
        // 55.
        if ((style_ & Dragging) && (e.flags & ComponentEvent::LeftButton)) SetThumbOffset(along - grab_);
        return false;
    case ComponentEvent::MouseWheel:
        if (!IsMouseOver()) return false;
        // The wheel turned away from the user (+1) moves a horizontal slider
        // right and a vertical one up, as desktop sliders do.
        MoveBy(Saturate(std::int64_t(wheelStep_) * e.value * (IsHorizontal() ? 1 : -1)));
        return true;
    case ComponentEvent::LeftDown:
    {
        // A press on the thumb captures the mouse and starts a drag. A press elsewhere pages
        // towards it. Either way false is returned, so the base handler still sees the press.
        if (!IsMouseOver() || (style_ & Dragging)) return false;
        const Rect thumb = GetThumbRect();
        if (thumb.Contains(p))
        {
            GetRoot()->SetCapture(this);
            SetStyle(Dragging, Dragging);
            grab_ = range_ == 0 ? 0 : along - offset_;
        }
        else
            MoveBy(along < (IsHorizontal() ? thumb.x : thumb.y) ? -pageStep_ : pageStep_);
        return false;
    }
    case ComponentEvent::LeftUp:
        // Capture is released only if this slider still holds it.
        if (!(style_ & Dragging)) return false;
        Output(DragEnded);
        SetStyle(0, Dragging);
        if (GetRoot()->GetCapture() == this) GetRoot()->ReleaseCapture();
        return false;
    case ComponentEvent::KeyDown:
    {
        const Keys::Nav nav = Keys::NavigationOf(e.key);
        const std::int32_t before = value_;
        const std::int32_t lo = std::min(0, range_), hi = std::max(0, range_);
        // The sign flips the steps for a negative range, whose offsets grow as the value falls, so
        // Right and Down still move the thumb right or down. For the same reason Home always puts
        // the thumb at offset 0.
        const std::int32_t sign = range_ < 0 ? -1 : 1;
        bool axisKey = true;
        switch (nav)
        {
        case Keys::Nav::Left:
        case Keys::Nav::Right:
            if (!IsHorizontal()) axisKey = false;
            else MoveBy(sign * (nav == Keys::Nav::Left ? -wheelStep_ : wheelStep_));
            break;
        case Keys::Nav::Up:
        case Keys::Nav::Down:
            if (IsHorizontal()) axisKey = false;
            else MoveBy(sign * (nav == Keys::Nav::Up ? -wheelStep_ : wheelStep_));
            break;
        case Keys::Nav::PageUp:
            MoveBy(-sign * pageStep_);
            break;
        case Keys::Nav::PageDown:
            MoveBy(sign * pageStep_);
            break;
        case Keys::Nav::Home:
            SetValue(range_ < 0 ? hi : lo);
            break;
        case Keys::Nav::End:
            SetValue(range_ < 0 ? lo : hi);
            break;
        case Keys::Nav::None:
            return false;
        }
        // At either end an arrow lets the focus move on.
        const bool used = axisKey && (value_ != before || (nav != Keys::Nav::Left && nav != Keys::Nav::Right &&
                                                           nav != Keys::Nav::Up && nav != Keys::Nav::Down));
        arrows_.Note(e, used);
        return used;
    }
    case ComponentEvent::KeyPress:
        return arrows_.TakesPress(e);
    default:
        return false;
    }
}

void AbstractSlider::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // Either attribute alone triggers SetRange, and the missing one keeps its current value. Value
    // is read afterwards, so it is clamped into the new range.
    const bool hasRange = element->HasAttribute("FullLength");
    const bool hasThumb = element->HasAttribute("SliderLength");
    if (hasRange || hasThumb)
        SetRange(hasRange ? Definitions::ParseDecimal(element->GetAttribute("FullLength")) : range_,
                 hasThumb ? Definitions::ParseDecimal(element->GetAttribute("SliderLength")) : thumbLength_);
    if (element->HasAttribute("Value")) SetValue(Definitions::ParseDecimal(element->GetAttribute("Value")));
    ReadThumbSections(*this, *element, env);
}

// Also reads the thumb pictures for the scroll bar, which passes them on to its slider.
void ReadThumbSections(GUIComponent& into, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env)
{
    ReadSections(into, element, env,
                 {{GUISlider::Thumb, "CustomSection.Slider"},
                  {GUISlider::ThumbTop, "CustomSection.Slider.Top"},
                  {GUISlider::ThumbVCentre, "CustomSection.Slider.VCenter"},
                  {GUISlider::ThumbBottom, "CustomSection.Slider.Bottom"},
                  {GUISlider::ThumbLeft, "CustomSection.Slider.Left"},
                  {GUISlider::ThumbHCentre, "CustomSection.Slider.HCenter"},
                  {GUISlider::ThumbRight, "CustomSection.Slider.Right"}});
}

void AbstractSlider::SaveXML(Zubo::Strings::XMLElement& element) const
{
    GUIComponent::SaveXML(element);
    element.SetAttribute("FullLength", Zubo::Strings::TextFormat("%1%").Arg(range_).Str());
    element.SetAttribute("SliderLength", Zubo::Strings::TextFormat("%1%").Arg(thumbLength_).Str());
}

// ---------------------------------------------------------------- GUISlider

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUISlider::Clone() const
{
    return std::make_unique<GUISlider>(*this);
}

void GUISlider::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    const Rect t = GetThumbRect();
    renderer->SetBlendMode(6);
    // A whole-thumb picture of positive width takes precedence over the three-piece one and the
    // fill.
    if (const Section* whole = GetCustomSection(Thumb); whole && whole->width > 0)
    {
        // The picture is centred across the track.
        const int across = IsHorizontal() ? (t.height - whole->height) / 2 : (t.width - whole->width) / 2;
        if (IsHorizontal())
            displayer.DrawSection(x + t.x, y + t.y + across, *whole, 0xFFFFFFFFu);
        else
            displayer.DrawSection(x + t.x + across, y + t.y, *whole, 0xFFFFFFFFu);
        return;
    }
    const bool h = IsHorizontal();
    const Section* first = GetCustomSection(h ? ThumbLeft : ThumbTop);
    const Section* middle = GetCustomSection(h ? ThumbHCentre : ThumbVCentre);
    const Section* last = GetCustomSection(h ? ThumbRight : ThumbBottom);
    // The ends are drawn at their own size and the middle is repeated over what remains. Example:
    // length 60 with 8-pixel ends repeats the middle over 44 pixels and puts the last piece at 52.
    // When the thumb is shorter than both ends, the last piece starts right after the first.
    if (first && middle && last && first->width > 0 && middle->width > 0 && last->width > 0)
    {
        const int length = h ? t.width : t.height;
        const int a = h ? first->width : first->height;
        const int b = h ? last->width : last->height;
        if (h)
        {
            const int cy = y + t.y + (t.height - middle->height) / 2;
            displayer.DrawSection(x + t.x, cy, *first, 0xFFFFFFFFu);
            displayer.RepeatSection(x + t.x + a, cy, std::max(length - a - b, 0), true, *middle, 0xFFFFFFFFu);
            displayer.DrawSection(x + t.x + std::max(length - b, a), cy, *last, 0xFFFFFFFFu);
        }
        else
        {
            const int cx = x + t.x + (t.width - middle->width) / 2;
            displayer.DrawSection(cx, y + t.y, *first, 0xFFFFFFFFu);
            displayer.RepeatSection(cx, y + t.y + a, std::max(length - a - b, 0), false, *middle, 0xFFFFFFFFu);
            displayer.DrawSection(cx, y + t.y + std::max(length - b, a), *last, 0xFFFFFFFFu);
        }
        return;
    }
    const std::uint32_t fill = GetColour(13);
    // The blend mode depends on whether the colour's top byte is 0xFF.
    renderer->SetBlendMode((fill >> 24) == 0xFF ? 2 : 4);
    displayer.FillArea(x + t.x, y + t.y, t.width, t.height, fill);
}

} // namespace GUI
