// The component tree: adoption and its refusals, deferred deletion and the
// references a leaving subtree must not leave behind, focus, capture and modal
// transfer, event order and output delivery.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Component.h"
#include "gui/GuiTestSupport.h"
#include "support/LogCapture.h"

namespace
{

using GUI::Component;
using GUI::ComponentContainer;
using GUI::ComponentEvent;
using GUI::OutputEvent;
using GUI::Point;

// A plain container as root and components placed by hand.
struct Tree
{
    // Root container. Each component added through Add is owned by its parent.
    ComponentContainer root;

    // The mask ~0 replaces every flag bit with flags, so unset bits are cleared. The returned
    // pointer is owned by parent.
    Component* Add(ComponentContainer& parent, int x, int y, int w, int h, std::int32_t flags = 0)
    {
        auto c = std::make_unique<Component>();
        c->SetPosition(x, y);
        c->SetSize(w, h);
        c->SetFlags(flags, ~0);
        return parent.Add(std::move(c));
    }
};

// Any buttons held during the event go in flags.
ComponentEvent Mouse(std::int32_t type, int x, int y, std::int32_t buttons = 0)
{
    ComponentEvent e;
    e.type = type;
    e.point = {x, y};
    e.flags = buttons;
    return e;
}

// ---------------------------------------------------------------- adoption

TEST(ComponentTree, RefusedAdoptionsLeaveTheTreeAsItWasAndSayWhy)
{
    // Each case pairs an adoption that must fail with the message it must log.
    struct Case
    {
        const char* name;
        int which; // 0: a child of another parent, 1: itself, 2: its own ancestor
        const char* message;
    };
    const Case cases[] = {{"second parent", 0, "Component already has parent!"},
                          {"itself", 1, "Tried to add component to itself!"},
                          {"an ancestor", 2, "Tried to add component to itself!"}};
    // Every case builds a fresh tree and checks afterwards that parents and child counts are
    // exactly as before the refused add.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tree t;
        Component* a = t.Add(t.root, 0, 0, 10, 10);
        Component* b = t.Add(*a, 0, 0, 5, 5);
        Component* other = t.Add(t.root, 20, 0, 10, 10);
        TestSupport::LogCapture log;
        Component* target = c.which == 0 ? other : c.which == 1 ? b : b;
        Component* added = c.which == 0 ? b : c.which == 1 ? b : a;
        // The three adds are b into other while b already has parent a, b into itself, and a into
        // its own descendant b.
        EXPECT_FALSE(target->AddComponent(added));
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_EQ(b->GetParent(), a);
        EXPECT_EQ(a->GetParent(), &t.root);
        EXPECT_EQ(other->ChildCount(), 0u);
        EXPECT_EQ(b->ChildCount(), 0u);
    }
}

TEST(ComponentTree, AdoptionSetsParentsOwnerAndTellsTheChild)
{
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 10, 10);
    GuiTest::OutputLog log;
    auto child = std::make_unique<Component>();
    // The log listens only to Added and Removed.
    log.Attach(*child, {OutputEvent::Added, OutputEvent::Removed});
    Component* b = a->Add(std::move(child));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetLogicalParent(), a);
    EXPECT_EQ(b->GetOwner(), a);
    EXPECT_EQ(a->GetLogicalParent(), nullptr); // a child of a plain root has no logical parent
    // RemoveComponent hands ownership back. The parent link is cleared, but the owner is kept.
    std::unique_ptr<Component> back = a->RemoveComponent(b);
    ASSERT_EQ(back.get(), b);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetOwner(), a) << "the owner stays when a component moves";
    t.root.Add(std::move(back));
    EXPECT_EQ(b->GetOwner(), a);
    // The log holds two Added events, one for the adoption by a and one for the root, and no
    // Removed.
    EXPECT_EQ(log.Codes(), (std::vector<std::int32_t>{OutputEvent::Added, OutputEvent::Added}))
        << "a component's removal from another component sends nothing";
}

