#pragma once
// The stack of game states. The top-most state that does not pass through is
// the active one: it gets the fixed-step ticks, GUI output events and resume
// calls. Every state is updated each frame and drawn bottom to top.
//
// The manager owns the states on its stack. A state is never destroyed while
// one of its own operations that the manager called is still running (a
// state that pops itself in Tick, Update, OnOutput ... is destroyed once that
// call has returned), so all calls into states go through the manager:
// TickActive, Update, DisplayState, ActivateStates, DeactivateStates, OnEvent.
//
// Changes are reported to observers ({kind, state}: 1 before a push, 2 after
// it, 3 before a pop, 4 after it) and to the event queue ("App.StateInitialized"
// after a push, "App.StateExited" after a pop, both with the state's name).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/GameState.h"
#include "base/Delegate.h"
#include "gui/OutputEvent.h"
#include "services/EventHandler.h"

namespace Zubo
{
class IEventQueue;
}

namespace GUI
{
class Component;
class GUIComponentDisplayer;
} // namespace GUI

namespace Zubo::Gamebase
{

template <class R> struct StateChange
{
    enum
    {
        BeforePush = 1,
        AfterPush = 2,
        BeforePop = 3,
        AfterPop = 4
    };

    int kind = 0;
    IGameState<R>* state = nullptr;
};

template <class R> class IGameStateManager : public EventListener<GUI::OutputEvent>
{
public:
    using State = IGameState<R>;
    using Change = StateChange<R>;
    using Observer = Delegate<void(const Change&)>;

    // Registers the manager's event names on queue (null: the process-wide queue).
    explicit IGameStateManager(IEventQueue* queue = nullptr);
    // Pops the remaining states and unregisters the event names.
    ~IGameStateManager() override;
    IGameStateManager(const IGameStateManager&) = delete;
    IGameStateManager& operator=(const IGameStateManager&) = delete;

    // Pauses the active state, pushes state on top and enters it.
    void PushState(std::unique_ptr<State> state);
    // Pops state; with null the active state, or the top one when none is active.
    // The new active state gets Resume().
    void PopState(State* state = nullptr);
    // Pops state; with null the state named by the parameter "State" (its
    // address as number text), else the top one. The new active state gets
    // Resume(parameters).
    void PopStateWithParameters(const StateParameters& parameters, State* state = nullptr);
    // As PopStateWithParameters, but the new active state gets Resume().
    void PopAnyState(const StateParameters& parameters, State* state = nullptr);
    // Pops oldState (null: the active one) and pushes newState. The state
    // between the two is not resumed, only paused by the push.
    void ChangeState(std::unique_ptr<State> newState, State* oldState = nullptr);
    // Pops the active state until the stack is empty (shutdown).
    void PopAllStates();

    // Per-frame update, top down: every state gets seconds until a covering
    // state has been passed; below it only states that pass through or run
    // when covered do, the others get 0.
    void Update(float seconds);
    // One fixed step of the active state.
    void TickActive();
    // Lets a stacked state draw itself (nothing when it is not on the stack).
    void DisplayState(State* state, R& renderer);
    // Focus changes of the main window, bottom to top.
    void ActivateStates();
    void DeactivateStates();
    // A GUI output event goes to the active state's OnOutput.
    bool OnEvent(const GUI::OutputEvent& event) override;

    State* GetActiveState() const;
    State* GetTopState() const;
    std::size_t GetStateCount() const { return stack_.size(); }
    // The stack, bottom first.
    std::vector<State*> GetStates() const;
    bool IsOnStack(const State* state) const;
    // The stacked state whose address is value, or null. The number is only
    // compared with the addresses of stacked states, never used as a pointer.
    State* FindState(std::intptr_t value) const;
    // Above 0 while ChangeState is under way.
    int GetChangeDepth() const { return changeDepth_; }

    void AddObserver(const Observer& observer) { observers_.AddHandler(observer); }
    void RemoveObserver(const Observer& observer) { observers_.RemoveHandler(observer); }

private:
    enum class ResumeKind
    {
        Plain,
        WithParameters
    };

    struct Entry
    {
        std::unique_ptr<State> state;
        std::uint64_t serial = 0; // tells a state apart from a later one at the same address
    };

    struct Ref
    {
        State* state;
        std::uint64_t serial;
    };

    // Marks a state as inside one of its operations for the guard's lifetime.
    class Running
    {
    public:
        Running(IGameStateManager& manager, State* state);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        IGameStateManager& manager_;
    };

    void Pop(State* state, ResumeKind resume, const StateParameters* parameters);
    State* StateNamedBy(const StateParameters& parameters) const;
    bool Holds(const Ref& ref) const;
    std::vector<Ref> Snapshot() const;
    void Notify(int kind, State* state);
    void Post(int id, const State& state);
    // Destroys state now, or once its running operation has returned.
    void Destroy(std::unique_ptr<State> state);
    void ReleaseFinished();

    IEventQueue* queue_;
    int initializedId_ = 0;
    int exitedId_ = 0;
    int pushedOnStackId_ = 0;
    int removedFromStackId_ = 0;
    int sendStateParamId_ = 0;

    std::vector<Entry> stack_; // bottom first
    std::uint64_t nextSerial_ = 0;
    int changeDepth_ = 0;
    EventHandler<Change> observers_;

    std::vector<State*> running_;                // states inside an operation, innermost last
    std::vector<std::unique_ptr<State>> doomed_; // popped while running
};

// The manager the application owns: it also gives each state its GUI screen.
template <class R> class GUIGameStateManager : public IGameStateManager<R>
{
public:
    explicit GUIGameStateManager(IEventQueue* queue = nullptr);
    ~GUIGameStateManager() override;

    // The state whose screen screen is, or null.
    IGameState<R>* StateOfScreen(const GUI::Component* screen) const;

private:
    // The first observer: creates, sizes, attaches and deletes the screens of
    // stacked states through the "GUI" service; nothing while it is missing.
    void OnStateChange(const StateChange<R>& change);
    // A new "Screen" for state, sized to the display and put on the GUI root;
    // null (logged) when the class is not registered.
    GUI::GUIComponent* MakeScreen(GUI::GUIComponentDisplayer& gui);
    // The paint output of a state's screen: the state draws itself.
    void OnPaint(GUI::OutputEvent& event);

    // Screens made for a state just before its push, until the push is done.
    std::map<IGameState<R>*, GUI::GUIComponent*> made_;
    // The state each drawn screen belongs to.
    std::map<const GUI::Component*, IGameState<R>*> screens_;
};

extern template class IGameStateManager<XRenderer>;
extern template class GUIGameStateManager<XRenderer>;

} // namespace Zubo::Gamebase
