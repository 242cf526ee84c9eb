/*
 * Tests an event queue that maps event names to numeric ids, holds posted events until a dispatch,
 * and hands each one to its global listeners. Listener appends "tag(text)" to a shared Journal, so
 * each test can compare the exact order of delivery. Scene builds a queue with one registered
 * event "E" and two listeners, and unregisters "E" again so the queue has no leftover name to
 * report. The tests run through id allocation, the report on destruction, dispatch order, changes
 * made from inside a listener, immediate sends, unknown names, the queue's own add and remove
 * listener events, destroyed listeners and the global queue accessor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/EventQueue.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::EventQueue;
using Zubo::IGlobalEventListener;
using Zubo::NamedEvent;

using Journal = std::vector<std::string>;

// Records "tag(text)" for each event, then runs its action.
class Listener : public IGlobalEventListener
{
public:
    // The journal is held by reference and must outlive the listener; in Scene it is declared
    // before the listeners, so it is built before them and destroyed after them.
    Listener(std::string tag, Journal& journal) : tag_(std::move(tag)), journal_(journal) {}

    void OnEvent(const NamedEvent& event) override
    {
        journal_.push_back(tag_ + "(" + event.text + ")");
        // Keeps a full copy of the latest event so a test can check its fields after the dispatch;
        // for example, l2.last.param4 is 4 because E2 is delivered after E1.
        last = event;
        // The action runs after the journal entry, so anything it triggers is logged after this
        // listener's own line.
        if (action) action(event);
    }

    std::function<void(const NamedEvent&)> action;
    NamedEvent last;

private:
    std::string tag_;
    Journal& journal_;
};

// Gives a listener pointer the integer form that the queue's own "Queue.AddListener" and
// "Queue.RemoveListener" events take as their value.
std::intptr_t Address(const IGlobalEventListener* listener)
{
    return reinterpret_cast<std::intptr_t>(listener);
}

// A queue with the event "E" and two listeners L1, L2 (a third, L3, stands by).
struct Scene
{
    Scene()
    {
        queue.RegisterEvent("E");
        queue.AddGlobalListener(&l1);
        queue.AddGlobalListener(&l2);
    }
    // Without this call the destroyed queue would log "E" as not unregistered, as
    // DestructionReportsNamesLeftBehind shows for names left behind.
    ~Scene() { queue.UnregisterEvent(queue.GetEventId("E")); }

    EventQueue queue;
    Journal journal;
    Listener l1{"L1", journal};
    Listener l2{"L2", journal};
    Listener l3{"L3", journal};
};

// Ids 1 and 2 belong to the queue's two built-in events, so the first user name gets 3.
// Registering "A" again returns its existing id, and the lookup of "a" fails with -1, so names are
// case-sensitive.
TEST(EventQueue, IdsCountOnFromTheQueuesOwnEvents)
{
    EventQueue queue;
    EXPECT_EQ(queue.GetEventId("Queue.AddListener"), 1);
    EXPECT_EQ(queue.GetEventId("Queue.RemoveListener"), 2);
    EXPECT_EQ(queue.RegisterEvent("A"), 3);
    EXPECT_EQ(queue.RegisterEvent("B"), 4);
    EXPECT_EQ(queue.RegisterEvent("A"), 3);
    EXPECT_EQ(queue.GetEventId("a"), -1);

    queue.UnregisterEvent(4);
    EXPECT_EQ(queue.GetEventId("B"), -1);
    // After id 4 is freed, "B" gets 5 rather than 4.
    EXPECT_EQ(queue.RegisterEvent("B"), 5); // ids are not reused
    // Both user names are removed so the queue's destructor has nothing to report.
    queue.UnregisterEvent(3);
    queue.UnregisterEvent(5);
}

TEST(EventQueue, DestructionReportsNamesLeftBehind)
{
    TestSupport::LogCapture log;
    {
        EventQueue queue;
        queue.RegisterEvent("App.PushState");
        queue.RegisterEvent("App.PopState");
    }
    // The expected log has a count line followed by one line per name, with PopState listed before
    // PushState, which is the reverse of the order they were registered in.
    const Journal expected{"EventQueue 2 Events not unregistered!\n", "Event App.PopState\n",
                           "Event App.PushState\n"};
    EXPECT_EQ(log.Lines(), expected);

    // A queue holding only its built-in events logs nothing when destroyed.
    log.Clear();
    {
        EventQueue tidy;
    }
    EXPECT_TRUE(log.Lines().empty());
}

// Dispatch goes listener by listener: L1 receives every queued event before L2 receives any.
TEST(EventQueue, DispatchGivesEachListenerAllEventsInTurn)
{
    Scene s;
    NamedEvent event;
    event.param1 = -7;
    event.param4 = 99;
    event.text = "E1";
    event.parameters["State"] = "GSMenu";
    s.queue.PostEvent("E", event);
    // The check on "State" below still passes after this clear, so PostEvent stored its own copy
    // of the parameters.
    event.parameters.clear(); // the queue keeps its own copy
    // The text form takes the text and then param1 to param4; l2.last.param4 equal to 4 confirms
    // the order.
    s.queue.PostEvent("E", "E2", 1, 2, 3, 4);
    // The action is set after posting; only the actions present at dispatch time matter.
    s.l1.action = [&](const NamedEvent& e)
    {
        if (e.text == "E1")
        {
            EXPECT_EQ(e.id, s.queue.GetEventId("E"));
            EXPECT_EQ(e.param1, -7);
            EXPECT_EQ(e.param4, 99);
            EXPECT_EQ(e.parameters.at("State"), "GSMenu");
        }
    };

    s.queue.DispatchQueue();

    EXPECT_EQ(s.journal, (Journal{"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)"}));
    EXPECT_EQ(s.l2.last.param4, 4);
    s.journal.clear();
    s.queue.DispatchQueue(); // the queue was emptied
    EXPECT_TRUE(s.journal.empty());
}

// "Later" is posted while E1 is being delivered, yet L2 still sees only E1 in that pass. The
// nested DispatchQueue calls deliver nothing, including when they come from the second dispatch.
TEST(EventQueue, EventsPostedDuringDispatchWaitForTheNextOne)
{
    Scene s;
    s.l1.action = [&](const NamedEvent& event)
    {
        if (event.text == "E1") s.queue.PostEvent("E", "Later");
        s.queue.DispatchQueue(); // a nested dispatch does nothing
    };
    s.queue.PostEvent("E", "E1");

    s.queue.DispatchQueue();
    EXPECT_EQ(s.journal, (Journal{"L1(E1)", "L2(E1)"}));

    s.journal.clear();
    s.queue.DispatchQueue();
    EXPECT_EQ(s.journal, (Journal{"L1(Later)", "L2(Later)"}));
}

// Each case runs a listener change while L1 handles E1, then checks the rest of that dispatch and
// the next one. The expected journals show that removals apply at once to the rest of the
// dispatch, while additions wait for the next dispatch.
TEST(EventQueue, ListenerChangesDuringDispatchTakeEffectAfterIt)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> duringFirstEvent; // run by L1 while it handles E1
        Journal thisDispatch;
        Journal nextDispatch;
    };
    const std::vector<Case> cases{
        {"L1 removes L2 before its turn",
         [](Scene& s) { s.queue.RemoveGlobalListener(&s.l2); },
         {"L1(E1)", "L1(E2)"},
         {"L1(E3)"}},
        {"L1 removes itself",
         [](Scene& s) { s.queue.RemoveGlobalListener(&s.l1); },
         {"L1(E1)", "L2(E1)", "L2(E2)"},
         {"L2(E3)"}},
        {"L1 adds L3",
         [](Scene& s) { s.queue.AddGlobalListener(&s.l3); },
         {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)"},
         {"L1(E3)", "L2(E3)", "L3(E3)"}},
        {"L1 removes L2, then adds it again",
         [](Scene& s)
         {
             s.queue.RemoveGlobalListener(&s.l2);
             s.queue.AddGlobalListener(&s.l2);
         },
         {"L1(E1)", "L1(E2)"},
         {"L1(E3)", "L2(E3)"}},
        {"L1 adds L3 and removes it again",
         [](Scene& s)
         {
             s.queue.AddGlobalListener(&s.l3);
             s.queue.RemoveGlobalListener(&s.l3);
         },
         {"L1(E1)", "L1(E2)", "L2(E1)", "L2(E2)"},
         {"L1(E3)", "L2(E3)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh Scene for each case keeps one case's listener changes out of the next.
        Scene s;
        // Captures c and s by reference; both outlive the two dispatches below.
        s.l1.action = [&](const NamedEvent& event)
        {
            if (event.text == "E1") c.duringFirstEvent(s);
        };
        s.queue.PostEvent("E", "E1");
        s.queue.PostEvent("E", "E2");
        s.queue.DispatchQueue();
        EXPECT_EQ(s.journal, c.thisDispatch);

        s.journal.clear();
        s.queue.PostEvent("E", "E3");
        s.queue.DispatchQueue();
        EXPECT_EQ(s.journal, c.nextDispatch);
        EXPECT_FALSE(s.l1.removed || s.l2.removed || s.l3.removed);
    }
}

// SendEvent delivers before it returns, without waiting for a dispatch. L1's action removes L2
// during that delivery, so L2 never receives "now".
TEST(EventQueue, SendDeliversAtOnceAndSkipsListenersRemovedMeanwhile)
{
    Scene s;
    s.l1.action = [&](const NamedEvent&) { s.queue.RemoveGlobalListener(&s.l2); };

    s.queue.SendEvent("E", "now");
    EXPECT_EQ(s.journal, (Journal{"L1(now)"}));
    EXPECT_FALSE(s.l2.removed);

    // With the action cleared and L2 already gone, only L1 hears later sends.
    s.l1.action = nullptr;
    NamedEvent record;
    record.text = "again";
    s.queue.SendEvent("E", record);
    // A send to an unregistered name reaches nobody.
    s.queue.SendEvent("Unknown", "ignored");
    EXPECT_EQ(s.journal, (Journal{"L1(now)", "L1(again)"}));
    // SendEvent fills the event id from the name, as PostEvent does.
    EXPECT_EQ(s.l1.last.id, s.queue.GetEventId("E"));
}

// The integer and record forms drop an unknown name silently. The text form logs it with the
// registered count, which is 3: the two built-in events plus "E". Nothing is queued in either
// case.
TEST(EventQueue, UnknownNamesAreDroppedAndOnlyTheTextFormLogs)
{
    TestSupport::LogCapture log;
    Scene s;
    s.queue.PostEvent("Nope", 1, 2, 3, 4);
    s.queue.PostEvent("Nope", NamedEvent{});
    EXPECT_TRUE(log.Lines().empty());

    s.queue.PostEvent("Nope", "text");
    EXPECT_EQ(log.Lines(), (Journal{"Event Nope not found (3 Events registered)\n"}));

    s.queue.DispatchQueue();
    EXPECT_TRUE(s.journal.empty());
}

TEST(EventQueue, OwnEventsActOnlyOnLiveListeners)
{
    Scene s;
    // Produces the address of a listener that has already been destroyed when the lambda returns.
    const std::intptr_t gone = []
    {
        Journal scratch;
        Listener dead("dead", scratch);
        return Address(&dead);
    }();
    // Null, an arbitrary number, a dead listener and an object that is not a listener; the test
    // expects none of these to change the listener set.
    const std::vector<std::intptr_t> notListeners{0, 12345, gone,
                                                  reinterpret_cast<std::intptr_t>(&s.journal)};
    for (const std::intptr_t value : notListeners)
    {
        s.queue.PostEvent("Queue.AddListener", value);
        s.queue.PostEvent("Queue.RemoveListener", value);
    }
    s.queue.DispatchQueue();

    // Both take effect in this dispatch, so the next "E" reaches L2 and L3 but not L1.
    s.queue.PostEvent("Queue.AddListener", Address(&s.l3));
    s.queue.PostEvent("Queue.RemoveListener", Address(&s.l1));
    s.queue.DispatchQueue();

    s.journal.clear();
    s.queue.PostEvent("E", "after");
    s.queue.DispatchQueue();
    EXPECT_EQ(s.journal, (Journal{"L2(after)", "L3(after)"}));
}

// Neither listener is removed from the queue explicitly; the test expects the queue to skip each
// one once it has been destroyed, whether that happens mid-dispatch or between dispatches.
TEST(EventQueue, DestroyedListenerIsNeverCalled)
{
    Scene s;
    auto doomed = std::make_unique<Listener>("doomed", s.journal);
    s.queue.AddGlobalListener(doomed.get());
    // L1 destroys the listener that comes after L2, in the middle of a dispatch.
    s.l1.action = [&](const NamedEvent&) { doomed.reset(); };
    s.queue.PostEvent("E", "E1");
    s.queue.DispatchQueue();
    EXPECT_EQ(s.journal, (Journal{"L1(E1)", "L2(E1)"}));

    // And one destroyed between dispatches.
    auto later = std::make_unique<Listener>("later", s.journal);
    s.queue.AddGlobalListener(later.get());
    later.reset();
    s.journal.clear();
    s.queue.PostEvent("E", "E2");
    s.queue.DispatchQueue();
    EXPECT_EQ(s.journal, (Journal{"L1(E2)", "L2(E2)"}));
}

// Each call returns the same queue, and that queue carries the built-in ids.
TEST(EventQueue, GlobalQueueIsCreatedOnce)
{
    Zubo::IEventQueue* queue = Zubo::GetEventQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue, Zubo::GetEventQueue());
    EXPECT_EQ(queue->GetEventId("Queue.AddListener"), 1);
}

} // namespace
