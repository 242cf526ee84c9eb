#include "app/GameStateManager.h"

#include <algorithm>
#include <utility>

#include "base/Strings.h"
#include "devices/XRenderer.h"
#include "services/EventQueue.h"
#include "services/IService.h"

namespace Zubo::Gamebase
{

// ---------------------------------------------------------------- running guard

template <class R>
IGameStateManager<R>::Running::Running(IGameStateManager& manager, State* state) : manager_(manager)
{
    manager_.running_.push_back(state);
}

template <class R> IGameStateManager<R>::Running::~Running()
{
    manager_.running_.pop_back();
    manager_.ReleaseFinished();
}

template <class R> void IGameStateManager<R>::Destroy(std::unique_ptr<State> state)
{
    if (std::find(running_.begin(), running_.end(), state.get()) != running_.end())
        doomed_.push_back(std::move(state));
    // else: destroyed here, as it leaves scope
}

template <class R> void IGameStateManager<R>::ReleaseFinished()
{
    if (doomed_.empty()) return;
    // Destroy outside the list: a destructor must not find it half changed.
    std::vector<std::unique_ptr<State>> finished;
    for (auto it = doomed_.begin(); it != doomed_.end();)
    {
        if (std::find(running_.begin(), running_.end(), it->get()) == running_.end())
        {
            finished.push_back(std::move(*it));
            it = doomed_.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- manager

template <class R>
IGameStateManager<R>::IGameStateManager(IEventQueue* queue) : queue_(queue ? queue : GetEventQueue())
{
    initializedId_ = queue_->RegisterEvent("App.StateInitialized");
    exitedId_ = queue_->RegisterEvent("App.StateExited");
    // Registered for game code; the stack itself never sends these three.
    pushedOnStackId_ = queue_->RegisterEvent("App.StatePushedOnStack");
    removedFromStackId_ = queue_->RegisterEvent("App.StateRemovedFromStack");
    sendStateParamId_ = queue_->RegisterEvent("App.SendStateParam");
}

template <class R> IGameStateManager<R>::~IGameStateManager()
{
    PopAllStates();
    doomed_.clear();
    queue_->UnregisterEvent(initializedId_);
    queue_->UnregisterEvent(exitedId_);
    queue_->UnregisterEvent(pushedOnStackId_);
    queue_->UnregisterEvent(removedFromStackId_);
    queue_->UnregisterEvent(sendStateParamId_);
}

template <class R> void IGameStateManager<R>::PushState(std::unique_ptr<State> state)
{
    if (!state) return;
    State* const raw = state.get();
    Notify(Change::BeforePush, raw);

    if (State* const active = GetActiveState())
    {
        Running running(*this, active);
        active->Pause();
    }

    raw->manager_ = this;
    const Ref ref{raw, ++nextSerial_};
    stack_.push_back({std::move(state), ref.serial});

    Running running(*this, raw);
    raw->Enter();
    // A state that popped itself while entering has already been reported gone.
    if (!Holds(ref)) return;
    Notify(Change::AfterPush, raw);
    Post(initializedId_, *raw);
}

template <class R> void IGameStateManager<R>::PopState(State* state)
{
    State* target = state ? state : GetActiveState();
    if (!target) target = GetTopState();
    Pop(target, ResumeKind::Plain, nullptr);
}

template <class R>
void IGameStateManager<R>::PopStateWithParameters(const StateParameters& parameters, State* state)
{
    // A copy: the parameters may belong to the state that is destroyed.
    const StateParameters copy = parameters;
    State* target = state ? state : StateNamedBy(copy);
    if (!target) target = GetTopState();
    Pop(target, ResumeKind::WithParameters, &copy);
}

template <class R> void IGameStateManager<R>::PopAnyState(const StateParameters& parameters, State* state)
{
    if (stack_.empty()) return;
    State* target = state ? state : StateNamedBy(parameters);
    if (!target) target = GetTopState();
    Pop(target, ResumeKind::Plain, nullptr);
}

template <class R> void IGameStateManager<R>::ChangeState(std::unique_ptr<State> newState, State* oldState)
{
    ++changeDepth_;
    PopState(oldState);
    PushState(std::move(newState));
    --changeDepth_;
}

template <class R> void IGameStateManager<R>::PopAllStates()
{
    while (!stack_.empty())
        PopState(nullptr);
}

template <class R>
void IGameStateManager<R>::Pop(State* state, ResumeKind resume, const StateParameters* parameters)
{
    if (!state || !IsOnStack(state)) return;
    Notify(Change::BeforePop, state);

    auto it =
        std::find_if(stack_.begin(), stack_.end(), [&](const Entry& e) { return e.state.get() == state; });
    if (it == stack_.end()) // an observer popped it meanwhile
        return;
    std::unique_ptr<State> owned = std::move(it->state);
    stack_.erase(it);

    owned->Exit();
    Post(exitedId_, *owned);
    Notify(Change::AfterPop, owned.get());
    Destroy(std::move(owned));

    State* const active = GetActiveState();
    if (active && changeDepth_ == 0)
    {
        Running running(*this, active);
        if (resume == ResumeKind::WithParameters)
            active->Resume(*parameters);
        else
            active->Resume();
    }
}

template <class R> void IGameStateManager<R>::Update(float seconds)
{
    const std::vector<Ref> states = Snapshot();
    bool covered = false;
    for (auto it = states.rbegin(); it != states.rend(); ++it)
    {
        if (!Holds(*it)) continue;
        State* const state = it->state;
        const bool realTime = !covered || state->PassesThrough() || state->RunsWhenCovered();
        const bool covers = state->Covers();
        {
            Running running(*this, state);
            state->Update(realTime ? seconds : 0.0f);
        }
        if (covers) covered = true;
    }
}

template <class R> void IGameStateManager<R>::TickActive()
{
    if (State* const active = GetActiveState())
    {
        Running running(*this, active);
        active->Tick();
    }
}

template <class R> void IGameStateManager<R>::DisplayState(State* state, R& renderer)
{
    if (!IsOnStack(state)) return;
    Running running(*this, state);
    state->Display(renderer);
}

template <class R> void IGameStateManager<R>::ActivateStates()
{
    for (const Ref& ref : Snapshot())
        if (Holds(ref))
        {
            Running running(*this, ref.state);
            ref.state->Activate();
        }
}

template <class R> void IGameStateManager<R>::DeactivateStates()
{
    for (const Ref& ref : Snapshot())
        if (Holds(ref))
        {
            Running running(*this, ref.state);
            ref.state->Deactivate();
        }
}

template <class R> bool IGameStateManager<R>::OnEvent(const GUI::OutputEvent& event)
{
    State* const active = GetActiveState();
    if (!active) return false;
    Running running(*this, active);
    return active->OnOutput(event);
}

template <class R> typename IGameStateManager<R>::State* IGameStateManager<R>::GetActiveState() const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (!it->state->PassesThrough()) return it->state.get();
    return nullptr;
}

template <class R> typename IGameStateManager<R>::State* IGameStateManager<R>::GetTopState() const
{
    return stack_.empty() ? nullptr : stack_.back().state.get();
}

template <class R> std::vector<typename IGameStateManager<R>::State*> IGameStateManager<R>::GetStates() const
{
    std::vector<State*> states;
    states.reserve(stack_.size());
    for (const Entry& entry : stack_)
        states.push_back(entry.state.get());
    return states;
}

template <class R> bool IGameStateManager<R>::IsOnStack(const State* state) const
{
    if (!state) return false;
    for (const Entry& entry : stack_)
        if (entry.state.get() == state) return true;
    return false;
}

template <class R>
typename IGameStateManager<R>::State* IGameStateManager<R>::FindState(std::intptr_t value) const
{
    if (value == 0) return nullptr;
    for (const Entry& entry : stack_)
        if (reinterpret_cast<std::intptr_t>(entry.state.get()) == value) return entry.state.get();
    return nullptr;
}

template <class R>
typename IGameStateManager<R>::State*
IGameStateManager<R>::StateNamedBy(const StateParameters& parameters) const
{
    const auto it = parameters.find("State");
    if (it == parameters.end()) return nullptr;
    return FindState(static_cast<std::intptr_t>(Strings::ParseInt(it->second)));
}

template <class R> bool IGameStateManager<R>::Holds(const Ref& ref) const
{
    for (const Entry& entry : stack_)
        if (entry.state.get() == ref.state) return entry.serial == ref.serial;
    return false;
}

template <class R> std::vector<typename IGameStateManager<R>::Ref> IGameStateManager<R>::Snapshot() const
{
    std::vector<Ref> refs;
    refs.reserve(stack_.size());
    for (const Entry& entry : stack_)
        refs.push_back({entry.state.get(), entry.serial});
    return refs;
}

template <class R> void IGameStateManager<R>::Notify(int kind, State* state)
{
    Change change;
    change.kind = kind;
    change.state = state;
    observers_.Send(change);
}

template <class R> void IGameStateManager<R>::Post(int id, const State& state)
{
    NamedEvent event;
    event.id = id;
    event.text = state.GetClassName();
    queue_->QueueEvent(event);
}

// ---------------------------------------------------------------- GUI manager

template <class R>
GUIGameStateManager<R>::GUIGameStateManager(IEventQueue* queue) : IGameStateManager<R>(queue)
{
    this->AddObserver(MakeDelegate<void(const StateChange<R>&)>(this, &GUIGameStateManager::OnStateChange));
}

template <class R> GUIGameStateManager<R>::~GUIGameStateManager()
{
    // Pop while the observer still exists, so every screen is taken down.
    this->PopAllStates();
    this->RemoveObserver(
        MakeDelegate<void(const StateChange<R>&)>(this, &GUIGameStateManager::OnStateChange));
}

template <class R> void GUIGameStateManager<R>::OnStateChange(const StateChange<R>& change)
{
    IEnvironment* const environment = GetEnvironment();
    if (!environment || !environment->GetService("GUI")) return;

    // Screens of the stacked states. They arrive with the GUI displayer and
    // class factory; this is where they are handled:
    //  BeforePush: a state without a screen gets a new "Screen" component from
    //    the GUI's class registry (else the error "Screen is not a registered
    //    GUI class (add GUIScreen to project!)"), remembered as made for this
    //    push, sized to "WindowFrame"'s display size in GUI units and added to
    //    the GUI root.
    //  AfterPush: the remembered screen is dropped from the record (replaced
    //    and destroyed when the state now has another one); the state's screen
    //    becomes owner drawn (flag 0x4000), gets the paint handler for
    //    GUI::OutputEvent::Paint that calls DisplayState, and takes over the
    //    focus target it names.
    //  AfterPop: the screen is deleted from the GUI root (destroyed at the next
    //    flush) and the state's screen cleared.
    // Until then a state is drawn by the application calling DisplayState.
    (void)change;
}

template class IGameStateManager<XRenderer>;
template class GUIGameStateManager<XRenderer>;

} // namespace Zubo::Gamebase
