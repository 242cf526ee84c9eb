#pragma once
// The application's handling of the state requests that arrive through the
// event queue: "App.ChangeState", "App.PushState", "App.PopState" and
// "App.PopAnyState". It also registers "App.ShutDown", which the application
// handles itself (exit code = first int, then quit).
//
// The application owns one StateEvents next to its state manager and passes
// every event of its global-listener OnEvent to HandleStateEvent.
//
// Numbers that stand for state objects are checked before use: the first int
// of "App.ChangeState" / "App.PushState" must name a state held by
// PendingStates; the first int of the pop events and the parameters "State" /
// "OldState" must name a state on the stack. A value naming nothing counts as
// absent, except that a pop aimed at a state that is gone pops nothing.
#include "app/GameStateManager.h"

namespace Zubo
{
class IEventQueue;
struct NamedEvent;
} // namespace Zubo

namespace Zubo::Gamebase
{

class StateEvents
{
public:
    using Manager = IGameStateManager<XRenderer>;
    using State = IGameState<XRenderer>;

    // Registers the five event names on queue (null: the process-wide queue).
    explicit StateEvents(Manager& manager, IEventQueue* queue = nullptr);
    // Unregisters them.
    ~StateEvents();
    StateEvents(const StateEvents&) = delete;
    StateEvents& operator=(const StateEvents&) = delete;

    // Carries out a state request; false for any other event.
    bool HandleStateEvent(const NamedEvent& event);

    int GetChangeStateId() const { return changeStateId_; }
    int GetPushStateId() const { return pushStateId_; }
    int GetPopStateId() const { return popStateId_; }
    int GetPopAnyStateId() const { return popAnyStateId_; }
    int GetShutDownId() const { return shutDownId_; }

private:
    void ChangeState(const NamedEvent& event);
    void PushState(const NamedEvent& event);
    void Pop(const NamedEvent& event, bool any);

    Manager& manager_;
    IEventQueue* queue_;
    int changeStateId_ = 0;
    int pushStateId_ = 0;
    int popStateId_ = 0;
    int popAnyStateId_ = 0;
    int shutDownId_ = 0;
};

} // namespace Zubo::Gamebase
