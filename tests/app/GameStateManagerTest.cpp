/*
 * Tests GUIGameStateManager's state stack using RecordingState objects that log each hook to a
 * shared journal. Stack adds a journalling observer and an EventLog of the queue's state events.
 * Each case can then compare the exact interleaving of observer calls, state hooks and
 * destruction, as well as the events raised and the final stack. The cases cover push, pop and
 * change, parameters passed on resume, destroying the manager, how Update hands time to covered
 * states, which state is active, and states that pop themselves or others from inside their own
 * callbacks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "app/GameStateManager.h"

namespace
{

using namespace StateTest;
using Zubo::Gamebase::GUIGameStateManager;
using Zubo::Gamebase::StateChange;
using Zubo::Gamebase::StateParameters;

using Manager = GUIGameStateManager<XRenderer>;

// Queue, journal, manager with a journalling observer. Members are declared so
// that the journal outlives the states the manager destroys.
struct Stack
{
    Stack()
    {
        // The observer's entries share the journal with the states' hooks, so their relative order
        // is checked too.
        manager.AddObserver(Zubo::MakeDelegate<void(const StateChange<XRenderer>&)>(this, &Stack::Observe));
    }

    RecordingState* Push(const std::string& name)
    {
        // The manager takes ownership. The returned raw pointer is valid only until the manager
        // destroys the state.
        auto state = std::make_unique<RecordingState>(name, &journal);
        RecordingState* raw = state.get();
        manager.PushState(std::move(state));
        return raw;
    }

    // Builds the stack bottom first, then forgets what that logged.
    void Build(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            states.push_back(Push(name));
        // Clearing the journal and draining the queued events leaves only what the case's act does
        // to be compared.
        journal.clear();
        events.Dispatch();
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const State* state : manager.GetStates())
            names.push_back(state->GetClassName());
        return names;
    }

    void Observe(const StateChange<XRenderer>& change)
    {
        // The sequences show the kinds. Kind 1 comes before a pushed state's Enter and before the
        // state below is paused, and kind 2 comes after Enter. Kind 3 comes before an Exit and
        // kind 4 after it, ahead of the state's destruction.
        journal.push_back("obs" + std::to_string(change.kind) + "(" + change.state->GetClassName() + ")");
    }

    Journal journal;
    // The queue is declared before the manager, so it still exists when the manager's destructor
    // unregisters its events.
    Zubo::EventQueue queue;
    // Only these two events are recorded; Dispatch returns them as Name(state).
    EventLog events{queue, {"App.StateInitialized", "App.StateExited"}};
    Manager manager{&queue};
    // Filled by Build, or by tests that push by hand; Push alone does not record here.
    std::vector<RecordingState*> states; // as built, bottom first
};

struct SequenceCase
{
    const char* what;
    std::vector<std::string> start;
    std::function<void(Stack&)> act;
    std::vector<std::string> calls;
    std::vector<std::string> events;
    std::vector<std::string> end;
};

TEST(GameStateStack, PushPopAndChangeSequences)
{
    // Changing the top removes it before the new state is pushed, so the state below is paused
    // again and never resumed. Naming a state below the top removes that one instead and pushes
    // the new state on top, pausing the old top.
    const SequenceCase cases[] = {
        {"push B on A",
         {"A"},
         [](Stack& s) { s.Push("B"); },
         {"obs1(B)", "A.Pause", "B.Enter", "obs2(B)"},
         {"App.StateInitialized(B)"},
         {"A", "B"}},
        {"pop B from A,B",
         {"A", "B"},
         [](Stack& s) { s.manager.PopState(); },
         {"obs3(B)", "B.Exit", "obs4(B)", "B.~", "A.Resume()"},
         {"App.StateExited(B)"},
         {"A"}},
        {"change A to C on A",
         {"A"},
         [](Stack& s) { s.manager.ChangeState(std::make_unique<RecordingState>("C", &s.journal)); },
         {"obs3(A)", "A.Exit", "obs4(A)", "A.~", "obs1(C)", "C.Enter", "obs2(C)"},
         {"App.StateExited(A)", "App.StateInitialized(C)"},
         {"C"}},
        {"change B to C on A,B: A paused, never resumed",
         {"A", "B"},
         [](Stack& s) { s.manager.ChangeState(std::make_unique<RecordingState>("C", &s.journal)); },
         {"obs3(B)", "B.Exit", "obs4(B)", "B.~", "obs1(C)", "A.Pause", "C.Enter", "obs2(C)"},
         {"App.StateExited(B)", "App.StateInitialized(C)"},
         {"A", "C"}},
        {"change names the old state below the top",
         {"A", "B"},
         [](Stack& s)
         { s.manager.ChangeState(std::make_unique<RecordingState>("C", &s.journal), s.states[0]); },
         {"obs3(A)", "A.Exit", "obs4(A)", "A.~", "obs1(C)", "B.Pause", "C.Enter", "obs2(C)"},
         {"App.StateExited(A)", "App.StateInitialized(C)"},
         {"B", "C"}},
        {"pop with parameters resumes with them",
         {"A", "B"},
         [](Stack& s) {
             s.manager.PopStateWithParameters({{"Level", "2"}});
         },
         {"obs3(B)", "B.Exit", "obs4(B)", "B.~", "A.Resume(Level=2)"},
         {"App.StateExited(B)"},
         {"A"}},
        {"parameter State picks the state by its address",
         {"A", "B", "C"},
         [](Stack& s) {
             // The State parameter holds a state's address as an integer. With PopAnyState it
             // picks B in the middle, and C above it gets a Resume with no parameters.
             s.manager.PopAnyState({{"State", std::to_string(reinterpret_cast<std::intptr_t>(s.states[1]))}});
         },
         {"obs3(B)", "B.Exit", "obs4(B)", "B.~", "C.Resume()"},
         {"App.StateExited(B)"},
         {"A", "C"}},
        {"parameter State naming no state counts as absent: the top goes",
         {"A", "B"},
         [](Stack& s) {
             // 12345 matches no state, so the top goes and State=12345 reaches the resumed state
             // as an ordinary parameter.
             s.manager.PopStateWithParameters({{"State", "12345"}});
         },
         {"obs3(B)", "B.Exit", "obs4(B)", "B.~", "A.Resume(State=12345)"},
         {"App.StateExited(B)"},
         {"A"}},
        {"pops on an empty stack do nothing",
         {},
         [](Stack& s)
         {
             s.manager.PopState();
             s.manager.PopAnyState({});
             s.manager.PopStateWithParameters({});
         },
         {},
         {},
         {}},
    };

    for (const SequenceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stack s;
        s.Build(c.start);
        c.act(s);
        EXPECT_EQ(s.journal, c.calls);
        // Dispatch drains the queue, so the events raised by the act are compared after the
        // journal.
        EXPECT_EQ(s.events.Dispatch(), c.events);
        EXPECT_EQ(s.Names(), c.end);
    }
}

TEST(GameStateStack, DestroyingTheManagerPopsEveryStateAndUnregistersItsEvents)
{
    Journal journal;
    Zubo::EventQueue queue;
    {
        Manager manager(&queue);
        // While the manager lives, its events have ids; after destruction, all five names report
        // -1.
        EXPECT_GT(queue.GetEventId("App.SendStateParam"), 0);
        manager.PushState(std::make_unique<RecordingState>("A", &journal));
        manager.PushState(std::make_unique<RecordingState>("B", &journal));
        // Only the destructor's calls remain. It pops from the top, so A is resumed once before it
        // exits itself.
        journal.clear();
    }
    EXPECT_EQ(journal, (Journal{"B.Exit", "B.~", "A.Resume()", "A.Exit", "A.~"}));
    for (const char* name : {"App.StateInitialized", "App.StateExited", "App.StatePushedOnStack",
                             "App.StateRemovedFromStack", "App.SendStateParam"})
        EXPECT_EQ(queue.GetEventId(name), -1) << name;
}

struct Flags
{
    bool covers = true;
    bool passThrough = false;
    bool runWhenCovered = true;
};

TEST(GameStateStack, UpdateHandsCoveredStatesZeroUnlessTheyRunWhenCovered)
{
    // As the cases use them, covers hides the states below, passThrough lets a state run
    // regardless, and runWhenCovered keeps a covered state running.
    const Flags plain;
    const Flags sleepy{true, false, false};      // stops when covered
    const Flags see_through{false, false, true}; // covers nothing
    const Flags sleepyPassThrough{true, true, false};
    struct Case
    {
        const char* what;
        std::vector<Flags> stack; // bottom first
        std::vector<float> times; // bottom first
    };
    // A state gets 0 when any covering state lies above it, not only the one directly above,
    // unless it is pass-through or runs when covered. With sleepy, sleepy, plain, both lower
    // states get 0.
    const Case cases[] = {
        {"default flags: everybody gets the real time", {plain, plain, plain}, {0.5f, 0.5f, 0.5f}},
        {"covered and not running when covered", {sleepy, plain}, {0.0f, 0.5f}},
        {"the state above does not cover", {sleepy, see_through}, {0.5f, 0.5f}},
        {"a covering state further up still counts", {sleepy, plain, see_through}, {0.0f, 0.5f, 0.5f}},
        {"pass-through states always run", {sleepyPassThrough, plain}, {0.5f, 0.5f}},
        {"the covering state itself runs", {sleepy, sleepy, plain}, {0.0f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stack s;
        for (std::size_t i = 0; i < c.stack.size(); ++i)
        {
            std::string name = "S";
            name += std::to_string(i); // (GCC 12 warns falsely about "S" + to_string at -O2)
            RecordingState* state = s.Push(name);
            state->SetCovers(c.stack[i].covers);
            state->SetPassThrough(c.stack[i].passThrough);
            state->SetRunWhenCovered(c.stack[i].runWhenCovered);
            // Push does not record into states, so the test appends each pointer itself.
            s.states.push_back(state);
        }
        s.manager.Update(0.5f);
        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(s.states[i]->lastUpdate, c.times[i]) << "state " << i;
    }
}

TEST(GameStateStack, PassThroughStatesAreNeverActive)
{
    Stack s;
    s.Build({"A", "B"});
    s.states[1]->SetPassThrough(true);

    // B is pass-through, so A is the active state. Tick and the output event go to A, and OnEvent
    // reports the event handled.
    EXPECT_EQ(s.manager.GetActiveState(), s.states[0]);
    s.manager.TickActive();
    EXPECT_TRUE(s.manager.OnEvent(GUI::OutputEvent{}));
    EXPECT_EQ(s.journal, (Journal{"A.Tick", "A.Tick.end", "A.OnOutput"}));

    // Popping with no state named takes the active one, not the top.
    s.manager.PopState();
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"B"}));
    // With no active state left, the top one goes.
    EXPECT_EQ(s.manager.GetActiveState(), nullptr);
    s.manager.TickActive();
    // TickActive finds no active state and logs nothing; PopState then takes the top.
    s.manager.PopState();
    EXPECT_EQ(s.manager.GetStateCount(), 0u);
}

TEST(GameStateStack, AStatePoppingItselfLivesUntilItsOwnCallReturns)
{
    Stack s;
    s.Build({"A", "B"});
    s.states[1]->onTick = [&](RecordingState& self) { s.manager.PopState(&self); };

    s.manager.TickActive();
    // B's destruction is held back until its Tick returns, so B.~ follows B.Tick.end, while A is
    // resumed at once. In a plain pop, B.~ comes before A.Resume().
    EXPECT_EQ(s.journal,
              (Journal{"B.Tick", "obs3(B)", "B.Exit", "obs4(B)", "A.Resume()", "B.Tick.end", "B.~"}));
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"A"}));
}

TEST(GameStateStack, StatesPoppedDuringTheUpdateWalkAreSkippedAndFreedAfterwards)
{
    Stack s;
    s.Build({"A", "B", "C"});
    // C pops itself and the state below it; A is still updated.
    s.states[2]->onUpdate = [&](RecordingState& self)
    {
        s.manager.PopState(s.states[1]);
        s.manager.PopState(&self);
    };
    s.manager.Update(0.25f);

    // B is not running, so it is freed at once. C, still inside Update, is freed when its call
    // returns and before the walk moves down to A. A is updated because it was not popped. The
    // walk runs top first.
    EXPECT_EQ(s.journal, (Journal{"C.Update", "obs3(B)", "B.Exit", "obs4(B)", "B.~", "C.Resume()", "obs3(C)",
                                  "C.Exit", "obs4(C)", "A.Resume()", "C.~", "A.Update"}));
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"A"}));
}

TEST(GameStateStack, AStatePoppingItselfWhileEnteringIsNotReportedAsInitialized)
{
    Stack s;
    s.Build({"A"});
    auto b = std::make_unique<RecordingState>("B", &s.journal);
    // B pops itself inside its Enter, before the manager reports it as entered.
    b->onEnter = [&](RecordingState& self) { s.manager.PopState(&self); };
    s.manager.PushState(std::move(b));

    // No obs2(B) and no StateInitialized event follow, and B is freed only after A has resumed.
    EXPECT_EQ(s.journal, (Journal{"obs1(B)", "A.Pause", "B.Enter", "obs3(B)", "B.Exit", "obs4(B)",
                                  "A.Resume()", "B.~"}));
    EXPECT_EQ(s.events.Dispatch(), (std::vector<std::string>{"App.StateExited(B)"}));
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"A"}));
}

} // namespace