// ---------------------------------------------------------------- deletion

TEST(ComponentTree, DeletedChildStaysMarkedUntilTheFlushAndIsSkippedMeanwhile)
{
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 50, 50);
    GuiTest::OutputLog log;
    log.Attach(*a, {OutputEvent::Destroyed});
    {
        // While the root is busy, DeleteComponent only marks a as dead. It still counts as a
        // child, ChildUnder skips it, and FlushDeletions does nothing. Closing the scope removes
        // it and sends one Destroyed.
        ComponentContainer::BusyScope busy(t.root);
        t.root.DeleteComponent(a);
        EXPECT_EQ(t.root.ChildCount(), 1u);
        EXPECT_TRUE(a->IsDead());
        EXPECT_EQ(t.root.ChildUnder({5, 5}, false, false), nullptr);
        t.root.FlushDeletions(); // waits for the scope
        EXPECT_EQ(t.root.ChildCount(), 1u);
    }
    EXPECT_EQ(t.root.ChildCount(), 0u);
    EXPECT_EQ(log.Codes(), std::vector<std::int32_t>{OutputEvent::Destroyed});
}

// Every root reference into a subtree goes when the subtree leaves, however
// it leaves. ASan checks that nothing reaches the freed components afterwards.
TEST(ComponentTree, LeavingSubtreeTakesEveryRootReferenceWithIt)
{
    // These are the five references a root or panel can hold into the subtree under inner.
    enum Ref
    {
        Focus,
        Capture,
        Modal,
        Hovered,
        Moving
    };
    enum Way
    {
        Delete,
        Remove,
        DeleteAll,
        DeleteChildren
    };
    // Runs all 4 x 5 = 20 combinations, each on a fresh tree. In every case deep, or inner itself,
    // carries the reference.
    for (const Way way : {Delete, Remove, DeleteAll, DeleteChildren})
        for (const Ref ref : {Focus, Capture, Modal, Hovered, Moving})
        {
            SCOPED_TRACE(testing::Message() << "way " << way << " reference " << ref);
            Tree t;
            Component* panel = t.Add(t.root, 0, 0, 100, 100);
            Component* inner = t.Add(*panel, 10, 10, 40, 40, Component::Movable);
            inner->SetEdge(Component::EdgeThin, ~0); // a one-pixel frame to take hold of
            Component* deep = t.Add(*inner, 5, 5, 10, 10);
            switch (ref)
            {
            case Focus:
                t.root.SetFocus(deep);
                break;
            case Capture:
                t.root.SetCapture(deep);
                break;
            case Modal:
                t.root.SetModal(deep);
                break;
            case Hovered:
            {
                // (20,20) lies inside inner, which spans 10..50 within panel at the origin, so
                // panel records inner as hovered.
                ComponentEvent move = Mouse(ComponentEvent::MouseMove, 20, 20);
                t.root.HandleEvent(move);
                ASSERT_EQ(panel->HoveredChild(), inner);
                break;
            }
            case Moving:
            {
                // A press on the frame of a movable component starts moving it.
                ComponentEvent press = Mouse(ComponentEvent::MouseMove, 10, 10, ComponentEvent::LeftButton);
                t.root.HandleEvent(press);
                ASSERT_EQ(t.root.GetMoving(), inner);
                break;
            }
            }
            // For the Remove case, this keeps the subtree alive through the checks until reset
            // frees it.
            std::unique_ptr<Component> removed;
            switch (way)
            {
            // Nothing is busy here, so FlushDeletions actually removes the marked child.
            case Delete:
                panel->DeleteComponent(inner);
                panel->FlushDeletions();
                break;
            case Remove:
                removed = panel->RemoveComponent(inner);
                break;
            case DeleteAll:
                panel->DeleteAllComponents();
                break;
            case DeleteChildren:
                panel->DeleteChildren(false);
                break;
            }
            // However the subtree leaves, focus, capture, modal, moving and panel's hovered child
            // must all be null.
            EXPECT_EQ(t.root.GetFocus(), nullptr);
            EXPECT_EQ(t.root.GetCapture(), nullptr);
            EXPECT_EQ(t.root.GetModal(), nullptr);
            EXPECT_EQ(t.root.GetMoving(), nullptr);
            EXPECT_EQ(panel->HoveredChild(), nullptr);
            // Frees the removed subtree before routing input, so the Remove case is also checked
            // against freed memory.
            removed.reset();
            // The tree still routes input without touching what left.
            ComponentEvent move = Mouse(ComponentEvent::MouseMove, 30, 30, ComponentEvent::LeftButton);
            t.root.HandleEvent(move);
        }
}

