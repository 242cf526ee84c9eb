/*
 * Turns the queue's state events into state-manager calls. The constructor registers five event
 * names and keeps their ids, and HandleStateEvent dispatches by id. Change and push first claim a
 * held state by the first int; otherwise they create one by name from the registry, using the
 * request text. Pops may aim at one stack state named by the first int. The shut-down id is
 * registered but not matched here, so HandleStateEvent returns false for it.
 */
#include "app/StateEvents.h"

#include <utility>

#include "base/GlobalClassRegistry.h"
#include "app/PendingStates.h"
#include "app/StateRequest.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "services/EventQueue.h"

namespace Zubo::Gamebase
{

StateEvents::StateEvents(Manager& manager, IEventQueue* queue)
    : manager_(manager), queue_(queue ? queue : GetEventQueue())
{
    changeStateId_ = queue_->RegisterEvent("App.ChangeState");
    pushStateId_ = queue_->RegisterEvent("App.PushState");
    popStateId_ = queue_->RegisterEvent("App.PopState");
    popAnyStateId_ = queue_->RegisterEvent("App.PopAnyState");
    shutDownId_ = queue_->RegisterEvent("App.ShutDown");
}

StateEvents::~StateEvents()
{
    queue_->UnregisterEvent(changeStateId_);
    queue_->UnregisterEvent(pushStateId_);
    queue_->UnregisterEvent(popStateId_);
    queue_->UnregisterEvent(popAnyStateId_);
    queue_->UnregisterEvent(shutDownId_);
}

bool StateEvents::HandleStateEvent(const NamedEvent& event)
{
    if (event.id == changeStateId_)
        ChangeState(event);
    else if (event.id == pushStateId_)
        PushState(event);
    else if (event.id == popStateId_)
        Pop(event, false);
    else if (event.id == popAnyStateId_)
        Pop(event, true);
    else
        return false;
    return true;
}

void StateEvents::ChangeState(const NamedEvent& event)
{
    // Claim yields only a held state, so any other param1, 0 included, falls through to the text
    // form.
    if (std::unique_ptr<State> state = PendingStates::Claim(event.param1))
    {
        state->SetParameters(event.parameters);
        manager_.ChangeState(std::move(state), nullptr);
        return;
    }
    if (event.text.empty())
    {
        LogError("XFrameApp: ChangeState event without set state encountered!");
        return;
    }

    // Text "GSMenu(Level=2)" with event parameters {Mode=a} gives the name GSMenu and the
    // parameters {Level=2, Mode=a}.
    StateRequest request = ParseStateRequest(event.text, event.parameters);
    // Null both for an unknown name and for a registered class that is not a State; the warning
    // covers both.
    std::unique_ptr<State> state = GlobalClassRegistry::Instance().CreateAs<State>(request.name);
    if (!state)
    {
        LogWarning("XFrameApp: Trying to change to unregistered state %s", request.name.c_str());
        return;
    }

    State* oldState = nullptr;
    // OldState is read as a decimal number; FindState's null for a value not on the stack is
    // passed on as no old state.
    const auto old = request.parameters.find("OldState");
    if (old != request.parameters.end())
        oldState = manager_.FindState(static_cast<std::intptr_t>(Strings::ParseIntBase(old->second, 10)));

    // OldState stays among the parameters the new state receives.
    state->SetParameters(std::move(request.parameters));
    manager_.ChangeState(std::move(state), oldState);
}

void StateEvents::PushState(const NamedEvent& event)
{
    if (std::unique_ptr<State> state = PendingStates::Claim(event.param1))
    {
        // The state's own parameters win over the event's.
        for (const auto& [key, value] : event.parameters)
            state->Parameters().emplace(key, value);
        manager_.PushState(std::move(state));
        return;
    }
    // Unlike ChangeState, an empty text is dropped without a log entry.
    if (event.text.empty()) return;

    StateRequest request = ParseStateRequest(event.text, event.parameters);
    std::unique_ptr<State> state = GlobalClassRegistry::Instance().CreateAs<State>(request.name);
    if (!state)
    {
        LogWarning("XFrameApp: Trying to push unregistered state %s", request.name.c_str());
        return;
    }
    state->SetParameters(std::move(request.parameters));
    manager_.PushState(std::move(state));
}

void StateEvents::Pop(const NamedEvent& event, bool any)
{
    State* state = nullptr;
    // 0 aims at no particular state, and null is passed on.
    if (event.param1 != 0)
    {
        state = manager_.FindState(event.param1);
        if (!state)
        {
            // The state this pop was meant for is gone; popping another would be wrong.
            LogWarning("XFrameApp: %s for a state that is not on the stack ignored",
                       any ? "PopAnyState" : "PopState");
            return;
        }
    }

    // With a target state or no text, the event's own parameters are used; otherwise only those
    // parsed from the text, because ParseStateRequest starts from an empty map. For example, text
    // "(x=1)" gives {x=1}.
    const StateParameters parameters =
        (state || event.text.empty()) ? event.parameters : ParseStateRequest(event.text).parameters;
    if (any)
        manager_.PopAnyState(parameters, state);
    else
        manager_.PopStateWithParameters(parameters, state);
}

} // namespace Zubo::Gamebase
