/*
 * A panel docked to one edge of its parent, with a caption strip on the side facing the parent's
 * inside. It slides out while wanted and slides back until only the strip and the frame's outer
 * side stay inside. It is wanted while hovered, while it holds the focus, or while a top-level
 * component it owns is hovered. The strip is cut from the client area and added or removed in
 * AdjustSize. Update moves a fractional offset_ toward the target each frame. PlaceAtRest snaps
 * the panel into place when it is added or its style changes. The Pinned style keeps it shown.
 */
#include "gui/controls/PullIn.h"

#include <algorithm>
#include <cmath>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ControlSupport.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIPullIn>("PullIn");

} // namespace

AbstractPullIn::AbstractPullIn()
{
    SetClassName("PullIn");
    MutableCaption().clear();
    // It starts with no style bits, so it is not pinned and rests retracted.
    style_ = 0;
    SetColour(1, GUIComponentDisplayer::Current().GetColour(15) | 0xFF000000u, true);
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractPullIn::Clone() const
{
    return std::make_unique<AbstractPullIn>(*this);
}

void AbstractPullIn::SetCaptionSize(int size)
{
    // The strip size is clamped to between 0 and kMaxItemExtent. Applying the size again lets the
    // client area and AdjustSize see the new strip.
    captionSize_ = std::clamp(size, 0, kMaxItemExtent);
    ApplySizeAgain();
}

Rect AbstractPullIn::CaptionRect() const
{
    // The strip lies inside the frame, on the side that faces the parent's inside.
    const Insets in = EdgeInsets();
    const Rect inner{in.left, in.top, std::max(Width() - in.left - in.right, 0),
                     std::max(Height() - in.top - in.bottom, 0)};
    // The strip is never thicker than the inner area. With a bottom edge, an inner height of 10
    // and a caption size of 16, it is 10 pixels.
    const int s = std::min(captionSize_, Horizontal() ? inner.width : inner.height);
    switch (Edge())
    {
    case Bottom:
        return {inner.x, inner.y, inner.width, s};
    case Top:
        return {inner.x, inner.Bottom() - s, inner.width, s};
    case Left:
        return {inner.Right() - s, inner.y, s, inner.height};
    default:
        return {inner.x, inner.y, s, inner.height};
    }
}

void AbstractPullIn::UpdateClientRect()
{
    // The base computes the client area first, then the strip's side is cut from it.
    GUIComponent::UpdateClientRect();
    // The caption strip is not part of the client area.
    Rect c = ClientArea();
    const Rect strip = CaptionRect();
    switch (Edge())
    {
    case Bottom:
        c.y = strip.Bottom();
        c.height = std::max(c.height - strip.height, 0);
        break;
    case Top:
        c.height = std::max(c.height - strip.height, 0);
        break;
    case Left:
        c.width = std::max(c.width - strip.width, 0);
        break;
    default:
        c.x = strip.Right();
        c.width = std::max(c.width - strip.width, 0);
        break;
    }
    SetClientArea(c);
}

Point AbstractPullIn::AdjustSize(Point size, bool grow) const
{
    Point adjusted = GUIComponent::AdjustSize(size, grow);
    // Growing adds the strip and shrinking removes it, along the axis that crosses the docked
    // edge.
    const int d = grow ? captionSize_ : -captionSize_;
    if (Horizontal())
        adjusted.x += d;
    else
        adjusted.y += d;
    return adjusted;
}

int AbstractPullIn::ShownPosition() const
{
    // Without a parent the area is empty, so positions are measured from 0.
    const Rect area = GetParent() ? GetParent()->GetClientRect() : Rect{};
    switch (Edge())
    {
    case Bottom:
        return area.height - Height();
    case Right:
        return area.width - Width();
    default:
        return 0;
    }
}

int AbstractPullIn::RetractedPosition() const
{
    // Only the frame's outer side and the strip stay inside the parent.
    const Rect area = GetParent() ? GetParent()->GetClientRect() : Rect{};
    const Rect strip = CaptionRect();
    switch (Edge())
    {
    case Bottom:
        // For example, a parent 300 high, a frame top of 2 and a 16-pixel strip give 300 - 18 =
        // 282.
        return area.height - strip.Bottom();
    case Top:
        return -strip.y;
    case Left:
        return -strip.x;
    default:
        return area.width - strip.Right();
    }
}

void AbstractPullIn::PlaceAtRest()
{
    if (!GetParent()) return;
    // offset_ is synced too, so the next Update moves from the rest position.
    const int at = (style_ & Pinned) ? ShownPosition() : RetractedPosition();
    offset_ = static_cast<float>(at);
    if (Horizontal())
        SetPosition(at, Y());
    else
        SetPosition(X(), at);
}

bool AbstractPullIn::IsWanted() const
{
    if (HasFlag(MouseOver)) return true;
    const ComponentContainer* root = GetRoot();
    // The keyboard's user wants it out while the focus is inside.
    if (const Component* focus = root->GetFocus(); focus && Contains(focus)) return true;
    // Components it owns that lie elsewhere (a dropped list) count as its own.
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
    {
        const Component* top = root->ChildAt(i);
        if (!top->HasFlag(MouseOver)) continue;
        // The whole owner chain is walked, so an owner nested inside the panel also counts.
        for (const Component* o = top->GetOwner(); o; o = o->GetOwner())
            if (Contains(o)) return true;
    }
    return false;
}

void AbstractPullIn::Update(float seconds)
{
    GUIComponent::Update(seconds);
    // The panel does not move while dead, without a parent, pinned, or when no time has passed.
    if (IsDead() || !GetParent() || (style_ & Pinned) || seconds <= 0.0f) return;
    const ComponentContainer* root = GetRoot();
    if (root->IsBlockedByModal(this)) return;
    const bool wanted = IsWanted();
    // When it is not wanted and the root reports no hovered child, the panel holds still. It keeps
    // retracting only while the root reports a hovered child.
    if (!wanted && !root->HoveredChild()) return;
    const int current = Horizontal() ? X() : Y();
    // If something else moved the panel, the offset restarts from where it now is.
    if (std::lround(offset_) != current) offset_ = static_cast<float>(current);
    const float target = static_cast<float>(wanted ? ShownPosition() : RetractedPosition());
    // The step in pixels is speed times seconds. A speed of 400 over 0.05 s moves 20 pixels.
    const float step = (wanted ? showSpeed_ : retractSpeed_) * seconds;
    // The offset approaches the target from either side and never overshoots it.
    if (offset_ < target)
        offset_ = std::min(offset_ + step, target);
    else
        offset_ = std::max(offset_ - step, target);
    const int at = static_cast<int>(std::lround(offset_));
    // Movement of less than a pixel only accumulates in offset_. The position changes once the
    // rounded value differs.
    if (at == current) return;
    if (Horizontal())
        SetPosition(at, Y());
    else
        SetPosition(X(), at);
}

bool AbstractPullIn::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    const bool used = GUIComponent::HandleEvent(e);
    // This runs after the base handles the event. Being added, or a style change such as toggling
    // Pinned, snaps the panel to its rest position.
    if (e.type == ComponentEvent::Added || (e.type == ComponentEvent::StyleChanged && GetParent())) PlaceAtRest();
    return used;
}