TEST(ComponentTree, DeletionFromAHandlerWaitsUntilTheEventIsDone)
{
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 50, 50);
    // The handler deletes its own component in the middle of the root's event handling.
    struct Deleter
    {
        ComponentContainer* root;
        Component* self;
        bool aliveAfter = false;
        void OnDown(OutputEvent&)
        {
            root->DeleteAllComponents();
            // Inside the handler, a is only marked dead and is still counted as the root's one
            // child.
            aliveAfter = self->IsDead() && root->ChildCount() == 1;
        }
    } deleter{&t.root, a};
    a->AddHandler(OutputEvent::LeftDown, Zubo::MakeDelegate<void(OutputEvent&)>(&deleter, &Deleter::OnDown));
    ComponentEvent press = Mouse(ComponentEvent::LeftDown, 5, 5, ComponentEvent::LeftButton);
    t.root.HandleEvent(press);
    EXPECT_TRUE(deleter.aliveAfter) << "destroyed while its own handler ran";
    // Once HandleEvent returns, the deferred deletion has run.
    EXPECT_EQ(t.root.ChildCount(), 0u);
}

TEST(ComponentTree, DestroyWatchersHearEveryWayOfGoing)
{
    struct Watcher
    {
        std::vector<Component*> gone;
        void OnGone(Component* c) { gone.push_back(c); }
    } watcher;
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 50, 50);
    Component* b = t.Add(*a, 0, 0, 5, 5);
    // b's watcher hears b go when DeleteAllComponents takes its parent a along with it.
    b->AddDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(&watcher, &Watcher::OnGone));
    // b goes with its parent, without a destruction notification of its own.
    t.root.DeleteAllComponents();
    EXPECT_EQ(watcher.gone, std::vector<Component*>{b});
}

// ---------------------------------------------------------------- output

TEST(ComponentOutput, HandlerListsAreWalkedOverASnapshot)
{
    Component c;
    // First removes Second and adds Third while handlers for code 1 are being called.
    struct Handlers
    {
        Component* c;
        std::vector<std::string> calls;
        void First(OutputEvent&)
        {
            calls.push_back("first");
            c->RemoveHandler(1, Zubo::MakeDelegate<void(OutputEvent&)>(this, &Handlers::Second));
            c->AddHandler(1, Zubo::MakeDelegate<void(OutputEvent&)>(this, &Handlers::Third));
        }
        void Second(OutputEvent&) { calls.push_back("second"); }
        void Third(OutputEvent&) { calls.push_back("third"); }
    } h{&c, {}};
    c.AddHandler(1, Zubo::MakeDelegate<void(OutputEvent&)>(&h, &Handlers::First));
    c.AddHandler(1, Zubo::MakeDelegate<void(OutputEvent&)>(&h, &Handlers::Second));
    // Registering the same delegate again adds no second entry, so First runs once per Output.
    c.AddHandler(1, Zubo::MakeDelegate<void(OutputEvent&)>(&h, &Handlers::First)); // not twice
    // On the first Output, Second was removed during the walk and is not called, and Third, added
    // during the walk, waits for the next Output.
    c.Output(1);
    EXPECT_EQ(h.calls, (std::vector<std::string>{"first"}));
    h.calls.clear();
    // On the second Output, First runs again. Removing the absent Second and re-adding Third
    // change nothing, so Third runs once.
    c.Output(1);
    EXPECT_EQ(h.calls, (std::vector<std::string>{"first", "third"}));
}

