/*
 * Drives StateEvents::HandleStateEvent with named events built the way the application's global
 * listener would, then checks the GUIGameStateManager stack, the journal written by the registered
 * Options and Menu states, and the captured log. Each fixture owns its own EventQueue, manager and
 * StateEvents wired to one another, and points gJournal at its journal so that states created
 * through GlobalClassRegistry record into it. A state reaches the stack either by name in the
 * event text, parsed into a name and parameters, or as a number returned by PendingStates::Hold.
 * The tests show that such a number is claimed only once and that any other number is not taken
 * for a state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "app/GameStateManager.h"
#include "base/GlobalClassRegistry.h"
#include "app/PendingStates.h"
#include "app/StateEvents.h"
#include "support/LogCapture.h"

namespace
{

using namespace StateTest;
using Zubo::Gamebase::GlobalClassRegistry;
using Zubo::Gamebase::GUIGameStateManager;
using Zubo::Gamebase::PendingStates;
using Zubo::Gamebase::RegisterGlobalClass;
using Zubo::Gamebase::StateEvents;
using Zubo::Gamebase::StateParameters;

// Registered states write into the journal of the running test.
Journal* gJournal = nullptr;

// Both states pass an empty class name, yet the tests expect GetClassName, and so the journal, to
// report the registered names "GSOptions" and "GSMenu".
struct Options : RecordingState
{
    Options() : RecordingState("", gJournal) {}
};
struct Menu : RecordingState
{
    Menu() : RecordingState("", gJournal) {}
};

// Registration runs during static initialisation. The first test asserts the result, and every
// test that creates states by name depends on it.
const bool registered = RegisterGlobalClass<Options>("GSOptions") && RegisterGlobalClass<Menu>("GSMenu");

// Formats a pointer as a decimal integer, which is the form OldState takes inside an event's text.
std::string Address(const void* object)
{
    return std::to_string(reinterpret_cast<std::intptr_t>(object));
}

struct AppStateEvents : ::testing::Test
{
    // gJournal is set before any registered state is created and is reset in the destructor. A
    // state created after the fixture is gone therefore gets a null journal and logs nothing.
    AppStateEvents() { gJournal = &journal; }
    ~AppStateEvents() override
    {
        // Drops any states still held by PendingStates, so they do not carry over into the next
        // test.
        PendingStates::Clear();
        gJournal = nullptr;
    }

    // Hands the application an event as its global listener would.
    bool Handle(const char* name, const std::string& text = "", std::intptr_t param1 = 0,
                const StateParameters& parameters = {})
    {
        Zubo::NamedEvent event;
        // The id is looked up by name in the fixture's queue. The event is passed straight to
        // HandleStateEvent without being queued, and the returned bool says whether it was taken
        // as a state event.
        event.id = queue.GetEventId(name);
        event.text = text;
        event.param1 = param1;
        event.parameters = parameters;
        return events.HandleStateEvent(event);
    }

    // Pushes each named state in order, bottom first, then clears the journal so that a test sees
    // only the entries its own events cause.
    void Build(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            Handle("App.PushState", name);
        journal.clear();
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const State* state : manager.GetStates())
            names.push_back(state->GetClassName());
        return names;
    }

    State* At(std::size_t index) const { return manager.GetStates().at(index); }

    // Declaration order matters: the journal and queue are built before the manager and
    // StateEvents that use them and are destroyed after them. States destroyed along with the
    // manager therefore still have a journal to write into.
    Journal journal;
    Zubo::EventQueue queue;
    GUIGameStateManager<XRenderer> manager{&queue};
    StateEvents events{manager, &queue};
    TestSupport::LogCapture log;
};

TEST_F(AppStateEvents, ChangeStateCreatesTheNamedStateWithTheParametersOfItsText)
{
    ASSERT_TRUE(registered);
    Build({"GSMenu"});
    // Each item of the text is trimmed only at its ends, and "z" has no '=' so it is dropped. The
    // text's y=2 overrides the event's y=0, and From is kept from the event.
    EXPECT_TRUE(Handle("App.ChangeState", "GSOptions(x = 1,y=2,z)", 0, {{"y", "0"}, {"From", "menu"}}));

    EXPECT_EQ(Names(), (std::vector<std::string>{"GSOptions"}));
    EXPECT_EQ(At(0)->GetParameters(), (StateParameters{{"x ", " 1"}, {"y", "2"}, {"From", "menu"}}));
    // ChangeState exits and destroys the old state before entering the new one.
    EXPECT_EQ(journal, (Journal{"GSMenu.Exit", "GSMenu.~", "GSOptions.Enter"}));
}

TEST_F(AppStateEvents, PushStateKeepsTheEventsNamedParameters)
{
    Build({"GSMenu"});
    Handle("App.PushState", "GSOptions", 0, {{"InGame", "1"}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSMenu", "GSOptions"}));
    EXPECT_EQ(At(1)->GetParameters(), (StateParameters{{"InGame", "1"}}));
}

TEST_F(AppStateEvents, UnregisteredNamesAreLoggedAndLeaveTheStackAlone)
{
    struct Case
    {
        const char* event;
        const char* message;
    };
    // Both events go through the same checks. Each pass rebuilds the stack and empties it at the
    // end, so every case starts from a single Menu.
    for (const Case& c :
         {Case{"App.ChangeState", "[Warning]XFrameApp: Trying to change to unregistered state GSNowhere"},
          Case{"App.PushState", "[Warning]XFrameApp: Trying to push unregistered state GSNowhere"}})
    {
        SCOPED_TRACE(c.event);
        Build({"GSMenu"});
        State* const menu = At(0);
        log.Clear();
        Handle(c.event, "GSNowhere(a=1)");
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(manager.GetStates(), (std::vector<State*>{menu}));
        // No state was created for the unknown name, so nothing entered or left.
        EXPECT_TRUE(journal.empty());
        manager.PopAllStates();
    }
}

TEST_F(AppStateEvents, ChangeStateWithoutStateOrTextIsAnError)
{
    Build({"GSMenu"});
    // With no text and a zero param1, ChangeState has no state to change to.
    Handle("App.ChangeState");
    EXPECT_TRUE(log.Contains("[Error]XFrameApp: ChangeState event without set state encountered!"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSMenu"}));
}

TEST_F(AppStateEvents, NumbersThatNameNoHandedOverStateAreNotTakenForStates)
{
    Build({"GSMenu"});
    State* const menu = At(0);

    // A made-up number and the address of a state that is already stacked.
    for (const std::intptr_t forged : {std::intptr_t{0x1234}, reinterpret_cast<std::intptr_t>(menu)})
    {
        log.Clear();
        Handle("App.ChangeState", "", forged);
        EXPECT_TRUE(log.Contains("ChangeState event without set state encountered!"));
        Handle("App.PushState", "", forged);
        EXPECT_EQ(manager.GetStates(), (std::vector<State*>{menu}));
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(AppStateEvents, StatesHandedOverThroughPendingStatesAreClaimedOnce)
{
    Build({"GSMenu"});

    auto options = GlobalClassRegistry::Instance().CreateAs<State>("GSOptions");
    ASSERT_NE(options, nullptr);
    options->SetParameters({{"InGame", "0"}});
    // Hold takes ownership of the state and returns the number an event carries in param1 to hand
    // it over.
    const std::intptr_t handed = PendingStates::Hold(std::move(options));
    Handle("App.PushState", "", handed, {{"InGame", "1"}, {"Extra", "x"}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSMenu", "GSOptions"}));
    // On push, the state's own InGame=0 wins over the event's InGame=1, while Extra is added. On
    // change, shown below, the event's parameters replace the state's altogether.
    EXPECT_EQ(At(1)->GetParameters(), (StateParameters{{"InGame", "0"}, {"Extra", "x"}}));
    // Claiming the state removes it from PendingStates.
    EXPECT_EQ(PendingStates::Count(), 0u);

    // Change: the state's parameters are replaced by the event's.
    auto menu = GlobalClassRegistry::Instance().CreateAs<State>("GSMenu");
    menu->SetParameters({{"Old", "1"}});
    const std::intptr_t second = PendingStates::Hold(std::move(menu));
    Handle("App.ChangeState", "", second, {{"New", "1"}});
    // ChangeState replaced the active Options with the handed-over Menu and left the bottom Menu
    // where it was.
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSMenu", "GSMenu"}));
    EXPECT_EQ(At(1)->GetParameters(), (StateParameters{{"New", "1"}}));

    // The same number again names nothing any more.
    Handle("App.PushState", "", second);
    EXPECT_EQ(manager.GetStateCount(), 2u);
}

TEST_F(AppStateEvents, OldStateNamesTheStateToReplaceWhenItIsOnTheStack)
{
    Build({"GSMenu", "GSOptions"});
    State* const bottom = At(0);
    // OldState carries the bottom state's address in decimal. Because that state is on the stack,
    // it is the one replaced rather than the active top state.
    Handle("App.ChangeState", "GSOptions(OldState=" + Address(bottom) + ")");
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSOptions", "GSOptions"}));
    EXPECT_NE(At(0), bottom);

    // A number naming no stacked state counts as absent: the active state goes.
    State* const keep = At(0);
    // Here OldState arrives through the event's parameters instead of the text.
    Handle("App.ChangeState", "GSMenu", 0, {{"OldState", "4660"}});
    EXPECT_EQ(manager.GetStates().front(), keep);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSOptions", "GSMenu"}));
}

TEST_F(AppStateEvents, PopEventsTakeTheStateFromTheFirstIntOrTheirParameters)
{
    Build({"GSMenu", "GSOptions", "GSOptions"});
    State* const middle = At(1);

    // A state popping itself through the queue; the next active one resumes with the event's parameters.
    Handle("App.PopState", "", reinterpret_cast<std::intptr_t>(middle), {{"Score", "10"}});
    EXPECT_EQ(manager.GetStateCount(), 2u);
    EXPECT_FALSE(manager.IsOnStack(middle));
    // The popped state's Exit and destruction come before Resume on the state that stays active.
    EXPECT_EQ(journal, (Journal{"GSOptions.Exit", "GSOptions.~", "GSOptions.Resume(Score=10)"}));

    // The same number again: that state is gone, and no other one is popped for it.
    journal.clear();
    Handle("App.PopState", "", reinterpret_cast<std::intptr_t>(middle));
    Handle("App.PopAnyState", "", reinterpret_cast<std::intptr_t>(middle));
    EXPECT_EQ(manager.GetStateCount(), 2u);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Contains("[Warning]XFrameApp: PopState for a state that is not on the stack ignored"));

    // A text: its parameters go to the state that resumes.
    Handle("App.PopState", "Whatever(k=v)", 0, {{"ignored", "1"}});
    EXPECT_EQ(journal, (Journal{"GSOptions.Exit", "GSOptions.~", "GSMenu.Resume(k=v)"}));

    // PopAnyState with the parameter State in hexadecimal; plain resume.
    Build({"GSOptions"});
    char hex[32];
    // Writes the address as 0x followed by hex digits. The tests expect the State parameter to
    // accept this form as well as the decimal one used for OldState.
    std::snprintf(hex, sizeof hex, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::intptr_t>(At(0))));
    Handle("App.PopAnyState", "", 0, {{"State", hex}});
    EXPECT_EQ(journal, (Journal{"GSMenu.Exit", "GSMenu.~", "GSOptions.Resume()"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"GSOptions"}));
}

TEST_F(AppStateEvents, OtherEventsAreLeftToTheApplication)
{
    // StateEvents knows App.ShutDown by its id but returns false for it, leaving the event to the
    // application.
    EXPECT_EQ(events.GetShutDownId(), queue.GetEventId("App.ShutDown"));
    EXPECT_FALSE(Handle("App.ShutDown"));
    Zubo::NamedEvent other;
    other.id = queue.RegisterEvent("Game.Other");
    EXPECT_FALSE(events.HandleStateEvent(other));
}

} // namespace
