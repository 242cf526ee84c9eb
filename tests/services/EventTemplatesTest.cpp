/*
 * Tests the generic event templates. EventProducer<T> passes an event to every EventListener<T>
 * and reports whether any of them handled it. EventListener keeps its own queue, drained by
 * ProcessQueue. EventHandler<T> calls delegates made with MakeDelegate, either at once through
 * Send or queued through Post and Flush. RenderFrame, fetched from a service environment, is one
 * such handler for frame events. Recorder and Sink append "tag(text)" to a shared Journal, and the
 * scene structs wire two of them in. The reentrancy cases check how changes to the listener or
 * handler list behave while a delivery is under way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/InputEvent.h"
#include "services/Environment.h"
#include "services/EventHandler.h"
#include "services/EventProducer.h"
#include "services/RenderFrame.h"

namespace
{

using Journal = std::vector<std::string>;

struct Ev
{
    std::string text;
    // Serves as the listener's return value from OnEvent.
    bool handled = false; // what a listener answers for it
};

class Recorder : public Zubo::EventListener<Ev>
{
public:
    Recorder(std::string tag, Journal& journal) : tag_(std::move(tag)), journal_(journal) {}

    bool OnEvent(const Ev& event) override
    {
        journal_.push_back(tag_ + "(" + event.text + ")");
        if (action) action(event);
        // Returning the flag lets each test decide, event by event, whether the listener claims
        // it.
        return event.handled;
    }

    std::function<void(const Ev&)> action;

private:
    std::string tag_;
    Journal& journal_;
};

struct ProducerScene
{
    ProducerScene()
    {
        producer.AddListener(&l1);
        producer.AddListener(&l2);
    }
    Zubo::EventProducer<Ev> producer;
    Journal journal;
    // L3 starts unregistered; the cases add it on demand.
    Recorder l1{"L1", journal}, l2{"L2", journal}, l3{"L3", journal};
};

// The duplicate add is ignored, since L1 appears once per event, and removing an absent listener
// does nothing. Fire returns true if any listener returned true.
TEST(EventProducer, FireReachesEveryListenerAndReportsAnyHandling)
{
    ProducerScene s;
    s.producer.AddListener(&s.l1);    // already there
    s.producer.RemoveListener(&s.l3); // never there

    EXPECT_FALSE(s.producer.Fire({"a", false}));
    EXPECT_TRUE(s.producer.Fire({"b", true}));
    // A listener handling the event does not keep it from the next one.
    EXPECT_EQ(s.journal, (Journal{"L1(a)", "L2(a)", "L1(b)", "L2(b)"}));
}

// The expected journals show that removals take effect for the rest of the current Fire, while
// additions wait for the next Fire. A nested Fire sees the list in that same state: L2 already
// removed, L3 not yet added.
TEST(EventProducer, ListenerChangesDuringFireWaitUntilItEnds)
{
    struct Case
    {
        const char* what;
        std::function<void(ProducerScene&)> duringFirst; // run by L1 on event "a"
        Journal first;
        Journal second;
    };
    const std::vector<Case> cases{
        {"L1 removes L2", [](ProducerScene& s) { s.producer.RemoveListener(&s.l2); }, {"L1(a)"}, {"L1(b)"}},
        {"L1 removes itself",
         [](ProducerScene& s) { s.producer.RemoveListener(&s.l1); },
         {"L1(a)", "L2(a)"},
         {"L2(b)"}},
        {"L1 adds L3",
         [](ProducerScene& s) { s.producer.AddListener(&s.l3); },
         {"L1(a)", "L2(a)"},
         {"L1(b)", "L2(b)", "L3(b)"}},
        {"L1 removes everybody", [](ProducerScene& s) { s.producer.RemoveAllListeners(); }, {"L1(a)"}, {}},
        {"L1 removes everybody, then adds L3",
         [](ProducerScene& s)
         {
             s.producer.RemoveAllListeners();
             s.producer.AddListener(&s.l3);
         },
         {"L1(a)"},
         {"L3(b)"}},
        {"L1 removes L2 and adds it again",
         [](ProducerScene& s)
         {
             s.producer.RemoveListener(&s.l2);
             s.producer.AddListener(&s.l2);
         },
         {"L1(a)"},
         {"L1(b)", "L2(b)"}},
        {"L1 changes the list, then fires from inside",
         [](ProducerScene& s)
         {
             s.producer.RemoveListener(&s.l2);
             s.producer.AddListener(&s.l3);
             // The inner text is not "a", so this nested Fire does not set off the case again.
             s.producer.Fire({"inner"});
         },
         {"L1(a)", "L1(inner)"},
         {"L1(b)", "L3(b)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProducerScene s;
        s.l1.action = [&](const Ev& event)
        {
            if (event.text == "a") c.duringFirst(s);
        };
        s.producer.Fire({"a"});
        EXPECT_EQ(s.journal, c.first);
        s.journal.clear();
        s.producer.Fire({"b"});
        EXPECT_EQ(s.journal, c.second);
    }
}

// ProcessQueue delivers queued events in order and stops after the first one returned as handled.
// Here it delivers X, then Y (handled), leaving Z and the W added during X, so 2 remain. The
// second call delivers Z and then W, since neither is handled.
TEST(EventListener, ProcessQueueStopsAfterTheFirstHandledEvent)
{
    Journal journal;
    Recorder listener("L", journal);
    listener.action = [&](const Ev& event)
    {
        if (event.text == "X") listener.QueueEvent({"W"}); // queued meanwhile: waits for the next call
    };
    listener.QueueEvent({"X"});
    listener.QueueEvent({"Y", true});
    listener.QueueEvent({"Z"});

    listener.ProcessQueue();
    EXPECT_EQ(journal, (Journal{"L(X)", "L(Y)"}));
    EXPECT_EQ(listener.QueuedEvents(), 2u);

    listener.ProcessQueue();
    EXPECT_EQ(journal, (Journal{"L(X)", "L(Y)", "L(Z)", "L(W)"}));
    EXPECT_EQ(listener.QueuedEvents(), 0u);
}

// Post puts an event into each listener's own queue without delivering it, and changing the
// caller's event afterwards does not alter what is delivered. ScanCode() comes out as 61 from y
// set to 0x3D.
TEST(EventProducer, PostGivesEachListenerItsOwnCopyUntilFlush)
{
    struct InputLog : Zubo::EventListener<Torvex::tInputEvent>
    {
        bool OnEvent(const Torvex::tInputEvent& event) override
        {
            seen.push_back(event.text + "@" + std::to_string(event.x) + "," +
                           std::to_string(event.ScanCode()));
            return false;
        }
        std::vector<std::string> seen;
    } first, second;
    Zubo::EventProducer<Torvex::tInputEvent> producer;
    producer.AddListener(&first);
    producer.AddListener(&second);

    Torvex::tInputEvent event;
    event.type = Torvex::tInputEvent::KeyDown;
    event.y = 0x3D;
    event.x = -2;
    event.text = "typed";
    producer.Post(event);
    event.text.assign("changed");
    EXPECT_TRUE(first.seen.empty());

    // Flush drains every listener's queue.
    producer.Flush();
    EXPECT_EQ(first.seen, (std::vector<std::string>{"typed@-2,61"}));
    EXPECT_EQ(second.seen, first.seen);
    EXPECT_EQ(first.QueuedEvents(), 0u);
}

// ---------------------------------------------------------------- handlers

struct Sink
{
    std::string tag;
    Journal* journal;
    std::function<void(const Ev&)> action;

    void On(const Ev& event)
    {
        journal->push_back(tag + "(" + event.text + ")");
        if (action) action(event);
    }
    // A new delegate is built on each call, yet RemoveHandler and the duplicate check still
    // recognise it, so delegates compare by object and method.
    Zubo::EventHandler<Ev>::Handler Delegate()
    {
        return Zubo::MakeDelegate<void(const Ev&)>(this, &Sink::On);
    }
};

struct HandlerScene
{
    HandlerScene()
    {
        handler.AddHandler(h1.Delegate());
        handler.AddHandler(h2.Delegate());
    }
    Zubo::EventHandler<Ev> handler;
    Journal journal;
    Sink h1{"H1", &journal, {}}, h2{"H2", &journal, {}};
};

// The repeated H1 delegate, the empty delegate and the delegate with a null object are all left
// out, so the count stays at 2. Send answers false.
TEST(EventHandler, SendCallsEveryHandlerOnceAndAnswersFalse)
{
    HandlerScene s;
    s.handler.AddHandler(s.h1.Delegate());
    s.handler.AddHandler({}); // no object: never called
    s.handler.AddHandler(Zubo::MakeDelegate<void(const Ev&)>(static_cast<Sink*>(nullptr), &Sink::On));
    EXPECT_EQ(s.handler.HandlerCount(), 2u);

    EXPECT_FALSE(s.handler.Send({"now"}));
    s.handler.RemoveHandler(s.h1.Delegate());
    s.handler.Send({"later"});
    EXPECT_EQ(s.journal, (Journal{"H1(now)", "H2(now)", "H2(later)"}));
}

// Flush goes event by event: each queued event reaches all handlers before the next event. This is
// the reverse of the queue's listener-by-listener dispatch. E3, posted during the flush, stays
// queued.
TEST(EventHandler, FlushDeliversEachQueuedEventToAllHandlersInOrder)
{
    HandlerScene s;
    s.h1.action = [&](const Ev& event)
    {
        if (event.text == "E1") s.handler.Post({"E3"}); // waits for the next flush
    };
    s.handler.Post({"E1"});
    s.handler.Post({"E2"});
    EXPECT_TRUE(s.journal.empty());

    s.handler.Flush();
    EXPECT_EQ(s.journal, (Journal{"H1(E1)", "H2(E1)", "H1(E2)", "H2(E2)"}));
    EXPECT_EQ(s.handler.QueuedEvents(), 1u);
}

// Runs the same change through Flush and through Send. In both, H2 is skipped from the moment it
// is removed, and H3 is called only from the next Send.
TEST(EventHandler, HandlerRemovedMidDeliveryIsNotCalledAgain)
{
    for (const bool flush : {false, true})
    {
        SCOPED_TRACE(flush ? "Flush" : "Send");
        HandlerScene s;
        Sink h3{"H3", &s.journal, {}};
        s.h1.action = [&](const Ev& event)
        {
            if (event.text != "E1") return;
            s.handler.RemoveHandler(s.h2.Delegate());
            s.handler.AddHandler(h3.Delegate());
        };
        if (flush)
        {
            s.handler.Post({"E1"});
            s.handler.Post({"E2"});
            s.handler.Flush();
            EXPECT_EQ(s.journal, (Journal{"H1(E1)", "H1(E2)"}));
        }
        else
        {
            s.handler.Send({"E1"});
            EXPECT_EQ(s.journal, (Journal{"H1(E1)"}));
        }
        s.journal.clear();
        s.handler.Send({"next"});
        EXPECT_EQ(s.journal, (Journal{"H1(next)", "H3(next)"}));
    }
}

// Clearing the handlers during a flush also drops the rest of the queue, so E2 is never delivered
// and nothing stays queued.
TEST(EventHandler, RemovingAllHandlersStopsTheDelivery)
{
    HandlerScene s;
    s.h1.action = [&](const Ev&) { s.handler.RemoveAllHandlers(); };
    s.handler.Post({"E1"});
    s.handler.Post({"E2"});
    s.handler.Flush();
    EXPECT_EQ(s.journal, (Journal{"H1(E1)"}));
    EXPECT_EQ(s.handler.HandlerCount(), 0u);
    EXPECT_EQ(s.handler.QueuedEvents(), 0u);
}

// RenderFrame is stored in an Environment under a name, and From turns the generic service pointer
// back into a RenderFrame, giving null for null. Screen ignores Resized and reads displayHeight
// from the frame while handling NewSize.
TEST(RenderFrame, ServesSizeEventsAndDisplayParametersUnderItsName)
{
    struct Screen
    {
        Zubo::RenderFrame* frame = nullptr;
        int width = 0, height = 0;
        void OnFrame(const Zubo::tRenderFrameEvent& event)
        {
            if (event.kind == Zubo::tRenderFrameEvent::NewSize)
            {
                width = event.width;
                height = frame->displayHeight;
            }
        }
    } screen;
    Zubo::Service::Environment env;
    Zubo::RenderFrame frame;
    env.SetService("WindowFrame", &frame);

    screen.frame = Zubo::RenderFrame::From(env.GetService("WindowFrame"));
    ASSERT_EQ(screen.frame, &frame);
    EXPECT_EQ(Zubo::RenderFrame::From(nullptr), nullptr);
    frame.AddHandler(Zubo::MakeDelegate<void(const Zubo::tRenderFrameEvent&)>(&screen, &Screen::OnFrame));
    frame.displayWidth = 800;
    frame.displayHeight = 600;
    // The braces hold the kind, the width and the height, then a fourth value of 0.
    frame.Send({Zubo::tRenderFrameEvent::NewSize, 800, 600, 0});
    frame.Send({Zubo::tRenderFrameEvent::Resized, 0, 0, 0});
    EXPECT_EQ(screen.width, 800);
    EXPECT_EQ(screen.height, 600);
    // Takes the entry out before frame, which is declared after env, is destroyed.
    env.RemoveService("WindowFrame");
}

} // namespace
