#pragma once
// The part of every component that owns children and routes input to them.
// The top container of a tree (the displayer, or any container without a
// parent) is its root: it holds the keyboard focus, the mouse capture, the
// modal component, the component moved by its frame and the drag-and-drop
// state for the whole tree.
//
// Ownership: a container owns its children. AddComponent adopts a component
// that has no parent; RemoveComponent hands one back to the caller. Deleting
// is deferred: DeleteComponent marks a child dead and the next flush destroys
// it. While the root routes input, ticks or draws (and while output events are
// delivered) every flush waits until the outermost of these ends, so no
// component is destroyed while code of it may still be running.
//
// Whenever a component leaves a tree, by removal or deletion, every root
// reference to it or to any of its descendants is dropped first.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "gui/ComponentEvent.h"
#include "gui/OutputEvent.h"
#include "services/EventProducer.h"

namespace GUI
{

class Component;

// The drag-and-drop state, handed by address with the drag query (event 768
// and output 0x2033) and with outputs 0x2030 to 0x2032.
struct DragRecord
{
    DragRecord();
    ~DragRecord();
    DragRecord(const DragRecord&) = delete;
    DragRecord& operator=(const DragRecord&) = delete;

    Component* source = nullptr;
    Component* image = nullptr; // the component that follows the mouse
    std::int32_t data = 0;      // the image's drag data
    Point point;                // where the image sits from the mouse; a query handler may set it
    Point dropPoint;            // the mouse in root coordinates when asked and when dropped
    // A drag image offered by a query handler; the root adopts it.
    std::unique_ptr<Component> offered;
};

class ComponentContainer : public Zubo::EventProducer<OutputEvent>, public Zubo::EventListener<OutputEvent>
{
public:
    ComponentContainer();
    // A copy starts empty: no parent, children, pending deletions, listeners
    // or root references. Only the client rectangle and the input lock are taken.
    ComponentContainer(const ComponentContainer& other);
    ComponentContainer& operator=(const ComponentContainer&) = delete;
    ~ComponentContainer() override;

    // Output events of components this container listens to; none by default.
    bool OnEvent(const OutputEvent&) override { return false; }

    // ------------------------------------------------------------ the tree

    // Adopts child on top of the z-order. Refuses (logs, returns false, keeps
    // nothing) a null child, one that already has a parent, this container
    // itself and any of its ancestors.
    virtual bool AddComponent(Component* child);
    // As AddComponent for a child held by unique_ptr; the child is destroyed
    // when refused. Returns the adopted child or null.
    template <class T> T* Add(std::unique_ptr<T> child)
    {
        T* raw = child.get();
        bool ownedElsewhere = false;
        const bool adopted = raw && AdoptOwned(raw, ownedElsewhere);
        // A child that has a parent belongs to it: never destroyed from here.
        if (adopted || ownedElsewhere) child.release();
        return adopted ? raw : nullptr;
    }
    // Detaches child (drops the root's references to it and its subtree) and
    // hands it back; null when it is not a child.
    virtual std::unique_ptr<Component> RemoveComponent(Component* child);
    // Every child announces its destruction and is destroyed at once, or at
    // the next flush while the root is busy.
    virtual void DeleteAllComponents();
    // Marks child dead; it is destroyed at the next flush.
    virtual void DeleteComponent(Component* child);
    // Deletes every child (onlyHidden: the hidden or dead ones) and flushes.
    virtual void DeleteChildren(bool onlyHidden);
    // Shows every hidden or dead child and hides the others.
    virtual void ToggleChildrenVisibility();
    // Destroys the pending deletions of this container and its subtree.
    void FlushDeletions();
    // Destroys obj at the next flush of this tree's root (at once when idle).
    void DestroyLater(std::unique_ptr<Component> obj);

    void EnableInput(bool enabled) { inputLocked_ = !enabled; }
    bool IsInputLocked() const { return inputLocked_; }

    ComponentContainer* GetParent() const { return parent_; }
    ComponentContainer* GetRoot();
    const ComponentContainer* GetRoot() const;
    // True when this container is c or one of c's ancestors (by parent links).
    bool Contains(const ComponentContainer* c) const;

    std::size_t ChildCount() const { return children_.size(); }
    Component* ChildAt(std::size_t index) const;
    // The position of child in the z-order, or -1.
    int IndexOf(const Component* child) const;
    Component* HoveredChild() const { return hovered_; }

    // The topmost live, visible child whose rectangle holds point (in this
    // container's client coordinates); deep: the deepest such descendant.
    Component* ChildUnder(Point point, bool skipDragImages, bool deep) const;

