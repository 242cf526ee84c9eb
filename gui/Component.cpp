/*
 * Implements the GUI component: children are attached through ComponentContainer, and output goes
 * to per-code handler lists and to listening components. SetSize, SetPosition, SetCaption,
 * SetEnabled, SetClientSize and the style, flag and edge setters all pass through HandleEvent, so
 * an override can adjust or refuse them. HandleEvent turns lifecycle events into outputs, offers
 * the rest to children through RouteEvent and falls back to HandleOwnEvent for mouse, key, focus
 * and geometry. Coordinates are clamped to 2^24 pixels either way, and every upward walk along
 * logicalParent_ stops after kMaxDepth steps. The destructor cuts watcher, child, owner and
 * listener links in both directions.
 */
#include "gui/Component.h"

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"
#include "gui/Definitions.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

// Upper bound on every loop along logicalParent_, so such a walk ends after 4096 steps even if the
// links loop back on themselves.
constexpr int kMaxDepth = 4096;

// Positions and sizes stay within this many pixels either way, so sums along
// a tree (origins, clips, screen coordinates) never leave the int range.
constexpr int kMaxCoordinate = 1 << 24;

// Example: 20000000 becomes 16777216 and -20000000 becomes -16777216; values in range pass
// unchanged.
int Coordinate(int v)
{
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

// Sizes are never negative: -5 becomes 0, and anything above 2^24 becomes 16777216.
int Extent(int v)
{
    return std::clamp(v, 0, kMaxCoordinate);
}

// Bits the tree keeps for itself: a definition or a caller of SetFlags never
// revives a dead component or claims the focus or the mouse.
constexpr std::int32_t kTreeFlags =
    Component::Dead | Component::Focused | Component::MouseOver | Component::BeingMoved;

// Only type and point are filled in; every other field keeps ComponentEvent's defaults.
ComponentEvent MakeEvent(std::int32_t type, Point point = {})
{
    ComponentEvent e;
    e.type = type;
    e.point = point;
    return e;
}

// Removes the first equal element only; a later duplicate stays in the list.
template <class List, class T> void EraseOne(List& list, const T& value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

} // namespace

Component::Component()
{
    // SaveXML writes this name into Class when the element has none.
    SetClassName("Component");
}

// The ComponentContainer and ICloneAble bases are copied, but the listener base starts fresh. The
// tree bits are masked off, so a copy never starts dead, focused, hovered or being moved. Parent
// links, owner, handlers, listener lists and watchers keep their defaults.
Component::Component(const Component& other)
    : ComponentContainer(other), Zubo::Gamebase::ICloneAble(other), Zubo::EventListener<ComponentEvent>(),
      edge_(other.edge_), style_(other.style_), flags_(other.flags_ & ~kTreeFlags),
      textAlignment_(other.textAlignment_), colours_(other.colours_), colourSet_(other.colourSet_),
      font_(other.font_), dragData_(other.dragData_), x_(other.x_), y_(other.y_), width_(other.width_),
      height_(other.height_), caption_(other.caption_), id_(other.id_), hottipId_(other.hottipId_)
{
}

Component::~Component()
{
    // Watchers are moved out first, so one that adds or removes a watcher cannot disturb this
    // loop, and each one runs before any teardown.
    const std::vector<DestroyWatcher> watchers = std::move(destroyWatchers_);
    for (const DestroyWatcher& watcher : watchers)
        watcher(this);
    DestroyChildren();
    // Leaves the owner's owned_ list, then clears owner_ on every owned component so none of them
    // is left pointing here.
    SetOwner(nullptr);
    for (Component* c : owned_)
        c->owner_ = nullptr;
    owned_.clear();
    // Both directions are undone: the producers forget this listener, and the components listening
    // here forget this producer.
    StopListeningToAll();
    ForgetListeners();
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> Component::Clone() const
{
    return std::make_unique<Component>(*this);
}

// ---------------------------------------------------------------- the tree

bool Component::AddComponent(Component* child)
{
    // A null child or one already held returns false with no change. CheckAdoptable may also
    // refuse; otherwise Attach links the child with this as its parent.
    if (!child || IndexOf(child) >= 0) return false;
    if (!CheckAdoptable(child)) return false;
    Attach(child, this);
    return true;
}

std::unique_ptr<Component> Component::RemoveComponent(Component* child)
{
    // Only a direct child is accepted; anything else gives nullptr. DropReferences runs while the
    // child is still attached, then Detach hands ownership to the caller.
    if (!child || child->GetParent() != this) return nullptr;
    DropReferences(child);
    return Detach(child);
}

void Component::DeleteAllComponents()
{
    ComponentContainer::DeleteAllComponents();
}

Component* Component::FindComponent(std::int32_t id)
{
    // All direct live children are checked before any subtree, so a direct child wins over a
    // deeper one with the same ID. Dead children and their subtrees are skipped in both passes.
    for (std::size_t i = 0; i < ChildCount(); ++i)
    {
        Component* c = ChildAt(i);
        if (!c->IsDead() && c->id_ == id) return c;
    }
    for (std::size_t i = 0; i < ChildCount(); ++i)
    {
        Component* c = ChildAt(i);
        if (c->IsDead()) continue;
        if (Component* found = c->FindComponent(id)) return found;
    }
    return nullptr;
}

void Component::SetOwner(Component* owner)
{
    // Keeps owned_ in step with owner_: the old owner's list loses this and the new owner's list
    // gains it. Setting the same owner twice returns early, so no duplicate entry appears.
    if (owner == owner_) return;
    if (owner_) EraseOne(owner_->owned_, this);
    owner_ = owner;
    if (owner_) owner_->owned_.push_back(this);
}

// ---------------------------------------------------------------- output

bool Component::Output(std::int32_t code, std::intptr_t data, std::int32_t p1, std::int32_t p2,
                       std::int32_t p3)
{
    // Sends through the producer with this component and its ID as source, and returns what Notify
    // reports.
    return Notify(this, id_, code, data, p1, p2, p3);
}

bool Component::OutputToAll(std::int32_t code, std::intptr_t data, std::int32_t p1, std::int32_t p2,
                            std::int32_t p3)
{
    // A dead component sends nothing and returns false.
    if (IsDead()) return false;
    return NotifyWithRoot(this, id_, code, data, p1, p2, p3);
}

void Component::AddHandler(std::int32_t code, const OutputHandler& handler)
{
    // operator[] creates the code's list on first use, and an equal handler is stored only once.
    std::vector<OutputHandler>& list = handlers_[code].handlers;
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void Component::RemoveHandler(std::int32_t code, const OutputHandler& handler)
{
    const auto it = handlers_.find(code);
    // An unknown code does nothing. Because adding never stores duplicates, removing the first
    // match removes the handler entirely.
    if (it != handlers_.end()) EraseOne(it->second.handlers, handler);
}

void Component::RemoveHandlersOf(const void* object)
{
    // Empties lists but keeps their map entries; CallList treats an empty list as nothing to call.
    for (auto& [code, list] : handlers_)
        std::erase_if(list.handlers, [object](const OutputHandler& h) { return h.Object() == object; });
    for (auto& [key, list] : indexHandlers_)
        std::erase_if(list.handlers, [object](const OutputHandler& h) { return h.Object() == object; });
}

void Component::CallList(std::map<std::int32_t, HandlerList>& map, std::int32_t code, OutputEvent& event)
{
    const auto it = map.find(code);
    if (it == map.end() || it->second.handlers.empty()) return;
    // Delivery runs over this copy, so a handler added during delivery is not in it and waits for
    // the next event.
    const std::vector<OutputHandler> snapshot = it->second.handlers;
    for (const OutputHandler& handler : snapshot)
    {
        // Removed by an earlier handler of this delivery: not called.
        const auto now = map.find(code);
        // Without the entry no handler can still be live, so delivery stops.
        if (now == map.end()) return;
        const std::vector<OutputHandler>& live = now->second.handlers;
        if (std::find(live.begin(), live.end(), handler) == live.end()) continue;
        handler(event);
    }
}

void Component::CallHandlers(OutputEvent& event)
{
    CallList(handlers_, event.code, event);
}

void Component::AddIndexHandler(std::int32_t key, const OutputHandler& handler)
{
    // Same rules as AddHandler, but keyed by an index in the second map.
    std::vector<OutputHandler>& list = indexHandlers_[key].handlers;
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void Component::CallIndexHandlers(std::int32_t key, OutputEvent& event)
{
    CallList(indexHandlers_, key, event);
}

void Component::ListenTo(Component* producer)
{
    if (!producer || producer == this) return;
    // AddListener is called every time, but each pair is entered only once in the two bookkeeping
    // lists. Those lists are kept symmetric so either side can undo the link. Null and self are
    // ignored.
    producer->AddListener(this);
    if (std::find(listeningTo_.begin(), listeningTo_.end(), producer) == listeningTo_.end())
    {
        listeningTo_.push_back(producer);
        producer->listenedBy_.push_back(this);
    }
}

void Component::StopListeningTo(Component* producer)
{
    if (!producer) return;
    producer->RemoveListener(this);
    // EraseOne simply finds nothing when the pair was never linked.
    EraseOne(listeningTo_, producer);
    EraseOne(producer->listenedBy_, this);
}

void Component::StopListeningToAll()
{
    // Iterates a copy because each StopListeningTo erases from listeningTo_.
    const std::vector<Component*> producers = listeningTo_;
    for (Component* producer : producers)
        StopListeningTo(producer);
}

void Component::ForgetListeners()
{
    // The list is moved out because each step would otherwise change it, and clear() leaves the
    // moved-from vector in a known empty state.
    const std::vector<Component*> listeners = std::move(listenedBy_);
    listenedBy_.clear();
    for (Component* listener : listeners)
    {
        RemoveListener(listener);
        EraseOne(listener->listeningTo_, this);
    }
}

void Component::AddDestroyWatcher(const DestroyWatcher& watcher)
{
    // The same watcher is stored only once, so it runs once at destruction.
    if (std::find(destroyWatchers_.begin(), destroyWatchers_.end(), watcher) == destroyWatchers_.end())
        destroyWatchers_.push_back(watcher);
}

void Component::RemoveDestroyWatcher(const DestroyWatcher& watcher)
{
    EraseOne(destroyWatchers_, watcher);
}

// ---------------------------------------------------------------- events

bool Component::OnEvent(const ComponentEvent& event)
{
    // HandleEvent takes a mutable event, so a copy is handled and the caller's event stays as it
    // was.
    ComponentEvent copy = event;
    return HandleEvent(copy);
}

void Component::ProcessQueue()
{
    // Queued output events go first, then component events. The component queue is swapped out, so
    // events queued during handling wait for the next call. Once the component is dead, the rest
    // of the swapped batch is dropped.
    Zubo::EventListener<OutputEvent>::ProcessQueue();
    std::deque<ComponentEvent> events;
    events.swap(Zubo::EventListener<ComponentEvent>::queue_);
    for (ComponentEvent& event : events)
    {
        if (IsDead()) break;
        HandleEvent(event);
    }
}

void Component::Update(float) {}

bool Component::HandleEvent(ComponentEvent& event)
{
    BusyScope busy(*this);
    if (IsDead()) return false;
    // Mouse and key events to a component that is dead or disabled, or under a dead or disabled
    // logical ancestor, are dropped and reported unhandled.
    if ((event.IsMouse() || event.IsKey()) && !IsEffectivelyEnabled()) return false;
    switch (event.type)
    {
    // Added and Removed only become outputs; they return false and do not reach children or the
    // default handling.
    case ComponentEvent::Added:
        Output(OutputEvent::Added);
        return false;
    case ComponentEvent::Removed:
        Output(OutputEvent::Removed);
        return false;
    case ComponentEvent::Close:
        // A component without a parent ignores Close. Otherwise Closed goes out first with
        // event.value, and the parent is read again because an output handler may already have
        // removed this component.
        if (!GetParent()) return false;
        Output(OutputEvent::Closed, event.value);
        if (GetParent()) GetParent()->DeleteComponent(this);
        return true;
    default:
        break;
    }
    // Children get the event first through RouteEvent; the default handling runs only when none of
    // them takes it.
    if (RouteEvent(event)) return true;
    return HandleOwnEvent(event);
}

bool Component::HandleOwnEvent(ComponentEvent& e)
{
    // While the component is being moved or dragged, most mouse input is ignored here; LeftUp and
    // RightUp still return false but send no output.
    const bool moving = HasFlag(BeingMoved);
    const Point p = e.point;
    switch (e.type)
    {
    case ComponentEvent::MouseEnter:
        OutputToAll(OutputEvent::MouseEntered);
        return false;
    case ComponentEvent::MouseLeave:
        OutputToAll(OutputEvent::MouseLeft);
        return false;
    case ComponentEvent::MouseMove:
        if (moving) return false;
        // HitTest needs own coordinates, so the client offset is added to the client point.
        // MouseOver is set before the nested HandleEvent so that call cannot start another enter.
        if (!HasFlag(MouseOver) && HitTest(p + GetClientOffset()))
        {
            flags_ |= MouseOver;
            ComponentEvent enter = MakeEvent(ComponentEvent::MouseEnter, p);
            enter.flags = e.flags;
            HandleEvent(enter);
        }
        OutputToAll(OutputEvent::MouseMoved, p.x, p.y, e.flags);
        MaybeStartDrag(e);
        return false;
    case ComponentEvent::MouseWheel:
        if (moving) return false;
        // The wheel amount travels as the last parameter, converted to a 32-bit integer.
        OutputToAll(OutputEvent::Wheel, p.x, p.y, e.flags, static_cast<std::int32_t>(e.value));
        return false;
    case ComponentEvent::LeftDown:
        if (moving) return false;
        OutputToAll(OutputEvent::LeftDown, p.x, p.y, e.flags);
        // When ChildUnder finds a child at p, the press is left to it: no focus change, no press
        // point, and false is returned.
        if (ChildUnder(p, false, false)) return false;
        if (!HasFlag(NoClickFocus)) TakeFocus();
        // This is the point from which MaybeStartDrag measures the drag distance.
        pressPoint_ = p;
        return true;
    case ComponentEvent::LeftUp:
        if (!moving) OutputToAll(OutputEvent::LeftUp, p.x, p.y, e.flags);
        return false;
    case ComponentEvent::FrameMouseMove:
        if (moving) return false;
        if (!HasFlag(MouseOver))
        {
            flags_ |= MouseOver;
            ComponentEvent enter = MakeEvent(ComponentEvent::MouseEnter, p);
            enter.flags = e.flags;
            HandleEvent(enter);
        }
        // Either button pressed during a frame move takes the focus unless NoClickFocus is set.
        if ((e.flags & (ComponentEvent::LeftButton | ComponentEvent::RightButton)) && !HasFlag(NoClickFocus))
            TakeFocus();
        if ((e.flags & ComponentEvent::LeftButton) && HasFlag(Movable) && !IsDead())
        {
            flags_ |= BeingMoved;
            // Keeps the grab point's offset from the component's position. Example: a press
            // mapping to screen (120, 80) on a component at (100, 50) gives (20, 30).
            grab_ = LocalToScreen(p) - Point{x_, y_};
            // The root records which component is being moved, and true is returned so nothing
            // else takes the press.
            GetRoot()->moving_ = this;
            return true;
        }
        return false;
    case ComponentEvent::RightDown:
        if (moving) return false;
        OutputToAll(OutputEvent::RightDown, p.x, p.y, e.flags);
        if (!ChildUnder(p, false, false) && !HasFlag(NoClickFocus)) TakeFocus();
        return false;
    case ComponentEvent::RightUp:
        if (!moving) OutputToAll(OutputEvent::RightUp, p.x, p.y, e.flags);
        return false;
    case ComponentEvent::KeyDown:
        OutputToAll(OutputEvent::KeyDown, e.key);
        return false;
    case ComponentEvent::KeyUp:
        OutputToAll(OutputEvent::KeyUp, e.key);
        return false;
    case ComponentEvent::KeyPress:
        OutputToAll(OutputEvent::KeyPressed, e.key);
        return false;
    case ComponentEvent::FocusLost:
        Output(OutputEvent::FocusLost);
        return false;
    case ComponentEvent::SetSize:
        // Both sizes are clamped to 0..2^24 before UpdateClientRect recomputes the client area.
        width_ = Extent(p.x);
        height_ = Extent(p.y);
        UpdateClientRect();
        return true;
    case ComponentEvent::SetPosition:
        x_ = Coordinate(p.x);
        y_ = Coordinate(p.y);
        // Moved reports the clamped position, not the requested one.
        Output(OutputEvent::Moved, x_, y_);
        return true;
    case ComponentEvent::Closing:
        // A closing modal component clears the root's modal slot, so no going component keeps it.
        if (GetRoot()->modal_ == this) GetRoot()->modal_ = nullptr;
        OutputToAll(OutputEvent::Destroyed);
        return false;
    case ComponentEvent::Enable:
        // Any nonzero value enables; zero disables.
        if (e.value)
            flags_ &= ~Disabled;
        else
            flags_ |= Disabled;
        return false;
    case ComponentEvent::SetClientSize:
    {
        // The requested client size is grown by the frame and then clamped. Example: a thick frame
        // turns 100 x 50 into 104 x 54.
        const Point size = AdjustSize({Extent(p.x), Extent(p.y)}, true);
        width_ = Extent(size.x);
        height_ = Extent(size.y);
        UpdateClientRect();
        return true;
    }
    case ComponentEvent::SetCaption:
        caption_ = e.text;
        return true;
    default:
        return false;
    }
}

void Component::MaybeStartDrag(const ComponentEvent& e)
{
    // Starts a drag only with the left button held, with focus, with DragSource set, and when the
    // root has no drag under way.
    if (!(e.flags & ComponentEvent::LeftButton) || !HasFlag(Focused) || !HasFlag(DragSource)) return;
    ComponentContainer* root = GetRoot();
    if (root->dragImage_) return;
    const Point d = e.point - pressPoint_;
    // One axis reaching kDragThreshold is enough. From a press at (10, 10), a move to (14, 12)
    // starts nothing, but one to (15, 12) starts the drag.
    if (std::abs(d.x) < kDragThreshold && std::abs(d.y) < kDragThreshold) return;
    root->StartDrag(this, ClientToScreen(e.point));
}

// ---------------------------------------------------------------- state

std::int32_t Component::SetStyle(std::int32_t value, std::int32_t mask)
{
    // Bits of value outside mask are still ORed in. Example: SetStyle(0x1, 0x2) on style 0x6 gives
    // 0x4 | 0x1 = 0x5.
    style_ = value | (style_ & ~mask);
    ComponentEvent e = MakeEvent(ComponentEvent::StyleChanged);
    HandleEvent(e);
    // Style and edge can change the client area, so the current size is sent through SetSize once
    // more.
    ApplySizeAgain();
    return style_;
}

std::int32_t Component::SetFlags(std::int32_t value, std::int32_t mask)
{
    // Unlike style and edge, value is masked here. The tree bits are also taken out of the mask,
    // so SetFlags(Dead | Hidden, ~0) sets Hidden and leaves Dead as it was.
    mask &= ~kTreeFlags;
    flags_ = (value & mask) | (flags_ & ~mask);
    ComponentEvent e = MakeEvent(ComponentEvent::FlagsChanged);
    HandleEvent(e);
    return flags_;
}

std::int32_t Component::SetEdge(std::int32_t value, std::int32_t mask)
{
    edge_ = value | (edge_ & ~mask);
    ComponentEvent e = MakeEvent(ComponentEvent::EdgeChanged);
    HandleEvent(e);
    ApplySizeAgain();
    return edge_;
}

void Component::SetSize(int width, int height)
{
    ComponentEvent e = MakeEvent(ComponentEvent::SetSize, {width, height});
    HandleEvent(e);
}

void Component::SetPosition(int x, int y)
{
    ComponentEvent e = MakeEvent(ComponentEvent::SetPosition, {x, y});
    HandleEvent(e);
}

void Component::SetCaption(const std::string& caption)
{
    ComponentEvent e = MakeEvent(ComponentEvent::SetCaption);
    e.text = caption;
    HandleEvent(e);
}

void Component::SetEnabled(bool enabled)
{
    ComponentEvent e = MakeEvent(ComponentEvent::Enable);
    // HandleOwnEvent reads only zero against nonzero.
    e.value = enabled ? 1 : 0;
    HandleEvent(e);
}

void Component::SetClientSize(int width, int height)
{
    ComponentEvent e = MakeEvent(ComponentEvent::SetClientSize, {width, height});
    HandleEvent(e);
}

void Component::SetVisible(bool visible)
{
    // Showing only clears Hidden; hiding also moves the focus when it sits on this component or
    // anywhere inside it.
    if (visible)
    {
        flags_ &= ~Hidden;
        return;
    }
    flags_ |= Hidden;
    ComponentContainer* root = GetRoot();
    Component* focus = root->focus_;
    if (!focus || !Contains(focus)) return;
    // A next stop inside this component is hidden too, so that case also ends with no focus.
    Component* next = GetParent() ? GetParent()->NextTabStop(this, false) : nullptr;
    // No other tab stop: the focus goes rather than stay on a hidden component.
    root->SetFocus(next && !Contains(next) ? next : nullptr);
}

bool Component::TakeFocus()
{
    // Refused without a parent or when not effectively enabled. The root may also turn the request
    // down, so success is read back from focus_.
    if (!GetParent() || !IsEffectivelyEnabled()) return false;
    GetRoot()->SetFocus(this);
    return GetRoot()->focus_ == this;
}

bool Component::IsEffectivelyEnabled() const
{
    int depth = 0;
    // Walks logicalParent_, not the container parent; a chain longer than kMaxDepth counts as
    // enabled.
    for (const Component* c = this; c && depth < kMaxDepth; c = c->logicalParent_, ++depth)
        if (c->HasFlag(Dead | Disabled)) return false;
    return true;
}

bool Component::IsEffectivelyVisible() const
{
    int depth = 0;
    // Same walk and depth cap as IsEffectivelyEnabled, testing Hidden instead of Disabled.
    for (const Component* c = this; c && depth < kMaxDepth; c = c->logicalParent_, ++depth)
        if (c->HasFlag(Dead | Hidden)) return false;
    return true;
}

bool Component::IsLive() const
{
    int depth = 0;
    for (const Component* c = this; c && depth < kMaxDepth; c = c->logicalParent_, ++depth)
        if (c->HasFlag(Dead)) return false;
    return true;
}

bool Component::HasDisabledAncestor() const
{
    int depth = 0;
    // Starts at the logical parent, so the component's own Disabled bit does not count, while a
    // dead ancestor counts as disabled.
    for (const Component* c = logicalParent_; c && depth < kMaxDepth; c = c->logicalParent_, ++depth)
        if (c->HasFlag(Dead | Disabled)) return true;
    return false;
}

std::uint32_t Component::GetColour(int index) const
{
    // An out-of-range index reads 0 and never touches the array.
    return index >= 0 && index < kColourCount ? colours_[static_cast<std::size_t>(index)] : 0u;
}

bool Component::IsColourSet(int index) const
{
    return index >= 0 && index < kColourCount && colourSet_[static_cast<std::size_t>(index)];
}

void Component::SetColour(int index, std::uint32_t argb, bool markSet)
{
    // An out-of-range index is ignored. markSet false stores the colour but leaves it recorded as
    // not set.
    if (index < 0 || index >= kColourCount) return;
    colours_[static_cast<std::size_t>(index)] = argb;
    colourSet_[static_cast<std::size_t>(index)] = markSet;
}

// ---------------------------------------------------------------- geometry

Point Component::AdjustSize(Point size, bool grow) const
{
    // Unframed sizes pass through. The thickness per axis is 2 when EdgeThin is set, even
    // alongside sunken or raised, and 4 otherwise.
    if (!(edge_ & EdgeFramed)) return size;
    const int d = (edge_ & EdgeThin) ? 2 : 4;
    return grow ? Point{size.x + d, size.y + d} : Point{size.x - d, size.y - d};
}

void Component::UpdateClientRect()
{
    if (!(edge_ & EdgeFramed))
    {
        SetClientArea({0, 0, width_, height_});
        return;
    }
    // Example: a 100 x 50 component with a thick frame gets client edges 2..98 by 2..48. The max
    // keeps right and bottom from crossing left and top when the component is smaller than its
    // frame.
    const int inset = (edge_ & EdgeThin) ? 1 : 2;
    const int right = std::max(inset, width_ - inset);
    const int bottom = std::max(inset, height_ - inset);
    SetClientArea(Rect::FromEdges(inset, inset, right, bottom));
}

bool Component::HitTest(Point local) const
{
    return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
}

int Component::GetEdgeWidth(int) const
{
    // The side is ignored, thin wins over sunken and raised, and an unframed edge still reports 1.
    if (edge_ & EdgeThin) return 1;
    if (edge_ & (EdgeSunken | EdgeRaised)) return 2;
    return 1;
}

int Component::GetEdgeHeight(int side) const
{
    return GetEdgeWidth(side);
}

Point Component::ScreenToClient(Point screen) const
{
    int depth = 0;
    // Subtracts each level's position and client offset, up to and including the top component.
    // Example: a component at (10, 20) with offset (2, 2) under a top at (0, 0) with no offset
    // maps screen (50, 50) to (38, 28).
    for (const Component* c = this; c && depth < kMaxDepth; c = c->logicalParent_, ++depth)
        screen = screen - Point{c->x_, c->y_} - c->GetClientOffset();
    return screen;
}

Point Component::ClientToScreen(Point client) const
{
    int depth = 0;
    // The exact reverse of ScreenToClient: each level's position and client offset are added on
    // the way up.
    for (const Component* c = this; c && depth < kMaxDepth; c = c->logicalParent_, ++depth)
        client = client + Point{c->x_, c->y_} + c->GetClientOffset();
    return client;
}

Point Component::ScreenToLocal(Point screen) const
{
    // Own coordinates are client coordinates plus the client offset, so local (0, 0) is the
    // component's outer corner.
    return ScreenToClient(screen) + GetClientOffset();
}

Point Component::LocalToScreen(Point local) const
{
    return ClientToScreen(local - GetClientOffset());
}

Rect Component::ClientToScreenRect(const Rect& client) const
{
    // Both corners are mapped through ClientToScreen and the rectangle is rebuilt from its edges.
    const Point a = ClientToScreen({client.x, client.y});
    const Point b = ClientToScreen({client.Right(), client.Bottom()});
    return Rect::FromEdges(a.x, a.y, b.x, b.y);
}

Rect Component::ScreenRect() const
{
    // Only the origin is mapped; width and height are taken as they are.
    const Point a = LocalToScreen({0, 0});
    return {a.x, a.y, width_, height_};
}

// ---------------------------------------------------------------- definitions

void Component::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment*)
{
    namespace D = Definitions;
    // A null element leaves everything unchanged.
    if (!element) return;
    const auto attr = [element](const char* name) { return element->GetAttribute(name); };
    SetPosition(D::ParseDecimal(attr("X")), D::ParseDecimal(attr("Y")));
    // When W is present, the short names are used and H is read from the same set.
    if (element->HasAttribute("W"))
        SetSize(D::ParseSize(attr("W")), D::ParseSize(attr("H")));
    else
        SetSize(D::ParseSize(attr("Width")), D::ParseSize(attr("Height")));
    SetCaption(attr("Caption"));
    id_ = D::ParsePlain(attr("ID"));
    hottipId_ = D::ParseDecimal(attr("HottipID"));
    // Edge and Flags are always set with a full mask, even when the attribute is absent, whereas
    // Style is set only when present; SetFlags still keeps the tree bits.
    SetEdge(D::ParseDecimal(attr("Edge")), ~0);
    SetFlags(D::ParseDecimal(attr("Flags")), ~0);
    if (element->HasAttribute("Style")) SetStyle(D::ParseDecimal(attr("Style")), ~0);
    SetTextAlignment(D::ParseDecimal(attr("TextAlignment")));
    // Only an explicit off value disables or hides; nothing here enables or shows a component.
    if (element->HasAttribute("Enabled") && D::IsOff(attr("Enabled"))) SetEnabled(false);
    if (element->HasAttribute("Visible") && D::IsOff(attr("Visible"))) SetVisible(false);
    ApplySizeAgain();
    // Only colours whose attribute is present are overwritten, and each is marked as set.
    for (int i = 0; i < kColourCount; ++i)
    {
        const char* name = D::ColourAttribute(i);
        if (element->HasAttribute(name)) SetColour(i, D::ParseColour(attr(name)));
    }
}

void Component::SaveXML(Zubo::Strings::XMLElement& element) const
{
    // Integers are stored as decimal text; width and height go out under the long names, which
    // ParseXML also reads.
    const auto set = [&element](const char* name, long long value)
    { element.SetAttribute(name, std::to_string(value)); };
    set("ID", id_);
    set("HottipID", hottipId_);
    // The registered name, so the saved definition makes the same class again.
    if (element.GetAttribute("Class").empty())
        element.SetAttribute("Class", GetClassName().empty() ? std::string("Component") : GetClassName());
    set("X", x_);
    set("Y", y_);
    set("Width", width_);
    set("Height", height_);
    // The stored caption is written, not GetCaption, so a subclass override does not change what
    // is saved.
    element.SetAttribute("Caption", caption_);
    set("Edge", edge_);
    set("Style", style_);
    set("Flags", flags_ & ~kTreeFlags);
    set("TextAlignment", textAlignment_);
}

} // namespace GUI
