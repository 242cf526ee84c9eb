/*
 * A tip that finds its target by ID in the root's tree, listens to the target's output events and
 * registers a destroy watcher on it. MouseEntered starts a rest timer, and Update adds each
 * frame's time to it; once the delay is reached, Show moves the tip under the root and places it
 * above the target. The moving_ flag keeps the Added and Removed events of that move from
 * detaching the target. After the tip is hidden, Update returns it to its owner, or deletes it
 * when the owner is gone. Resize and Reposition run whenever the caption, font or alignment
 * changes.
 */
#include "gui/controls/Hottip.h"

#include <algorithm>

#include "devices/XFont.h"
#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/Definitions.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/TextLines.h"
#include "gui/controls/ControlSupport.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

// Registers GUIHottip under the class name "Hottip" at static initialisation; the flag itself is
// read nowhere in this file.
const bool registered = RegisterGUIClass<GUIHottip>("Hottip");

} // namespace

AbstractHottip::AbstractHottip()
{
    SetClassName("Hottip");
    // Multi-line alignment makes Resize measure the caption line by line; the tip starts hidden
    // until its target asks for it.
    textAlignment_ = AlignMultiLine;
    style_ = 0;
    flags_ |= Hidden;
}

// Only the ID and the delay are copied; the copy has no target until its own Added event (or
// SetAttachID) runs Attach.
AbstractHottip::AbstractHottip(const AbstractHottip& other)
    : GUIComponent(other), attachId_(other.attachId_), delayMs_(other.delayMs_)
{
}

AbstractHottip::~AbstractHottip()
{
    // Removes the watcher and the listener so the target keeps nothing that points at the
    // destroyed tip.
    Detach();
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractHottip::Clone() const
{
    return std::make_unique<AbstractHottip>(*this);
}

void AbstractHottip::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    // A tip shows only when its target asks for it, whatever flags the definition gives.
    flags_ |= Hidden;
    if (element) SetAttachID(Definitions::ParsePlain(element->GetAttribute("AttachTo")));
}

void AbstractHottip::SetAttachID(std::int32_t id)
{
    attachId_ = id;
    // FindInTree searches from the root, so a tip outside any tree keeps the ID and attaches on
    // its next Added event.
    if (GetParent()) Attach();
}

void AbstractHottip::Attach()
{
    // Detaching first means a second Attach never leaves a listener or a watcher on the previous
    // target.
    Detach();
    if (attachId_ == 0 || !GetParent()) return;
    Component* found = FindInTree(*GetRoot(), attachId_);
    // A tip never targets itself, and an ID found nowhere leaves it without a target.
    if (!found || found == this) return;
    target_ = found;
    ListenTo(target_);
    target_->AddDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(this, &AbstractHottip::OnTargetGone));
    // Re-applies the same font only to run Resize and Reposition; Reposition does nothing until
    // there is a target.
    SetFont(GetFont());
}

void AbstractHottip::Detach()
{
    if (!target_) return;
    StopListeningTo(target_);
    // The delegate is built the same way as in Attach so that the matching watcher is removed.
    target_->RemoveDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(this, &AbstractHottip::OnTargetGone));
    target_ = nullptr;
}

void AbstractHottip::OnTargetGone(Component* target)
{
    // Called from the target's destructor: only forget it. A tip that lies
    // at the root goes home (or away) at its next update.
    if (target != target_) return;
    // Clearing mouseOnTarget_ stops Update from counting toward a Show for a target that no longer
    // exists.
    target_ = nullptr;
    mouseOnTarget_ = false;
    flags_ |= Hidden;
}

bool AbstractHottip::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    switch (e.type)
    {
    case ComponentEvent::Added:
        // While Show or Update moves the tip between parents, moving_ is set, and these events
        // leave the target attached.
        if (!moving_) Attach();
        break;
    case ComponentEvent::Removed:
        if (!moving_) Detach();
        break;
    case ComponentEvent::SetCaption:
    {
        // The base handler stores the new caption first, so that Resize measures the new text.
        const bool used = GUIComponent::HandleEvent(e);
        Resize();
        Reposition();
        return used;
    }
    default:
        break;
    }
    return GUIComponent::HandleEvent(e);
}

bool AbstractHottip::OnEvent(const OutputEvent& event)
{
    // Only events sent by the attached target matter; the tip never claims any event.
    if (!target_ || event.sender != target_) return false;
    switch (event.code)
    {
    case OutputEvent::MouseEntered:
        // Restarts the rest time; Update adds to it while the tip is hidden and the mouse stays on
        // the target.
        restMs_ = 0.0f;
        mouseOnTarget_ = true;
        break;
    case OutputEvent::MouseLeft:
        Hide();
        break;
    case OutputEvent::Moved:
        Reposition();
        break;
    case OutputEvent::Destroyed:
        Hide();
        // Hide first clears mouseOnTarget_, then Detach drops the listener and the watcher.
        Detach();
        break;
    default:
        break;
    }
    return false;
}

void AbstractHottip::Hide()
{
    mouseOnTarget_ = false;
    SetVisible(false);
}

void AbstractHottip::Show()
{
    ComponentContainer* root = GetRoot();
    ComponentContainer* parent = GetParent();
    // Moves under the root only when the parent is not the root already. visitingRoot_ is set only
    // when the root accepts the tip, and that is what later sends it home.
    if (parent && parent != root)
    {
        moving_ = true;
        std::unique_ptr<Component> self = parent->RemoveComponent(this);
        if (self && root->Add(std::move(self))) visitingRoot_ = true;
        moving_ = false;
    }
    // Positioning follows SetVisible so the tip is placed for its current size and target.
    SetVisible(true);
    Reposition();
}