    // The next tab stop after current among this container's children and
    // their sub-containers, backwards on request; current when there is none.
    Component* NextTabStop(const Component* current, bool backwards) const;

    // ------------------------------------------------------ root references

    virtual void SetModal(Component* component);
    Component* GetModal() const { return modal_; }
    // True when the root has a modal component and c is neither it, nor one of
    // its ancestors, nor one of its descendants (owners count as parents).
    virtual bool IsBlockedByModal(const Component* c) const;
    virtual void SetCapture(Component* component);
    virtual void ReleaseCapture();
    Component* GetCapture() const { return capture_; }
    virtual void SetFocus(Component* component);
    virtual Component* GetFocus() const { return focus_; }
    Component* GetMoving() const { return moving_; }
    Component* GetDragImage() const { return dragImage_; }
    Component* GetDragSource() const { return dragSource_; }
    // The component the root drag record holds while a drag runs.
    const DragRecord& GetDragRecord() const { return drag_; }

    // ------------------------------------------------------ events and output

    // Builds an output event and calls c's handlers for the code, then its
    // listeners; returns what the listeners answered. Null and dead are ignored.
    static bool Notify(Component* c, std::int32_t id, std::int32_t code, std::intptr_t data = 0,
                       std::int32_t p1 = 0, std::int32_t p2 = 0, std::int32_t p3 = 0);
    // The same, after the listeners of c's root have had the event; true when
    // any listener, the root's or c's, handled it.
    static bool NotifyWithRoot(Component* c, std::int32_t id, std::int32_t code, std::intptr_t data = 0,
                               std::int32_t p1 = 0, std::int32_t p2 = 0, std::int32_t p3 = 0);

    // Routes the event to the children; true when it was consumed.
    virtual bool HandleEvent(ComponentEvent& event);

    // ------------------------------------------------------ coordinates

    // {0, 0, client width, client height}.
    Rect GetClientRect() const { return {0, 0, client_.width, client_.height}; }
    Point GetClientOffset() const { return {client_.x, client_.y}; }
    // The client rectangle in this component's own coordinates.
    const Rect& ClientArea() const { return client_; }
    bool IsInClient(Point clientPoint) const
    {
        return clientPoint.x >= 0 && clientPoint.y >= 0 && clientPoint.x < client_.width &&
               clientPoint.y < client_.height;
    }

    // ------------------------------------------------------ busy scopes

    // Routing, ticking, drawing and output delivery run inside a scope on the
    // root: flushes asked for meanwhile wait until the outermost scope ends.
    class BusyScope
    {
    public:
        explicit BusyScope(ComponentContainer& any);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ComponentContainer* root_;
    };
    bool IsBusy() const { return GetRoot()->busy_ > 0; }

protected:
    // The container part of the routing: capture, drag and frame moves at the
    // root, hover tracking and hit testing below it.
    bool RouteEvent(ComponentEvent& event);
    // Drops every reference the root and c's parent hold to c or its subtree.
    void DropReferences(Component* c);
    // Takes child out of the children list; the caller gets the ownership.
    std::unique_ptr<Component> Detach(Component* child);
    // The flush itself, without the busy check.
    void FlushNow();
    // The whole tree's flush, for the root.
    void FlushTree();
    void SetClientArea(const Rect& r) { client_ = r; }
    // Refuses (and logs) children that cannot be adopted.
    bool CheckAdoptable(const Component* child) const;
    // Links child in on top and sends it the added event.
    void Attach(Component* child, Component* logicalParent);
    // Destroys every child at once, top first; for destructors.
    void DestroyChildren();
    // Starts drag and drop from source (the left button held past the threshold).
    void StartDrag(Component* source, Point rootPoint);

    std::vector<std::unique_ptr<Component>> children_;
    std::vector<Component*> pending_;

private:
    friend class Component;
    bool AdoptOwned(Component* child, bool& ownedElsewhere);
    bool RootRouting(ComponentEvent& event, bool& consumed);
    void EndDrag(Point point);

    Component* hovered_ = nullptr;
    ComponentContainer* parent_ = nullptr;
    Component* capture_ = nullptr;
    Component* modal_ = nullptr;
    Component* focus_ = nullptr;
    Rect client_;
    bool inputLocked_ = false;
    Component* moving_ = nullptr;
    Component* dragImage_ = nullptr;
    Component* dragSource_ = nullptr;
    DragRecord drag_;
    int busy_ = 0;
    bool flushWanted_ = false;
    std::vector<std::unique_ptr<Component>> graveyard_;
};

} // namespace GUI