TEST(ComponentOutput, QueuedEventsKeepTheirOwnCaption)
{
    Component c;
    {
        ComponentEvent e;
        e.type = ComponentEvent::SetCaption;
        std::string text = "queued caption";
        // The local string is overwritten after queueing, yet the caption shows the original text.
        // The queued event therefore keeps its own copy.
        e.text = text;
        c.QueueEvent(e);
        text.assign(40, 'x');
    }
    // The caption stays empty until ProcessQueue applies the queued event.
    EXPECT_EQ(c.Caption(), "");
    c.ProcessQueue();
    EXPECT_EQ(c.Caption(), "queued caption");
}

// ---------------------------------------------------------------- focus, capture, modal

TEST(ComponentFocus, FocusChangeTellsBothSidesInOrder)
{
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 10, 10);
    Component* b = t.Add(t.root, 20, 0, 10, 10);
    GuiTest::OutputLog la, lb;
    la.Attach(*a, {OutputEvent::FocusLost, OutputEvent::FocusGained});
    lb.Attach(*b, {OutputEvent::FocusLost, OutputEvent::FocusGained});
    // Focusing a first lets the test clear a's log and watch only the switch to b.
    t.root.SetFocus(a);
    la.events.clear();
    t.root.SetFocus(b);
    // The switch gives a two FocusLost events: the first carries 0 and the second carries b. b
    // gets one FocusGained carrying a, and the Focused flag moves from a to b.
    ASSERT_EQ(la.events.size(), 2u);
    EXPECT_EQ(la.events[0], std::make_pair(std::int32_t{OutputEvent::FocusLost}, std::intptr_t{0}));
    EXPECT_EQ(la.events[1],
              std::make_pair(std::int32_t{OutputEvent::FocusLost}, reinterpret_cast<std::intptr_t>(b)));
    ASSERT_EQ(lb.events.size(), 1u);
    EXPECT_EQ(lb.events[0],
              std::make_pair(std::int32_t{OutputEvent::FocusGained}, reinterpret_cast<std::intptr_t>(a)));
    EXPECT_FALSE(a->HasFlag(Component::Focused));
    EXPECT_TRUE(b->HasFlag(Component::Focused));
}

TEST(ComponentFocus, PressesMoveTheFocusUnlessTheComponentSaysNo)
{
    struct Case
    {
        std::int32_t flags;
        bool parentDisabled;
        bool focused;
        bool pressSeen;
    };
    // A plain child takes focus and sees the press. A NoClickFocus child sees the press without
    // taking focus. A child of a disabled parent gets neither.
    const Case cases[] = {
        {0, false, true, true}, {Component::NoClickFocus, false, false, true}, {0, true, false, false}};
    for (const Case& c : cases)
    {
        Tree t;
        Component* parent = t.Add(t.root, 0, 0, 100, 100);
        Component* child = t.Add(*parent, 10, 10, 20, 20, c.flags);
        if (c.parentDisabled) parent->SetEnabled(false);
        GuiTest::OutputLog log;
        log.Attach(*child, {OutputEvent::LeftDown});
        ComponentEvent press = Mouse(ComponentEvent::LeftDown, 15, 15, ComponentEvent::LeftButton);
        t.root.HandleEvent(press);
        EXPECT_EQ(t.root.GetFocus() == child, c.focused) << c.flags;
        EXPECT_EQ(!log.events.empty(), c.pressSeen) << c.flags;
    }
}

