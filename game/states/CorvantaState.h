#pragma once
// What the game's states share: the way to the application and its input,
// whether the state is the active one, and its requests to the state stack.
// A state asks for its own replacement or removal at most once (later asks
// are dropped); pushes of further states are not limited.
#include <string>

#include "app/GameState.h"
#include "app/StateRequest.h"

namespace Zubo::Gamebase
{
class XInput;
class XRenderer;
} // namespace Zubo::Gamebase

namespace Pippet2
{

class Corvanta;

class CorvantaState : public Zubo::Gamebase::GUIGameState<Zubo::Gamebase::XRenderer>
{
public:
    CorvantaState();
    CorvantaState(const CorvantaState& other);

    // Whether the program may end now that the player closes the window.
    // A state with work that would be lost answers false and asks first.
    virtual bool MayClose() { return true; }

protected:
    Corvanta* App() const { return app_; }
    Zubo::Gamebase::XInput* Input() const;
    // The top-most state that does not pass through.
    bool IsActive() const;
    // A fresh press of the key (false without input).
    bool Pressed(int code) const;
    // Escape, or a controller's Back or Start button: leave this screen.
    bool BackPressed() const;
    // Escape or a controller's Start button: pause the game.
    bool PausePressed() const;

    // "App.ChangeState" to the named state. Not posted (false) when this
    // state already asked for a change or a pop, or when no state of that
    // name is registered: the state stays usable then.
    bool RequestChange(const std::string& name);
    // "App.PopState" for this state; the state below resumes with the
    // parameters.
    bool RequestPop(const Zubo::Gamebase::StateParameters& parameters = {});
    // "App.PushState" for a new state of the name, with the parameters.
    void RequestPush(const std::string& name, const Zubo::Gamebase::StateParameters& parameters = {});
    // The state's screen takes the GUI definition of that name (its look
    // and any controls the content puts on it). False without one.
    bool UseScreen(const char* definition);

    // "App.ShutDown": the program ends after this frame with the exit code.
    void RequestShutDown(int exitCode = 0);

private:
    Corvanta* app_;
};

} // namespace Pippet2
