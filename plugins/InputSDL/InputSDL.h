#pragma once
// The SDL input module ("InputSDL.so"): keyboard, mouse and game controllers.
//
// The host owns SDL's event queue; this module never polls or drains it. From
// Initialize to Release it watches the events passing through the host's pump
// (SDL_AddEventWatch) and hands each to InputState; the GUI records that come
// out are posted to the listeners and flushed by Update. Release (the console
// opening) stops watching and forgets every key; Initialize starts again.
// While not initialised every query answers false or 0.
//
// Game controllers are opened on the first query that needs them (HasJoystick,
// a joystick code, GetPressedBinding), so start-up never waits for SDL's
// controller subsystem; Release closes them and quits that subsystem. The
// pad's cross and left stick give the joystick directions; button n (A is 0)
// gives the code JoyButtonCode(n). All controllers share one set of controls.
//
// Events are expected on the thread that runs the host's pump.
#include <memory>
#include <string>
#include <vector>

#include "devices/XInput.h"
#include "plugins/InputSDL/InputState.h"
#include "services/Service.h"

union SDL_Event;

namespace Zubo::Gamebase::InputSdl
{

class PadSet;

class InputSDL final : public Zubo::Service::ServiceImpl<XInput>
{
public:
    InputSDL();
    ~InputSDL() override;

    bool Initialize(IEnvironment* environment) override;
    void Release() override;
    bool HasJoystick() const override;
    int GetPressedBinding() override;
    bool IsDown(int scanCode) const override;
    bool WasPressed(int scanCode) const override;
    int MakeBinding(int code) const override;
    bool IsBindingDown(int binding) const override;
    bool WasBindingPressed(int binding) const override;
    bool IsShiftDown() const override;
    int GetMouseX() const override;
    int GetMouseY() const override;
    void GetMousePosition(int& x, int& y) const override;
    int GetMouseButtons() const override;
    std::string GetBindingName(int binding) const override;
    void ForgetPress(int scanCode) override;

    void Update(float seconds) override;

private:
    static int Watch(void* self, SDL_Event* event);
    void Take(const SDL_Event& event);
    // Opens the controllers when a query about them comes first.
    void NeedPads(int code) const;

    bool initialised_ = false;
    unsigned long owner_ = 0; // the thread that runs the host's pump
    InputState state_;
    std::unique_ptr<PadSet> pads_;
    std::vector<Torvex::tInputEvent> records_;
};

} // namespace Zubo::Gamebase::InputSdl
