/*
 * Keeps a tree of owned child components and routes pointer input down it, while the root
 * container of each tree holds the focus, capture, modal, frame-move and drag-and-drop references.
 * Removal and deletion go through DropReferences, which clears every root reference into the
 * departing subtree before the child is detached or marked dead. Deletion is deferred:
 * DeleteComponent queues a child in pending_, DestroyLater queues an object in the root's
 * graveyard_, and FlushDeletions destroys both only when no BusyScope is open on the root. While a
 * scope is open it sets flushWanted_ instead, and the outermost scope's destructor flushes. Input
 * enters at HandleEvent, passes RootRouting at the root for drags, frame moves and capture, and
 * then RouteEvent tracks hovering and forwards the event to the hit child.
 */
#include "gui/ComponentContainer.h"

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"
#include "gui/Component.h"

namespace GUI
{

namespace
{

// Walks up parent links; trees are never this deep, so a longer walk can only
// be a cycle through owner links, which the walks below stop at.
constexpr int kMaxDepth = 4096;

// True when the left or right button flag is set; the drag and frame-move code treats a mouse move
// without it as the release.
bool IsButtonHeld(const ComponentEvent& e)
{
    return (e.flags & (ComponentEvent::LeftButton | ComponentEvent::RightButton)) != 0;
}

// Maps a pointer type to its frame variant, used when the point is in a child's rectangle but
// outside its client area; any other type comes back unchanged.
std::int32_t FrameType(std::int32_t type)
{
    switch (type)
    {
    case ComponentEvent::MouseMove:
        return ComponentEvent::FrameMouseMove;
    case ComponentEvent::LeftDown:
        return ComponentEvent::FrameLeftDown;
    case ComponentEvent::LeftUp:
        return ComponentEvent::FrameLeftUp;
    case ComponentEvent::RightDown:
        return ComponentEvent::FrameRightDown;
    case ComponentEvent::RightUp:
        return ComponentEvent::FrameRightUp;
    default:
        return type;
    }
}

// The parent that counts for modal relations: the logical parent, or the
// owner of a component that lives directly under the root.
const Component* RelativeParent(const Component* c)
{
    return c->GetLogicalParent() ? c->GetLogicalParent() : c->GetOwner();
}

// True when upper is c or is reached from c by RelativeParent steps; after kMaxDepth steps the
// walk gives up and answers false.
bool IsAboveOrSame(const Component* upper, const Component* c)
{
    for (int depth = 0; c && depth < kMaxDepth; ++depth, c = RelativeParent(c))
        if (c == upper) return true;
    return false;
}

} // namespace

DragRecord::DragRecord() = default;
DragRecord::~DragRecord() = default;

ComponentContainer::ComponentContainer() = default;

// The base parts are default-constructed, not copied from other.
ComponentContainer::ComponentContainer(const ComponentContainer& other)
    : Zubo::EventProducer<OutputEvent>(), Zubo::EventListener<OutputEvent>(), client_(other.client_),
      inputLocked_(other.inputLocked_)
{
}

ComponentContainer::~ComponentContainer()
{
    // Objects queued by DestroyLater are destroyed before any child.
    graveyard_.clear();
    DestroyChildren();
}

void ComponentContainer::DestroyChildren()
{
    // Pending entries are raw pointers into children_; clearing them first leaves each child to be
    // destroyed once, through its unique_ptr.
    pending_.clear();
    // Every reference is nulled before the first child is destroyed, so none is left pointing at a
    // destroyed child.
    hovered_ = capture_ = modal_ = focus_ = moving_ = dragImage_ = dragSource_ = nullptr;
    drag_.source = drag_.image = nullptr;
    drag_.offered.reset();
    // Top first; a child is cut loose before it goes, so it never reaches back
    // into a parent that is itself being destroyed.
    while (!children_.empty())
    {
        std::unique_ptr<Component> child = std::move(children_.back());
        children_.pop_back();
        child->parent_ = nullptr;
        child->logicalParent_ = nullptr;
        child.reset();
    }
}

// ---------------------------------------------------------------- the tree

ComponentContainer* ComponentContainer::GetRoot()
{
    ComponentContainer* c = this;
    while (c->parent_)
        c = c->parent_;
    return c;
}

const ComponentContainer* ComponentContainer::GetRoot() const
{
    const ComponentContainer* c = this;
    while (c->parent_)
        c = c->parent_;
    return c;
}

// Walks up from c by parent_ links only, so c == this counts and owner or logical links are
// ignored.
bool ComponentContainer::Contains(const ComponentContainer* c) const
{
    for (; c; c = c->parent_)
        if (c == this) return true;
    return false;
}

Component* ComponentContainer::ChildAt(std::size_t index) const
{
    // An out-of-range index gives null rather than undefined access.
    return index < children_.size() ? children_[index].get() : nullptr;
}

int ComponentContainer::IndexOf(const Component* child) const
{
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool ComponentContainer::CheckAdoptable(const Component* child) const
{
    if (!child) return false;
    // The child itself or any ancestor of this container: the tree would
    // become a cycle and every walk over it endless.
    if (child->Contains(this))
    {
        Zubo::LogError("Tried to add component to itself!");
        return false;
    }
    // A parented child is refused even when the parent is this container, so no child appears
    // twice in children_.
    if (child->parent_)
    {
        Zubo::LogError("Component already has parent!");
        return false;
    }
    return true;
}

// Callers check the child with CheckAdoptable first; Attach itself tests nothing.
void ComponentContainer::Attach(Component* child, Component* logicalParent)
{
    FlushDeletions();
    child->parent_ = this;
    child->logicalParent_ = logicalParent;
    // An existing owner is kept; only an ownerless child takes the logical parent as owner.
    if (logicalParent && !child->owner_) child->SetOwner(logicalParent);
    // The vector takes ownership here; the back of the vector is the top of the z-order, which
    // ChildUnder searches first.
    children_.emplace_back(child);
    ComponentEvent added;
    added.type = ComponentEvent::Added;
    // Added goes out only once the child is fully linked, so its handler already sees parent_ and
    // the root.
    child->HandleEvent(added);
}

bool ComponentContainer::AddComponent(Component* child)
{
    if (!CheckAdoptable(child)) return false;
    Attach(child, nullptr);
    return true;
}

bool ComponentContainer::AdoptOwned(Component* child, bool& ownedElsewhere)
{
    // Read before AddComponent, which refuses a parented child; Add then releases its unique_ptr
    // instead of destroying a component another container owns.
    ownedElsewhere = child->parent_ != nullptr;
    return AddComponent(child);
}

std::unique_ptr<Component> ComponentContainer::Detach(Component* child)
{
    // Dropped from pending_ so a later flush does not look for it again.
    std::erase(pending_, child);
    const int index = IndexOf(child);
    if (index < 0) return nullptr;
    // The unique_ptr is moved out before erase, so erasing the slot does not destroy the child.
    std::unique_ptr<Component> owned = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    child->logicalParent_ = nullptr;
    return owned;
}

std::unique_ptr<Component> ComponentContainer::RemoveComponent(Component* child)
{
    // Only a direct child can be removed; anything else, null included, gives null and no event.
    if (!child || child->parent_ != this) return nullptr;
    // References go while the child is still linked, because DropReferences reaches its parent's
    // hovered_ through child->parent_.
    DropReferences(child);
    std::unique_ptr<Component> owned = Detach(child);
    ComponentEvent removed;
    removed.type = ComponentEvent::Removed;
    // Removed is sent after the child is cut loose, so its handler sees no parent.
    child->HandleEvent(removed);
    return owned;
}

void ComponentContainer::DropReferences(Component* c)
{
    ComponentContainer* root = GetRoot();
    // inside(x) holds when x is c or lies in c's subtree, following parent_ links up from x.
    const auto inside = [c](const Component* x) { return x && c->Contains(x); };
    // Focus and capture are dropped through SetFocus and ReleaseCapture so their lost
    // notifications still go out; the other references are just cleared.
    if (inside(root->focus_)) root->SetFocus(nullptr);
    if (inside(root->capture_)) root->ReleaseCapture();
    if (inside(root->modal_)) root->modal_ = nullptr;
    if (inside(root->moving_))
    {
        root->moving_->flags_ &= ~Component::BeingMoved;
        root->moving_ = nullptr;
    }
    if (inside(root->dragImage_))
    {
        root->dragImage_->flags_ &= ~Component::BeingMoved;
        root->dragImage_ = nullptr;
        root->drag_.image = nullptr;
    }
    if (inside(root->dragSource_))
    {
        root->dragSource_ = nullptr;
        root->drag_.source = nullptr;
    }
    // Only the direct parent's hovered_ is checked; hovered slots of containers inside c leave
    // together with c.
    if (c->parent_ && inside(c->parent_->hovered_)) c->parent_->hovered_ = nullptr;
}

void ComponentContainer::DeleteComponent(Component* child)
{
    // A dead child is already queued and a non-child is not this container's, so a second delete
    // or a foreign one does nothing.
    if (!child || child->IsDead() || IndexOf(child) < 0) return;
    {
        // The scope defers any flush a Destroyed handler asks for, so the child is not destroyed
        // while its own Output call is still running.
        BusyScope busy(*this);
        child->Output(OutputEvent::Destroyed);
        // A handler may have taken it out or deleted it already.
        if (child->IsDead() || IndexOf(child) < 0) return;
        DropReferences(child);
        // Listeners are removed only after Destroyed went out, so they hear of the deletion and of
        // nothing later.
        child->RemoveAllListeners();
        child->ForgetListeners();
        pending_.push_back(child);
        // Marked Dead, the child is skipped by hit testing, tab search and notification until the
        // flush detaches it.
        child->flags_ |= Component::Dead;
    }
    // Destroyed when the next routing, tick or drawing of the tree ends, or
    // at an explicit flush; never under the caller's feet.
    GetRoot()->flushWanted_ = true;
}

void ComponentContainer::DeleteAllComponents()
{
    DeleteChildren(false);
}

void ComponentContainer::DeleteChildren(bool onlyHidden)
{
    {
        BusyScope busy(*this);
        // A snapshot, because Destroyed handlers may add or remove children while the loop runs.
        std::vector<Component*> snapshot;
        for (const std::unique_ptr<Component>& child : children_)
            if (!onlyHidden || child->HasFlag(Component::Hidden | Component::Dead))
                snapshot.push_back(child.get());
        for (Component* child : snapshot)
            DeleteComponent(child);
    }
    // Runs after the scope closes; when an outer scope is still open the flush waits for it.
    FlushDeletions();
}

void ComponentContainer::ToggleChildrenVisibility()
{
    // The scope keeps handlers run by SetVisible from destroying children mid-loop; the IndexOf
    // check skips any child a handler took out.
    BusyScope busy(*this);
    std::vector<Component*> snapshot;
    for (const std::unique_ptr<Component>& child : children_)
        snapshot.push_back(child.get());
    for (Component* child : snapshot)
    {
        if (IndexOf(child) < 0) continue;
        // The argument is the child's hidden-or-dead state, so e.g. a visible child gets
        // SetVisible(false).
        child->SetVisible(child->HasFlag(Component::Hidden | Component::Dead));
    }
}

void ComponentContainer::FlushDeletions()
{
    ComponentContainer* root = GetRoot();
    // While any scope is open on the root only flushWanted_ is set; the outermost BusyScope
    // destructor runs the flush.
    if (root->busy_ > 0)
    {
        root->flushWanted_ = true;
        return;
    }
    // FlushNow works on this container and its subtree, not on the whole tree from the root.
    FlushNow();
}

void ComponentContainer::FlushNow()
{
    // Children flush first, so a pending child's own subtree is flushed before the child is
    // destroyed.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->FlushNow();
    std::vector<Component*> pending;
    // Swapped out first, so deletions asked for by destructors land in a fresh pending_ instead of
    // the list being walked.
    pending.swap(pending_);
    for (Component* child : pending)
        Detach(child).reset();
    std::vector<std::unique_ptr<Component>> graves;
    graves.swap(graveyard_);
    graves.clear();
}

void ComponentContainer::DestroyLater(std::unique_ptr<Component> obj)
{
    if (!obj) return;
    ComponentContainer* root = GetRoot();
    // Always queued on the root, whose flush is the one that empties the graveyard.
    root->graveyard_.push_back(std::move(obj));
    root->FlushDeletions();
}

// The root is fixed at construction; the destructor decrements that same root even if the tree
// changed meanwhile.
ComponentContainer::BusyScope::BusyScope(ComponentContainer& any) : root_(any.GetRoot())
{
    ++root_->busy_;
}

ComponentContainer::BusyScope::~BusyScope()
{
    // Nested scopes only decrement; only the outermost end with a flush requested goes on.
    if (--root_->busy_ > 0 || !root_->flushWanted_) return;
    // Cleared before the flush, so a request made during it sets the flag anew.
    root_->flushWanted_ = false;
    // The root may have been adopted by another tree meanwhile.
    root_->GetRoot()->FlushDeletions();
}

// ---------------------------------------------------------------- searches

Component* ComponentContainer::ChildUnder(Point point, bool skipDragImages, bool deep) const
{
    // Searched from the back, so the topmost hit wins: with A at index 0 and B at index 1 both
    // under the point, B is returned.
    for (std::size_t i = children_.size(); i-- > 0;)
    {
        Component* c = children_[i].get();
        if (c->HasFlag(Component::Dead | Component::Hidden)) continue;
        if (skipDragImages && c->HasFlag(Component::DragImage)) continue;
        // point is in this container's client coordinates; subtracting the child's X and Y gives
        // the child's own coordinates for HitTest.
        const Point local = point - Point{c->X(), c->Y()};
        if (!c->HitTest(local)) continue;
        if (deep)
        {
            // Recursion needs the child's client coordinates; a hit on the frame, or with no
            // deeper hit, returns the child itself.
            const Point client = local - c->GetClientOffset();
            if (c->IsInClient(client))
                if (Component* inner = c->ChildUnder(client, skipDragImages, true)) return inner;
        }
        return c;
    }
    return nullptr;
}

namespace
{

bool IsEligibleTabStop(const Component* c)
{
    return c->HasFlag(Component::TabStop) &&
           !c->HasFlag(Component::Dead | Component::Hidden | Component::Disabled) &&
           !c->HasDisabledAncestor();
}

// passed turns true once current has been walked past in the chosen order, and the first tab stop
// met after that is returned.
const Component* SearchTabStop(const ComponentContainer& in, const Component* current, bool backwards,
                               bool& passed, int depth)
{
    const std::size_t n = in.ChildCount();
    for (std::size_t k = 0; k < n; ++k)
    {
        const Component* child = in.ChildAt(backwards ? n - 1 - k : k);
        // Hidden or dead children are never picked or searched, but walking past current among
        // them still counts.
        if (child->HasFlag(Component::Dead | Component::Hidden))
        {
            if (child == current) passed = true;
            continue;
        }
        if (!child->HasFlag(Component::TabStop | Component::Disabled) && !child->HasDisabledAncestor())
        {
            // The recursion is capped at kMaxDepth levels; a hit inside the child comes back at
            // once.
            if (depth < kMaxDepth)
                if (const Component* found = SearchTabStop(*child, current, backwards, passed, depth + 1))
                    return found;
            if (child == current) passed = true;
            continue;
        }
        // E.g. forward, with current at index 1 and a tab stop at index 2, index 2 is returned.
        if (child->HasFlag(Component::TabStop) && passed) return child;
        if (child == current) passed = true;
    }
    // Nothing after current: wrap to the first eligible tab stop at this level, in the same
    // direction.
    for (std::size_t k = 0; k < n; ++k)
    {
        const Component* child = in.ChildAt(backwards ? n - 1 - k : k);
        if (IsEligibleTabStop(child)) return child;
    }
    return nullptr;
}

} // namespace

Component* ComponentContainer::NextTabStop(const Component* current, bool backwards) const
{
    bool passed = false;
    const Component* found = SearchTabStop(*this, current, backwards, passed, 0);
    // With no tab stop found, current comes back, so the focus stays put.
    return const_cast<Component*>(found ? found : current);
}

// ---------------------------------------------------------------- root references

void ComponentContainer::SetModal(Component* component)
{
    ComponentContainer* root = GetRoot();
    // Null clears the modal; a dead component or one outside this tree is ignored and the old
    // modal stays.
    if (component && (component->IsDead() || !root->Contains(component))) return;
    root->modal_ = component;
}

bool ComponentContainer::IsBlockedByModal(const Component* c) const
{
    // Relations use RelativeParent, so a component owned by the modal counts as its descendant
    // even when it sits directly under the root.
    const Component* modal = GetRoot()->modal_;
    if (!modal || !c) return false;
    // c is the modal component, one of its descendants or one of its ancestors.
    return !IsAboveOrSame(modal, c) && !IsAboveOrSame(c, modal);
}

void ComponentContainer::SetCapture(Component* component)
{
    ComponentContainer* root = GetRoot();
    if (component && (!component->IsLive() || !root->Contains(component))) return;
    Component* old = root->capture_;
    // Stored before any CaptureLost handler runs, so that handler already sees the new holder.
    root->capture_ = component;
    BusyScope busy(*root);
    // Setting the same capture again sends no CaptureLost but does send CaptureGained again.
    if (old && old != component)
        old->Output(OutputEvent::CaptureLost, reinterpret_cast<std::intptr_t>(component));
    // If a CaptureLost handler moved the capture on, CaptureGained is skipped.
    if (component && root->capture_ == component) component->Output(OutputEvent::CaptureGained);
}

void ComponentContainer::ReleaseCapture()
{
    ComponentContainer* root = GetRoot();
    Component* old = root->capture_;
    // Cleared before notifying, so the handler sees no capture and a SetCapture inside it stands.
    root->capture_ = nullptr;
    if (old)
    {
        BusyScope busy(*root);
        old->Output(OutputEvent::CaptureLost);
    }
}

void ComponentContainer::SetFocus(Component* component)
{
    ComponentContainer* root = GetRoot();
    // Only the root holds the focus; any other container forwards there.
    if (root != this) return root->SetFocus(component);
    if (component == focus_) return;
    if (component && (!component->IsLive() || !Contains(component))) return;
    BusyScope busy(*this);
    Component* old = focus_;
    focus_ = component;
    if (old)
    {
        old->flags_ &= ~Component::Focused;
        ComponentEvent lost;
        lost.type = ComponentEvent::FocusLost;
        old->HandleEvent(lost);
        // The output carries the new focus's address as data; FocusGained below carries the old
        // one.
        NotifyWithRoot(old, old->GetID(), OutputEvent::FocusLost, reinterpret_cast<std::intptr_t>(component));
    }
    // A handler may have moved the focus on meanwhile; its change stands.
    if (!component || focus_ != component) return;
    component->flags_ |= Component::Focused;
    ComponentEvent gained;
    gained.type = ComponentEvent::FocusGained;
    component->HandleEvent(gained);
    NotifyWithRoot(component, component->GetID(), OutputEvent::FocusGained,
                   reinterpret_cast<std::intptr_t>(old));
}

// ---------------------------------------------------------------- output

bool ComponentContainer::Notify(Component* c, std::int32_t id, std::int32_t code, std::intptr_t data,
                                std::int32_t p1, std::int32_t p2, std::int32_t p3)
{
    if (!c || c->IsDead()) return false;
    BusyScope busy(*c);
    OutputEvent event{code, id, data, p1, p2, p3, c};
    // Handlers run before listeners; only the listeners' answer is returned.
    c->CallHandlers(event);
    return c->Fire(event);
}

bool ComponentContainer::NotifyWithRoot(Component* c, std::int32_t id, std::int32_t code, std::intptr_t data,
                                        std::int32_t p1, std::int32_t p2, std::int32_t p3)
{
    if (!c || c->IsDead()) return false;
    BusyScope busy(*c);
    ComponentContainer* root = c->GetRoot();
    bool handled = false;
    // A root is not told twice: its own listeners are reached only through Notify.
    if (root != c)
    {
        const OutputEvent event{code, id, data, p1, p2, p3, c};
        handled = root->Fire(event);
    }
    // Notify is evaluated first, so c is notified even when the root's listeners handled the
    // event.
    return Notify(c, id, code, data, p1, p2, p3) || handled;
}

// ---------------------------------------------------------------- routing

bool ComponentContainer::HandleEvent(ComponentEvent& event)
{
    // Components deleted by handlers during routing are destroyed only after routing returns.
    BusyScope busy(*this);
    return RouteEvent(event);
}

bool ComponentContainer::RootRouting(ComponentEvent& e, bool& consumed)
{
    // Starts true: the drag and frame-move phases swallow every event they see.
    consumed = true;
    if (dragImage_)
    {
        // During a drag only mouse moves matter; the first move without a held button is the drop.
        if (e.type != ComponentEvent::MouseMove) return true;
        if (IsButtonHeld(e))
            dragImage_->SetPosition(e.point.x + drag_.point.x, e.point.y + drag_.point.y);
        else
            EndDrag(e.point);
        return true;
    }
    if (moving_)
    {
        if (e.type == ComponentEvent::MouseMove)
        {
            if (!IsButtonHeld(e))
            {
                moving_->flags_ &= ~Component::BeingMoved;
                moving_ = nullptr;
            }
            else
            {
                // E.g. pointer (200, 120) and grab_ (10, 5) place the component at (190, 115).
                const Point p = e.point - moving_->grab_;
                moving_->SetPosition(p.x, p.y);
            }
        }
        return true;
    }
    // Capture takes every pointer event at the root unless the root itself holds it.
    if (capture_ && static_cast<ComponentContainer*>(capture_) != this && e.IsPointer())
    {
        Component* cap = capture_;
        const Point local = cap->ScreenToLocal(e.point);
        const bool over = cap->HitTest(local);
        // MouseOver is kept in step by hit testing the captured component, which gets enter and
        // leave events although routing bypasses the tree.
        if (over != cap->HasFlag(Component::MouseOver))
        {
            ComponentEvent crossing;
            crossing.type = over ? ComponentEvent::MouseEnter : ComponentEvent::MouseLeave;
            crossing.point = local;
            crossing.flags = e.flags;
            if (over)
                cap->flags_ |= Component::MouseOver;
            else
                cap->flags_ &= ~Component::MouseOver;
            cap->HandleEvent(crossing);
        }
        ComponentEvent copy = e;
        copy.point = local;
        // The captured component gets the event in its own coordinates, and its answer is the
        // routing result.
        consumed = cap->HandleEvent(copy);
        return true;
    }
    consumed = false;
    return false;
}

bool ComponentContainer::RouteEvent(ComponentEvent& e)
{
    // A locked container reports every event consumed, so nothing below it sees input.
    if (inputLocked_) return true;
    if (!parent_)
    {
        bool consumed = false;
        if (RootRouting(e, consumed)) return consumed;
    }
    switch (e.type)
    {
    case ComponentEvent::MouseLeave:
    case ComponentEvent::FrameMouseMove:
        // Leaving the client area through the frame leaves the hovered child too.
        if (Component* h = hovered_)
        {
            hovered_ = nullptr;
            h->flags_ &= ~Component::MouseOver;
            ComponentEvent leave;
            leave.type = ComponentEvent::MouseLeave;
            leave.point = e.point - Point{h->X(), h->Y()};
            h->HandleEvent(leave);
        }
        return false;
    default:
        // Non-pointer events are not passed to children here; false lets the caller handle them.
        if (!e.IsPointer()) return false;
        break;
    }
    // Shallow hit test: each child routes further down through its own HandleEvent.
    Component* child = ChildUnder(e.point, false, false);
    // A child outside the modal's family gets nothing, and hovered_ stays as it was.
    if (child && IsBlockedByModal(child)) return false;
    if (child != hovered_)
    {
        Component* old = hovered_;
        hovered_ = child;
        if (old && old->HasFlag(Component::MouseOver))
        {
            old->flags_ &= ~Component::MouseOver;
            ComponentEvent leave;
            leave.type = ComponentEvent::MouseLeave;
            leave.point = e.point - Point{old->X(), old->Y()};
            leave.flags = e.flags;
            old->HandleEvent(leave);
        }
    }
    // A MouseLeave handler may have deleted or removed the new child, so it is checked again.
    if (!child || child->IsDead() || IndexOf(child) < 0) return false;
    ComponentEvent routed = e;
    const Point local = e.point - Point{child->X(), child->Y()};
    const Point client = local - child->GetClientOffset();
    // A client-area point goes on in client coordinates; a frame point goes on as a frame event in
    // the child's own coordinates, and a wheel over the frame is not routed.
    if (child->IsInClient(client))
    {
        routed.point = client;
    }
    else
    {
        if (e.type == ComponentEvent::MouseWheel) return false;
        routed.type = FrameType(e.type);
        routed.point = local;
    }
    return child->HandleEvent(routed);
}

// ---------------------------------------------------------------- drag and drop

void ComponentContainer::StartDrag(Component* source, Point rootPoint)
{
    ComponentContainer* root = GetRoot();
    if (root != this) return root->StartDrag(source, rootPoint);
    // One drag at a time; a start during a drag is ignored.
    if (dragImage_) return;
    DragRecord& r = drag_;
    r.source = source;
    r.image = nullptr;
    r.data = 0;
    r.point = {};
    r.dropPoint = rootPoint;
    r.offered.reset();
    ComponentEvent query;
    query.type = ComponentEvent::DragQuery;
    query.value = reinterpret_cast<std::intptr_t>(&r);
    query.point = rootPoint;
    // The source's event handler is asked first; only when it offered no image are its output
    // listeners asked.
    source->HandleEvent(query);
    if (!r.offered && source->IsLive())
        source->Output(OutputEvent::DragQuery, reinterpret_cast<std::intptr_t>(&r));
    // No image, or a source that died while being asked, cancels the drag and discards any offered
    // image.
    if (!r.offered || !source->IsLive())
    {
        r.offered.reset();
        r.source = nullptr;
        return;
    }
    Component* image = r.offered.get();
    // Set before Add, so ChildUnder with skipDragImages passes over the image from the start.
    image->flags_ |= Component::BeingMoved | Component::DragImage;
    // A refused image is destroyed by Add and the drag does not start.
    if (!Add(std::move(r.offered)))
    {
        r.source = nullptr;
        return;
    }
    dragImage_ = image;
    dragSource_ = source;
    r.image = image;
    r.data = image->GetDragData();
    image->SetPosition(rootPoint.x + r.point.x, rootPoint.y + r.point.y);
    source->OutputToAll(OutputEvent::DragStarted, reinterpret_cast<std::intptr_t>(&r));
}

void ComponentContainer::EndDrag(Point point)
{
    DragRecord& r = drag_;
    r.dropPoint = point;
    // The nearest drop target under the point: a target's own children
    // (labels, scroll bars) do not refuse the drop for it.
    Component* target = ChildUnder(point, true, true);
    while (target && !target->HasFlag(Component::DropTarget))
        target = target->GetLogicalParent();
    // Dropped goes to the target, otherwise DropRefused goes to the source if it is still
    // referenced.
    if (target)
        target->Output(OutputEvent::Dropped, reinterpret_cast<std::intptr_t>(&r));
    else if (dragSource_)
        dragSource_->Output(OutputEvent::DropRefused, reinterpret_cast<std::intptr_t>(&r));
    Component* image = dragImage_;
    dragImage_ = nullptr;
    dragSource_ = nullptr;
    // Cleared before the image is deleted, so DropReferences finds nothing left to clear.
    r.image = r.source = nullptr;
    // Deleted through its parent, so destruction waits while the root is busy, as it is during
    // routing.
    if (image && image->GetParent()) image->GetParent()->DeleteComponent(image);
}

} // namespace GUI