TEST(ComponentFocus, CaptureTakesEveryMouseEventAndSaysWhenItMoves)
{
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 10, 10);
    Component* b = t.Add(t.root, 50, 50, 10, 10);
    GuiTest::OutputLog la;
    la.Attach(*a, {OutputEvent::CaptureGained, OutputEvent::CaptureLost, OutputEvent::LeftUp,
                   OutputEvent::MouseEntered, OutputEvent::MouseLeft});
    t.root.SetCapture(a);
    ComponentEvent up = Mouse(ComponentEvent::LeftUp, 55, 55);
    t.root.HandleEvent(up); // over b, yet a gets it
    t.root.SetCapture(b);
    // Although the release at (55,55) is over b, a sees only CaptureGained, LeftUp and
    // CaptureLost, with no MouseEntered or MouseLeft. The last event carries b, the new capture
    // holder.
    EXPECT_EQ(la.Codes(), (std::vector<std::int32_t>{OutputEvent::CaptureGained, OutputEvent::LeftUp,
                                                     OutputEvent::CaptureLost}));
    // Checks that CaptureLost carries the component that took the capture.
    EXPECT_EQ(la.events.back().second, reinterpret_cast<std::intptr_t>(b));
}

TEST(ComponentFocus, ModalComponentBlocksAllButItsRelatives)
{
    Tree t;
    Component* dialog = t.Add(t.root, 0, 0, 100, 100);
    Component* inside = t.Add(*dialog, 0, 0, 10, 10);
    Component* other = t.Add(t.root, 200, 0, 10, 10);
    auto list = std::make_unique<Component>();
    // The owner is set before adding, so the list counts as a relative of inside even though its
    // parent is the root.
    list->SetOwner(inside); // a drop-down list that lives under the root
    Component* dropped = t.root.Add(std::move(list));
    t.root.SetModal(inside);
    // With inside modal, only other, which is neither an ancestor of inside nor owned by it, is
    // blocked.
    EXPECT_FALSE(t.root.IsBlockedByModal(inside));
    EXPECT_FALSE(t.root.IsBlockedByModal(dialog)) << "an ancestor of the modal component";
    EXPECT_FALSE(t.root.IsBlockedByModal(dropped)) << "owned by the modal component";
    EXPECT_TRUE(t.root.IsBlockedByModal(other));
}

// ---------------------------------------------------------------- event order

TEST(ComponentEvents, MovingToASiblingLeavesTheFirstBeforeTheSecondMoves)
{
    Tree t;
    Component* a = t.Add(t.root, 0, 0, 10, 10);
    Component* b = t.Add(t.root, 10, 0, 10, 10);
    std::vector<std::string> order;
    struct Recorder
    {
        std::vector<std::string>* order;
        std::string name;
        void On(OutputEvent& e)
        {
            order->push_back(name + (e.code == OutputEvent::MouseLeft ? " left" : " moved"));
        }
    } ra{&order, "a"}, rb{&order, "b"};
    for (const std::int32_t code : {OutputEvent::MouseLeft, OutputEvent::MouseMoved})
    {
        a->AddHandler(code, Zubo::MakeDelegate<void(OutputEvent&)>(&ra, &Recorder::On));
        b->AddHandler(code, Zubo::MakeDelegate<void(OutputEvent&)>(&rb, &Recorder::On));
    }
    // (5,5) lies in a. (15,5) lies in b, which spans 10..20, so the second move leaves a before b
    // hears it.
    ComponentEvent first = Mouse(ComponentEvent::MouseMove, 5, 5);
    t.root.HandleEvent(first);
    ComponentEvent second = Mouse(ComponentEvent::MouseMove, 15, 5);
    t.root.HandleEvent(second);
    EXPECT_EQ(order, (std::vector<std::string>{"a moved", "a left", "b moved"}));
    EXPECT_FALSE(a->IsMouseOver());
    EXPECT_TRUE(b->IsMouseOver());
}

