/*
 * Shared base of the game's states. It keeps the application pointer taken at construction,
 * answers input questions through the application's input, and posts stack requests as named
 * events on the global event queue. RequestChange and RequestPop share the posted flag, so
 * whichever comes first is the only one sent; RequestPush and RequestShutDown post every time they
 * are called.
 */
#include "game/states/CorvantaState.h"

#include "app/GameStateManager.h"
#include "base/GlobalClassRegistry.h"
#include "base/Log.h"
#include "devices/XInput.h"
#include "game/Corvanta.h"
#include "gui/GUIComponent.h"
#include "gui/Loader.h"
#include "platform/keys.h"
#include "services/EventQueue.h"

namespace Pippet2
{

namespace
{

// A game controller's Back and Start buttons (buttons 4 and 6 of the
// input plug-in's controller numbering).
constexpr int kPadBack = Platform::kJoyButton0 + 4;
constexpr int kPadStart = Platform::kJoyButton0 + 6;

} // namespace

// The application is fetched once; copies share the same pointer.
CorvantaState::CorvantaState() : app_(Corvanta::Get()) {}

CorvantaState::CorvantaState(const CorvantaState& other)
    : Zubo::Gamebase::GUIGameState<Zubo::Gamebase::XRenderer>(other), app_(other.app_)
{
}

Zubo::Gamebase::XInput* CorvantaState::Input() const { return app_ ? app_->GetInput() : nullptr; }

// Active means the manager's active state is this object. A state with no manager is never active.
bool CorvantaState::IsActive() const { return GetManager() && GetManager()->GetActiveState() == this; }

bool CorvantaState::Pressed(int code) const
{
    const Zubo::Gamebase::XInput* input = Input();
    return input && input->WasPressed(code);
}

bool CorvantaState::BackPressed() const
{
    // Every pause press also counts as back.
    return PausePressed() || Pressed(kPadBack);
}

bool CorvantaState::PausePressed() const
{
    return Pressed(Platform::kKeyEscape) || Pressed(kPadStart);
}

bool CorvantaState::UseScreen(const char* definition)
{
    GUI::GUIComponent* screen = GetScreen();
    // The texts are applied only after the definition has loaded.
    if (!app_ || !screen || !app_->GuiLoader().ApplyDefinition(*screen, definition, Zubo::GetEnvironment()))
        return false;
    app_->GuiLoader().ApplyTexts(*screen);
    return true;
}

bool CorvantaState::RequestChange(const std::string& name)
{
    if (IsRequestPosted())
        return false;
    // An unknown name is logged and leaves the flag clear, so the state can still ask again.
    if (!Zubo::Gamebase::GlobalClassRegistry::Instance().IsRegistered(name))
    {
        Zubo::LogMessage("%s: no state %s to change to", GetClassName().c_str(), name.c_str());
        return false;
    }
    SetRequestPosted(true);
    Zubo::GetEventQueue()->PostEvent("App.ChangeState", name.c_str());
    return true;
}

bool CorvantaState::RequestPop(const Zubo::Gamebase::StateParameters& parameters)
{
    if (IsRequestPosted())
        return false;
    SetRequestPosted(true);
    Zubo::NamedEvent event;
    // Casting to IGameState first makes param1 hold the address of that base, which under multiple
    // inheritance need not equal this.
    event.param1 = reinterpret_cast<std::intptr_t>(static_cast<IGameState*>(this));
    event.parameters = parameters;
    Zubo::GetEventQueue()->PostEvent("App.PopState", event);
    return true;
}

// Not guarded by the posted flag, so a push can follow a change or pop in the same frame.
void CorvantaState::RequestPush(const std::string& name, const Zubo::Gamebase::StateParameters& parameters)
{
    Zubo::NamedEvent event;
    event.text = name;
    event.parameters = parameters;
    Zubo::GetEventQueue()->PostEvent("App.PushState", event);
}

void CorvantaState::RequestShutDown(int exitCode) { Zubo::GetEventQueue()->PostEvent("App.ShutDown", exitCode); }

} // namespace Pippet2