void AbstractPullIn::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (element && element->HasAttribute("CaptionSize"))
        SetCaptionSize(Definitions::ParseDecimal(element->GetAttribute("CaptionSize")));
}

// ---------------------------------------------------------------- GUIPullIn

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIPullIn::Clone() const
{
    return std::make_unique<GUIPullIn>(*this);
}

void GUIPullIn::DrawBorder(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    const Rect strip = CaptionRect();
    // The strip is drawn only when it is non-empty and there is a renderer. The frame is drawn in
    // either case.
    if (renderer && strip.width > 0 && strip.height > 0)
    {
        renderer->SetBlendMode(2);
        const std::uint32_t a = displayer.GetColour(2) | 0xFF000000u;
        const std::uint32_t b = displayer.GetColour(26) | 0xFF000000u;
        // A strip at least as wide as it is tall gets the two colours on its corners in a
        // different arrangement than a taller strip.
        const bool across = strip.width >= strip.height;
        displayer.FillArea(x + strip.x, y + strip.y, strip.width, strip.height, a, across ? b : a, across ? a : b, b);
        if (GetFont())
        {
            renderer->SetBlendMode(3);
            displayer.DrawText(GetFont(), x, y, Caption(), AlignCentre, displayer.GetColour(9) | 0xFF000000u, &strip);
        }
    }
    // The frame is drawn last, over the strip.
    GUIComponent::DrawBorder(displayer, x, y);
}

} // namespace GUI