TEST(ComponentEvents, DragAndDropStartsAtFivePixels)
{
    struct Source
    {
        int queries = 0;
        void OnQuery(OutputEvent& e)
        {
            ++queries;
            // e.data carries the drag record. The handler offers a 4x4 image component with drag
            // data 77.
            auto* record = reinterpret_cast<GUI::DragRecord*>(e.data);
            auto image = std::make_unique<Component>();
            image->SetSize(4, 4);
            image->SetDragData(77);
            record->offered = std::move(image);
        }
    };
    // A 4-pixel move with the button held starts no drag. A 5-pixel move queries the source once
    // and creates the drag image.
    for (const int distance : {4, 5})
    {
        Tree t;
        Component* source = t.Add(t.root, 0, 0, 50, 50, Component::DragSource);
        Component* target = t.Add(t.root, 100, 0, 50, 50, Component::DropTarget);
        Source s;
        source->AddHandler(OutputEvent::DragQuery,
                           Zubo::MakeDelegate<void(OutputEvent&)>(&s, &Source::OnQuery));
        GuiTest::OutputLog dropped;
        dropped.Attach(*target, {OutputEvent::Dropped});
        ComponentEvent press = Mouse(ComponentEvent::LeftDown, 10, 10, ComponentEvent::LeftButton);
        t.root.HandleEvent(press);
        ComponentEvent drag = Mouse(ComponentEvent::MouseMove, 10 + distance, 10, ComponentEvent::LeftButton);
        t.root.HandleEvent(drag);
        EXPECT_EQ(s.queries, distance >= 5 ? 1 : 0) << distance;
        if (distance < 5) continue;
        ASSERT_NE(t.root.GetDragImage(), nullptr);
        // (120,10) is over the target, which spans 100..150. The drag image follows the pointer to
        // x = 120.
        ComponentEvent over = Mouse(ComponentEvent::MouseMove, 120, 10, ComponentEvent::LeftButton);
        t.root.HandleEvent(over);
        EXPECT_EQ(t.root.GetDragImage()->X(), 120);
        // A move with no button held ends the drag over the target. The target gets one Dropped,
        // and the drag image leaves the root, which is back to its two children.
        ComponentEvent drop = Mouse(ComponentEvent::MouseMove, 120, 10);
        t.root.HandleEvent(drop);
        EXPECT_EQ(dropped.Codes(), std::vector<std::int32_t>{OutputEvent::Dropped});
        EXPECT_EQ(t.root.GetDragImage(), nullptr);
        EXPECT_EQ(t.root.ChildCount(), 2u) << "the drag image is gone";
    }
}

TEST(ComponentEvents, TabOrderVisitsTabStopsAndWraps)
{
    Tree flat;
    Component* first = flat.Add(flat.root, 0, 0, 10, 10, Component::TabStop);
    // It has no TabStop flag, so the search skips it.
    flat.Add(flat.root, 0, 0, 10, 10); // a label
    Component* last = flat.Add(flat.root, 0, 0, 10, 10, Component::TabStop);
    EXPECT_EQ(flat.root.NextTabStop(first, false), last);
    EXPECT_EQ(flat.root.NextTabStop(last, false), first) << "the last wraps to the first";

    Tree t;
    Component* a = t.Add(t.root, 0, 0, 10, 10, Component::TabStop);
    Component* panel = t.Add(t.root, 0, 0, 10, 10);
    Component* b = t.Add(*panel, 0, 0, 10, 10, Component::TabStop);
    t.Add(t.root, 0, 0, 10, 10, Component::TabStop | Component::Hidden);
    Component* c = t.Add(t.root, 0, 0, 10, 10, Component::TabStop);
    // Forward from a, the search goes down into panel and finds b.
    EXPECT_EQ(t.root.NextTabStop(a, false), b) << "into a sub-container";
    // Searching only panel from b comes back to b.
    EXPECT_EQ(panel->NextTabStop(b, false), b) << "alone in its container";
    // Backward from c, the search passes the hidden tab stop and lands on b.
    EXPECT_EQ(t.root.NextTabStop(c, true), b) << "backwards past a hidden one";
}

} // namespace
