/*
 * Implements the game-state stack and its GUI variant, instantiated for XRenderer. Pause, Enter,
 * Resume, Update, Tick, Display, Activate, Deactivate and OnOutput run inside a Running guard that
 * records the state in running_; a state popped during such a call is parked in doomed_ and freed
 * by ReleaseFinished once no guard names it. Pushes and pops notify observers before and after,
 * and post the state's class name to the event queue. Loops over the stack walk a Snapshot of
 * {pointer, serial} pairs and check Holds before each call, since a state's call may push or pop
 * others. The GUI manager observes its own changes to make, attach and delete each GUI state's
 * screen, and sends that screen's paint output back to DisplayState.
 */
#include "app/GameStateManager.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "base/Strings.h"
#include "devices/XRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "services/EventQueue.h"
#include "services/IService.h"
#include "services/RenderFrame.h"

namespace Zubo::Gamebase
{

// ---------------------------------------------------------------- running guard

template <class R>
IGameStateManager<R>::Running::Running(IGameStateManager& manager, State* state) : manager_(manager)
{
    // Guards nest, so one state can appear several times, once per call in progress (a state's
    // Update that pushes another pauses the same state again).
    manager_.running_.push_back(state);
}

template <class R> IGameStateManager<R>::Running::~Running()
{
    // Guards are scoped, so they end in reverse order and the innermost entry is the one removed;
    // any parked state that is no longer named anywhere in running_ is then freed.
    manager_.running_.pop_back();
    manager_.ReleaseFinished();
}

template <class R> void IGameStateManager<R>::Destroy(std::unique_ptr<State> state)
{
    // Any entry counts, not just the innermost: a state that pops itself in Tick stays alive until
    // TickActive's guard ends.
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
        // A state named more than once in running_ stays parked until its outermost guard ends.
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
    // Each id is unregistered again in the destructor, so the queue must outlive the manager.
    initializedId_ = queue_->RegisterEvent("App.StateInitialized");
    exitedId_ = queue_->RegisterEvent("App.StateExited");
    // Registered for game code; the stack itself never sends these three.
    pushedOnStackId_ = queue_->RegisterEvent("App.StatePushedOnStack");
    removedFromStackId_ = queue_->RegisterEvent("App.StateRemovedFromStack");
    sendStateParamId_ = queue_->RegisterEvent("App.SendStateParam");
}

template <class R> IGameStateManager<R>::~IGameStateManager()
{
    // Popping first lets the remaining states exit and post their events while the ids are still
    // registered; clearing doomed_ then frees any state still parked.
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
    // A null push does nothing, and observers hear nothing of it.
    if (!state) return;
    State* const raw = state.get();
    // BeforePush comes before the pause and before Enter, so an observer can prepare the new state
    // (the GUI manager gives it its screen) before it runs.
    Notify(Change::BeforePush, raw);

    // Only the active state is paused; pass-through states above it are not.
    if (State* const active = GetActiveState())
    {
        Running running(*this, active);
        active->Pause();
    }

    // Set before Enter, so the state can reach its manager from inside Enter.
    raw->manager_ = this;
    // Serials start at 1 and only grow. Example: A at address X gets serial 3 and is popped, B
    // later lands at X with serial 4; a Ref {X, 3} taken earlier no longer Holds.
    const Ref ref{raw, ++nextSerial_};
    stack_.push_back({std::move(state), ref.serial});

    // This guard lasts to the end of the function, so a state that popped itself in Enter is freed
    // only on return.
    Running running(*this, raw);
    raw->Enter();
    // A state that popped itself while entering has already been reported gone.
    if (!Holds(ref)) return;
    Notify(Change::AfterPush, raw);
    Post(initializedId_, *raw);
}

template <class R> void IGameStateManager<R>::PopState(State* state)
{
    // The fallback to the top state covers a stack where every state passes through; Pop ignores a
    // pointer it does not find on the stack.
    State* target = state ? state : GetActiveState();
    if (!target) target = GetTopState();
    Pop(target, ResumeKind::Plain, nullptr);
}

template <class R>
void IGameStateManager<R>::PopStateWithParameters(const StateParameters& parameters, State* state)
{
    // A copy: the parameters may belong to the state that is destroyed.
    const StateParameters copy = parameters;
    // Unlike PopState, a missing or unknown "State" name falls back to the top state, not the
    // active one.
    State* target = state ? state : StateNamedBy(copy);
    if (!target) target = GetTopState();
    // copy lives until Pop returns, so the pointer handed on to Resume stays valid.
    Pop(target, ResumeKind::WithParameters, &copy);
}

template <class R> void IGameStateManager<R>::PopAnyState(const StateParameters& parameters, State* state)
{
    if (stack_.empty()) return;
    State* target = state ? state : StateNamedBy(parameters);
    if (!target) target = GetTopState();
    // The parameters only choose the target; the newly active state gets the plain Resume().
    Pop(target, ResumeKind::Plain, nullptr);
}

template <class R> void IGameStateManager<R>::ChangeState(std::unique_ptr<State> newState, State* oldState)
{
    // While changeDepth_ is above 0, Pop does not resume the uncovered state; the push pauses it
    // instead. Example: [Menu, Play], ChangeState(Options): Play exits, Menu gets Pause (no
    // Resume), Options enters. With a null newState, Menu is neither resumed nor paused.
    ++changeDepth_;
    PopState(oldState);
    PushState(std::move(newState));
    --changeDepth_;
}

template <class R> void IGameStateManager<R>::PopAllStates()
{
    // Each turn takes the active state, or the top one when all remaining states pass through, so
    // pass-through states above the active one are popped after it.
    while (!stack_.empty())
        PopState(nullptr);
}

template <class R>
void IGameStateManager<R>::Pop(State* state, ResumeKind resume, const StateParameters* parameters)
{
    // Popping null or a state not on the stack does nothing and notifies nobody.
    if (!state || !IsOnStack(state)) return;
    // The state is still on the stack here; an observer may pop it itself, which the search below
    // detects.
    Notify(Change::BeforePop, state);

    auto it =
        std::find_if(stack_.begin(), stack_.end(), [&](const Entry& e) { return e.state.get() == state; });
    if (it == stack_.end()) // an observer popped it meanwhile
        return;
    // The state leaves the stack before Exit, so during Exit, the posted event and AfterPop it is
    // no longer stacked and GetActiveState already finds the state below.
    std::unique_ptr<State> owned = std::move(it->state);
    stack_.erase(it);

    owned->Exit();
    Post(exitedId_, *owned);
    Notify(Change::AfterPop, owned.get());
    // Freed now, or parked until its own running call returns.
    Destroy(std::move(owned));

    // The active state is resumed even when the popped state was not the active one.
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
    // A state pushed during the loop is not updated this frame; one popped during it is skipped by
    // Holds.
    const std::vector<Ref> states = Snapshot();
    bool covered = false;
    for (auto it = states.rbegin(); it != states.rend(); ++it)
    {
        if (!Holds(*it)) continue;
        State* const state = it->state;
        // Example: once a covering state has been passed, a lower state that neither passes
        // through nor runs when covered gets 0; with the default RunsWhenCovered true it still
        // gets seconds.
        const bool realTime = !covered || state->PassesThrough() || state->RunsWhenCovered();
        // Read before the call: a state that pops itself in Update is freed when the guard below
        // ends, so its flag must not be read afterwards.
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
    // Nothing when the stack is empty or every state passes through.
    if (State* const active = GetActiveState())
    {
        Running running(*this, active);
        active->Tick();
    }
}

template <class R> void IGameStateManager<R>::DisplayState(State* state, R& renderer)
{
    // The pointer comes from outside, e.g. the screen paint handler, so it is checked first.
    if (!IsOnStack(state)) return;
    Running running(*this, state);
    state->Display(renderer);
}

template <class R> void IGameStateManager<R>::ActivateStates()
{
    // Bottom to top; Holds skips states that an earlier state's Activate popped.
    for (const Ref& ref : Snapshot())
        if (Holds(ref))
        {
            Running running(*this, ref.state);
            ref.state->Activate();
        }
}

template <class R> void IGameStateManager<R>::DeactivateStates()
{
    // Same order and skipping as ActivateStates.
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
    // False when there is no active state; otherwise the state's OnOutput answer is returned as
    // is.
    if (!active) return false;
    Running running(*this, active);
    return active->OnOutput(event);
}

template <class R> typename IGameStateManager<R>::State* IGameStateManager<R>::GetActiveState() const
{
    // Scans from the top; a pass-through state is never chosen.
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
    // 0 is rejected first, so it never names a state.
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
    // Example: {"State": "140000"} looks for the stacked state at that address; without a "State"
    // key the result is null and callers fall back to the top state.
    return FindState(static_cast<std::intptr_t>(Strings::ParseInt(it->second)));
}

template <class R> bool IGameStateManager<R>::Holds(const Ref& ref) const
{
    // Found by address, then the serial decides, so a new state at a popped state's address does
    // not match an old Ref.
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
    // Observers run within this call and may push or pop, which is why callers recheck the stack
    // with Holds or IsOnStack afterwards.
    observers_.Send(change);
}

template <class R> void IGameStateManager<R>::Post(int id, const State& state)
{
    NamedEvent event;
    event.id = id;
    // The event's text is the state's class name.
    event.text = state.GetClassName();
    queue_->QueueEvent(event);
}

// ---------------------------------------------------------------- GUI manager

template <class R>
GUIGameStateManager<R>::GUIGameStateManager(IEventQueue* queue) : IGameStateManager<R>(queue)
{
    // The destructor builds the same delegate to remove it again.
    this->AddObserver(MakeDelegate<void(const StateChange<R>&)>(this, &GUIGameStateManager::OnStateChange));
}

template <class R> GUIGameStateManager<R>::~GUIGameStateManager()
{
    // Pop while the observer still exists, so every screen is taken down.
    this->PopAllStates();
    // The base destructor's own PopAllStates then finds an empty stack.
    this->RemoveObserver(
        MakeDelegate<void(const StateChange<R>&)>(this, &GUIGameStateManager::OnStateChange));
}

template <class R> GUI::GUIComponent* GUIGameStateManager<R>::MakeScreen(GUI::GUIComponentDisplayer& gui)
{
    // The GUI root takes the new component over through Add; the pointer returned is the one Add
    // gives back.
    std::unique_ptr<GUI::GUIComponent> made = gui.Create("Screen");
    if (!made)
    {
        LogError("Screen is not a registered GUI class (add GUIScreen to project!)");
        return nullptr;
    }
    // Sized only when the "WindowFrame" service exists; otherwise the screen keeps its default
    // size.
    if (auto* frame = RenderFrame::From(GetEnvironment()->GetService("WindowFrame")))
        made->SetSize(frame->displayWidth, frame->displayHeight);
    // The GUI root owns every screen it holds.
    return gui.Add(std::move(made));
}

template <class R> void GUIGameStateManager<R>::OnStateChange(const StateChange<R>& change)
{
    IEnvironment* const environment = GetEnvironment();
    auto* gui =
        environment ? dynamic_cast<GUI::GUIComponentDisplayer*>(environment->GetService("GUI")) : nullptr;
    auto* state = dynamic_cast<GUIGameState<R>*>(change.state);
    // Nothing happens without the "GUI" service or for states that are not GUIGameState.
    if (!gui || !state) return;
    switch (change.kind)
    {
    case StateChange<R>::BeforePush:
        // A screen is made only when the state has none; made_ marks it as made here until the
        // push completes.
        if (!state->GetScreen())
            if (GUI::GUIComponent* screen = MakeScreen(*gui))
            {
                state->SetScreen(screen);
                made_[state] = screen;
            }
        break;
    case StateChange<R>::AfterPush:
    {
        bool replaced = false;
        // If Enter put in a screen of its own, ours is detached and destroyed later, and replaced
        // makes sure the state's screen is added to the GUI root.
        if (const auto it = made_.find(state); it != made_.end())
        {
            // The state set a screen of its own while it entered: ours goes.
            if (it->second != state->GetScreen())
            {
                if (GUI::ComponentContainer* parent = it->second->GetParent())
                    gui->DestroyLater(parent->RemoveComponent(it->second));
                replaced = true;
            }
            made_.erase(it);
        }
        // A state still without a screen, e.g. one that cleared it in Enter, gets another try.
        if (!state->GetScreen())
            if (GUI::GUIComponent* screen = MakeScreen(*gui)) state->SetScreen(screen);
        GUI::GUIComponent* screen = state->GetScreen();
        // Without a "Screen" class the state is drawn by the application directly.
        if (!screen) break;
        // Owner-drawn: the screen's Paint output reaches OnPaint, which lets the state draw itself
        // through DisplayState.
        screen->SetFlags(GUI::Component::OwnerDrawn, GUI::Component::OwnerDrawn);
        screen->AddHandler(GUI::OutputEvent::Paint,
                           MakeDelegate<void(GUI::OutputEvent&)>(this, &GUIGameStateManager::OnPaint));
        screens_[screen] = state;
        // Screens from MakeScreen already sit on the GUI root, so only a parentless screen or one
        // that replaced ours is added here.
        if (replaced || !screen->GetParent()) gui->AddComponent(screen);
        // A focus target the screen names before it joined the GUI.
        if (GUI::Component* target = screen->ComponentContainer::GetFocus()) gui->SetFocus(target);
        break;
    }
    case StateChange<R>::AfterPop:
        // The paint handler and screens_ entry go first, so a paint arriving later cannot reach
        // the popped state.
        if (GUI::GUIComponent* screen = state->GetScreen())
        {
            screens_.erase(screen);
            screen->RemoveHandler(GUI::OutputEvent::Paint,
                                  MakeDelegate<void(GUI::OutputEvent&)>(this, &GUIGameStateManager::OnPaint));
            if (GUI::ComponentContainer* parent = screen->GetParent()) parent->DeleteComponent(screen);
        }
        // Cleared even when there was no screen, so a parked state keeps no screen pointer.
        state->SetScreen(nullptr);
        break;
    default:
        break;
    }
}

template <class R> IGameState<R>* GUIGameStateManager<R>::StateOfScreen(const GUI::Component* screen) const
{
    const auto it = screens_.find(screen);
    return it == screens_.end() ? nullptr : it->second;
}

template <class R> void GUIGameStateManager<R>::OnPaint(GUI::OutputEvent& event)
{
    // data is read as a PaintRecord; the state draws only when the sender is a known screen and a
    // renderer is given, which is cast to R.
    const auto* paint = reinterpret_cast<const GUI::PaintRecord*>(event.data);
    IGameState<R>* state = StateOfScreen(event.sender);
    if (state && paint && paint->renderer) this->DisplayState(state, *static_cast<R*>(paint->renderer));
}

// Explicit instantiations matching the header's extern declarations.
template class IGameStateManager<XRenderer>;
template class GUIGameStateManager<XRenderer>;

} // namespace Zubo::Gamebase
