#pragma once
// The input plug-in interface. An input module exports
//     extern "C" void* GetInterface();
// returning its XInput* converted to void*; XInput::FromModule turns it back.
// It also exports GetModuleKind (devices/ModuleKind.h), checked before the cast.
//
// The input object has three faces, which is why XInput has three bases:
//  1. the service part with the polling operations below (registered as "Input");
//  2. an EventProducer<tInputEvent>: the GUI adds itself as a listener and the
//     module fires or posts the mouse and keyboard records to it;
//  3. XInputFrame: Update, called once per frame with the frame time.
// Key codes are the scan codes of the key-binding table (0x3D is F3); 216 and
// 217 are mouse buttons, 219, 220, 223, 224 joystick controls.
#include <string>

#include "devices/InputEvent.h"
#include "devices/ModuleKind.h"
#include "services/EventProducer.h"
#include "services/IService.h"

namespace Zubo::Gamebase
{

class XInputFrame
{
public:
    virtual ~XInputFrame() = default;
    virtual void Update(float seconds) = 0;
};

class XInput : public IService, public EventProducer<Torvex::tInputEvent>, public XInputFrame
{
public:
    ~XInput() override;

    // What an input module's GetModuleKind answers. The version goes up
    // whenever the operations below change.
    static constexpr ModuleKind kModuleKind{ModuleKind::Input, 1};

    static XInput* FromModule(void* exported) { return static_cast<XInput*>(exported); }
    static XInput* From(IService* service);

    virtual bool Initialize(IEnvironment* environment) = 0;
    virtual void Release() = 0;
    virtual bool HasJoystick() const = 0;
    // The binding of the control pressed last, or 0.
    virtual int GetPressedBinding() = 0;
    // Held now.
    virtual bool IsDown(int scanCode) const = 0;
    // Pressed since the previous frame.
    virtual bool WasPressed(int scanCode) const = 0;
    virtual int MakeBinding(int code) const = 0;
    virtual bool IsBindingDown(int binding) const = 0;
    virtual bool WasBindingPressed(int binding) const = 0;
    virtual bool IsShiftDown() const = 0;
    virtual int GetMouseX() const = 0;
    virtual int GetMouseY() const = 0;
    virtual void GetMousePosition(int& x, int& y) const = 0;
    // Bit 0 the left button.
    virtual int GetMouseButtons() const = 0;
    // A readable name for the binding ("Space", "Joy 1" ...).
    virtual std::string GetBindingName(int binding) const = 0;
    // A press the GUI used up (a focused button took Return, say): WasPressed
    // answers false for it until the control is pressed again, so the game
    // and the next screen never act on it a second time.
    virtual void ForgetPress(int scanCode) { (void)scanCode; }
};

} // namespace Zubo::Gamebase
