#pragma once
// A game state (menu, play, editor, options ...) and its GUI variant. States
// live on the stack of a game-state manager, which owns them from their push
// until their pop destroys them. The renderer type is a template parameter;
// the engine instantiates it for XRenderer (GameState.cpp).
#include <memory>
#include <utility>

#include "base/ICloneAble.h"
#include "app/StateRequest.h"

namespace GUI
{
class GUIComponent;
struct OutputEvent;
} // namespace GUI

namespace Zubo::Gamebase
{

class XRenderer;
template <class R> class IGameStateManager;

template <class R> class IGameState : public ICloneAble
{
public:
    using Renderer = R;
    using Manager = IGameStateManager<R>;

    IGameState() = default;
    IGameState(const IGameState&) = default;
    IGameState& operator=(const IGameState&) = default;
    ~IGameState() override = default;

    // Right after the state was pushed / removed from the stack.
    virtual void Enter() {}
    virtual void Exit() {}
    // Its screen is being drawn.
    virtual void Display(R& renderer) = 0;
    // Every frame; seconds is 0 while a covering state above holds it back.
    virtual void Update(float /*seconds*/) {}
    // Every fixed step, while it is the active state.
    virtual void Tick() {}
    // Another state was pushed above it while it was active.
    virtual void Pause() {}
    // It became active again after a pop that named parameters.
    virtual void Resume(const StateParameters& /*parameters*/) { Resume(); }
    // It became active again after a pop.
    virtual void Resume() {}
    // The main window lost / got back the focus.
    virtual void Deactivate() {}
    virtual void Activate() {}
    // A GUI output event while it is the active state; true when handled.
    virtual bool OnOutput(const GUI::OutputEvent& /*event*/) { return false; }

    // Set by a state once it has posted its change request, so it posts at
    // most one; the stack does not read it.
    bool IsRequestPosted() const { return requestPosted_; }
    void SetRequestPosted(bool posted) { requestPosted_ = posted; }

    // The manager holding the state (set when it is pushed).
    Manager* GetManager() const { return manager_; }

    const StateParameters& GetParameters() const { return parameters_; }
    StateParameters& Parameters() { return parameters_; }
    void SetParameters(StateParameters parameters) { parameters_ = std::move(parameters); }

    // States below a covering state get a frame time of 0 unless they run
    // when covered (or pass through).
    bool Covers() const { return covers_; }
    void SetCovers(bool covers) { covers_ = covers; }
    // Never the active state: ticks, output events and resumes go further down.
    bool PassesThrough() const { return passThrough_; }
    void SetPassThrough(bool passThrough) { passThrough_ = passThrough; }
    bool RunsWhenCovered() const { return runWhenCovered_; }
    void SetRunWhenCovered(bool run) { runWhenCovered_ = run; }

private:
    friend class IGameStateManager<R>;

    bool requestPosted_ = false;
    Manager* manager_ = nullptr;
    StateParameters parameters_;
    bool covers_ = true;
    bool passThrough_ = false;
    bool runWhenCovered_ = true;
};

// A state shown in a GUI screen component (the class registered as "Screen"),
// which the GUI manager creates for it while it is on the stack.
template <class R> class GUIGameState : public IGameState<R>
{
public:
    GUIGameState() = default;
    // A copy starts without a screen: a screen belongs to one state only.
    GUIGameState(const GUIGameState& other) : IGameState<R>(other) {}
    GUIGameState& operator=(const GUIGameState& other)
    {
        IGameState<R>::operator=(other);
        return *this;
    }
    ~GUIGameState() override = default;

    GUI::GUIComponent* GetScreen() const { return screen_; }
    void SetScreen(GUI::GUIComponent* screen) { screen_ = screen; }

private:
    GUI::GUIComponent* screen_ = nullptr;
};

extern template class IGameState<XRenderer>;
extern template class GUIGameState<XRenderer>;

} // namespace Zubo::Gamebase