void AbstractHottip::Update(float seconds)
{
    GUIComponent::Update(seconds);
    if (IsDead()) return;
    // Hidden after showing at the root: back to the container it was defined
    // in, or away when that is gone.
    if (visitingRoot_ && HasFlag(Hidden))
    {
        visitingRoot_ = false;
        // A tip that has been shown at the root and then hidden goes back to its owner, or is
        // deleted when the owner is missing or not live.
        ComponentContainer* parent = GetParent();
        Component* home = GetOwner();
        if (!home || !home->IsLive())
        {
            if (parent) parent->DeleteComponent(this);
            // The tip has just been deleted, so nothing more is done this frame.
            return;
        }
        if (parent && parent != home)
        {
            moving_ = true;
            std::unique_ptr<Component> self = parent->RemoveComponent(this);
            if (self) home->Add(std::move(self));
            moving_ = false;
        }
    }
    // A disabled tip stays hidden whatever the mouse does.
    if (!IsEffectivelyEnabled())
    {
        Hide();
        return;
    }
    // Hide also clears mouseOnTarget_, so the timer below is not advanced for a hidden or disabled
    // target.
    if (target_ && (!target_->IsEffectivelyVisible() || !target_->IsEffectivelyEnabled())) Hide();
    if (mouseOnTarget_ && HasFlag(Hidden) && target_)
    {
        // Frame time in seconds becomes milliseconds: with 16 ms frames the sum reaches 500 ms on
        // the 32nd frame (512 ms), and Show runs then.
        restMs_ += seconds * 1000.0f;
        if (restMs_ >= delayMs_) Show();
    }
    else if (!HasFlag(Hidden))
        Reposition();
}

void AbstractHottip::SetTextAlignment(std::int32_t bits)
{
    GUIComponent::SetTextAlignment(bits);
    // Alignment decides how Resize measures, so the size and position are computed again.
    Resize();
    Reposition();
}

void AbstractHottip::SetFont(Zubo::Gamebase::XFont* font)
{
    GUIComponent::SetFont(font);
    Resize();
    Reposition();
}

std::vector<std::string> AbstractHottip::Lines() const
{
    return SplitTextLines(GetFont(), Caption(), 0, false);
}

void AbstractHottip::Resize()
{
    const Zubo::Gamebase::XFont* font = GetFont();
    if (!font) return;
    // Centred alignment measures the whole caption at once, with 2 pixels on each side: text 60 by
    // 12 gives a 64 by 16 tip.
    if (textAlignment_ == AlignCentre)
    {
        SetSize(font->GetTextWidth(Caption().c_str()) + 4, font->GetTextHeight(Caption().c_str()) + 4);
        return;
    }
    // Alignments other than centred or multi-line leave the size as it is.
    if (!(textAlignment_ & AlignMultiLine)) return;
    int width = 0;
    int height = 2;
    for (const std::string& line : Lines())
    {
        width = std::max(width, font->GetTextWidth(line.c_str()));
        height += 2 + font->GetTextHeight(line.c_str());
    }
    SetSize(width + 4, height);
}

void AbstractHottip::Reposition()
{
    if (!target_ || !GetParent()) return;
    const Rect t = target_->ScreenRect();
    // Centred above the target with kGap between them: a target at x 100, 50 wide, and a tip 80
    // wide give x = 100 + 25 - 40 = 85.
    int x = t.x + t.width / 2 - Width() / 2;
    int y = t.y - kGap - Height();
    // Kept inside the root where it fits: beside the screen's edges the tip
    // slides in, and with no room above the target it shows below it.
    const Rect area = GetRoot()->GetClientRect();
    // A tip wider than the root keeps its centred x, which can then lie off the screen.
    if (area.width >= Width()) x = std::clamp(x, 0, area.width - Width());
    // Moves below the target only when there is room for it there; otherwise the tip stays above
    // with a negative y.
    if (y < 0 && t.Bottom() + kGap + Height() <= area.height) y = t.Bottom() + kGap;
    Point p{x, y};
    // The screen position becomes a position in the parent's client area; a parent that is not a
    // Component takes the point as it is.
    if (auto* parent = dynamic_cast<Component*>(GetParent())) p = parent->ScreenToClient(p);
    // SetPosition is called only when the place actually changes.
    if (p.x != X() || p.y != Y()) SetPosition(p.x, p.y);
}

// ---------------------------------------------------------------- GUIHottip

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIHottip::Clone() const
{
    return std::make_unique<GUIHottip>(*this);
}

void GUIHottip::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    const Rect c = GetClientRect();
    renderer->SetBlendMode(4);
    displayer.FillArea(x, y, c.width, c.height, 0xC0FFFFFFu);
    renderer->SetBlendMode(2);
    displayer.OutlineRect({x, y}, {c.width, c.height}, 0xFF000000u);
    const Zubo::Gamebase::XFont* font = GetFont();
    if (!font) return;
    int top = 2;
    // Lines are wrapped to the client width and drawn centred, each row lower by that line's font
    // height, from 2 pixels below the top.
    for (const std::string& line : SplitTextLines(font, Caption(), c.width, true))
    {
        const Rect area{0, top, c.width, c.height - top};
        displayer.DrawText(GetFont(), x, y, line, AlignHCentre, GetColour(8), &area);
        top += font->GetTextHeight(line.c_str());
    }
}

} // namespace GUI
