/*
 * Turns SDL events seen through an event watch into InputSignals, feeds them to state_, and posts
 * the GUI records that come back to the listeners. Take acts only on the thread that called
 * Initialize and only between Initialize and Release; outside that span the queries return false
 * or 0. PadSet owns the open controllers. The queries that concern controllers start it lazily,
 * and Release stops it so the next Initialize can try the controller subsystem again.
 */
#include "plugins/InputSDL/InputSDL.h"

#include <cstring>

#include <SDL.h>

#include "base/Log.h"
#include "platform/keys.h"

namespace Zubo::Gamebase::InputSdl
{

namespace
{

// Stick deflection past which a direction counts as held.
constexpr Sint16 kStickThreshold = 16000;

// Either Control key sets kModifierControl and either Shift sets kModifierShift; Alt and the rest
// are dropped, so Shift with right Control gives 0x3.
int Modifiers(Uint16 mod)
{
    return ((mod & KMOD_CTRL) ? InputState::kModifierControl : 0) |
           ((mod & KMOD_SHIFT) ? InputState::kModifierShift : 0);
}

// An unknown window leaves the size 0, which InputState takes as picture pixels.
void WindowSize(Uint32 windowId, InputSignal& signal)
{
    if (SDL_Window* window = SDL_GetWindowFromID(windowId))
        SDL_GetWindowSize(window, &signal.windowWidth, &signal.windowHeight);
}

// Other buttons give 0, which InputState's mouse-button range check drops.
int MouseCode(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return Platform::kMouseLeft;
    case SDL_BUTTON_RIGHT:
        return Platform::kMouseRight;
    case SDL_BUTTON_MIDDLE:
        return Platform::kMouseMiddle;
    default:
        return 0;
    }
}

int PadButtonCode(Uint8 button)
{
    switch (button)
    {
    // The cross gives the same direction codes as the left stick, so both can hold one control.
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Platform::kJoyLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Platform::kJoyRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Platform::kJoyUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Platform::kJoyDown;
    default:
        return Platform::JoyButtonCode(button);
    }
}

} // namespace

// The open game controllers and whether this module started SDL's
// controller subsystem.
class PadSet
{
public:
    // True only after this set started the controller subsystem, so Stop quits only what it
    // started.
    bool active = false;
    bool tried = false; // once per Initialize: a failing subsystem is not asked every frame
    std::vector<SDL_GameController*> open;

    void Start()
    {
        if (active || tried) return;
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        {
            LogWarning("InputSDL: no game controllers (%s)", SDL_GetError());
            return;
        }
        active = true;
        // Controllers attached before the first query are opened here; later ones arrive as
        // device-added events.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            Add(i);
    }

    void Add(int deviceIndex)
    {
        if (!active || !SDL_IsGameController(deviceIndex)) return;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        // Matched by instance id, so a device-added event for a pad that Start already opened does
        // not open it twice.
        for (SDL_GameController* pad : open)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
        {
            open.push_back(pad);
            LogMessage("InputSDL: game controller %s",
                       SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "");
        }
    }

    void Remove(SDL_JoystickID id)
    {
        for (auto it = open.begin(); it != open.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id)
            {
                SDL_GameControllerClose(*it);
                // Returns right after erase, so the invalidated iterator is never advanced.
                open.erase(it);
                return;
            }
    }

    void Stop()
    {
        for (SDL_GameController* pad : open)
            SDL_GameControllerClose(pad);
        open.clear();
        if (active) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        active = false;
        // tried is cleared so the next Initialize cycle may attempt the subsystem again.
        tried = false;
    }
};

InputSDL::InputSDL() : pads_(std::make_unique<PadSet>()) {}

InputSDL::~InputSDL()
{
    // The module object is static and dies with the process or the module,
    // after the host's Release; only the watch must never outlive the code.
    if (initialised_) SDL_DelEventWatch(&InputSDL::Watch, this);
}

bool InputSDL::Initialize(IEnvironment* environment)
{
    SetEnvironment(environment);
    // A second Initialize only updates the environment and adds no second watch.
    if (initialised_) return true;
    state_.Reset();
    // Take compares against this id to skip events from other threads.
    owner_ = SDL_ThreadID();
    initialised_ = true;
    SDL_AddEventWatch(&InputSDL::Watch, this);
    // Start from where the mouse is, so the position is right before it moves.
    if (SDL_Window* window = SDL_GetMouseFocus())
    {
        InputSignal signal;
        signal.kind = InputSignal::MouseMove;
        SDL_GetMouseState(&signal.x, &signal.y);
        SDL_GetWindowSize(window, &signal.windowWidth, &signal.windowHeight);
        state_.Handle(signal, records_);
        // The starting position is kept but its record is dropped, so the GUI hears of no move
        // yet.
        records_.clear();
    }
    return true;
}

void InputSDL::Release()
{
    if (!initialised_) return;
    SDL_DelEventWatch(&InputSDL::Watch, this);
    pads_->Stop();
    state_.Reset();
    records_.clear();
    initialised_ = false;
}

int InputSDL::Watch(void* self, SDL_Event* event)
{
    if (self && event) static_cast<InputSDL*>(self)->Take(*event);
    return 0;
}

void InputSDL::Take(const SDL_Event& event)
{
    // Events pushed by other threads are not the host's input.
    if (SDL_ThreadID() != owner_ || !initialised_) return;
    InputSignal signal;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        signal.kind = event.type == SDL_KEYDOWN ? InputSignal::KeyDown : InputSignal::KeyUp;
        signal.code = Platform::KeyCodeFromScancode(event.key.keysym.scancode);
        signal.repeat = event.key.repeat != 0;
        signal.modifiers = Modifiers(event.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        signal.kind = InputSignal::Text;
        // The text buffer has a fixed size; strnlen bounds the copy even without a terminator.
        signal.text.assign(event.text.text, ::strnlen(event.text.text, sizeof event.text.text));
        break;
    case SDL_MOUSEMOTION:
        signal.kind = InputSignal::MouseMove;
        signal.x = event.motion.x;
        signal.y = event.motion.y;
        WindowSize(event.motion.windowID, signal);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        signal.kind =
            event.type == SDL_MOUSEBUTTONDOWN ? InputSignal::MouseButtonDown : InputSignal::MouseButtonUp;
        signal.code = MouseCode(event.button.button);
        signal.x = event.button.x;
        signal.y = event.button.y;
        WindowSize(event.button.windowID, signal);
        break;
    case SDL_MOUSEWHEEL:
        signal.kind = InputSignal::Wheel;
        // Flipped wheels are negated so positive steps always mean away from the user: a flipped y
        // of 2 gives -2.
        signal.steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        break;
    case SDL_WINDOWEVENT:
        // Keys let go while another window has the focus would stay held.
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
        signal.kind = InputSignal::LetGo;
        // Collected presses stay; only the held bits are cleared.
        signal.source = InputState::kSourceAll;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        signal.kind =
            event.type == SDL_CONTROLLERBUTTONDOWN ? InputSignal::ControlDown : InputSignal::ControlUp;
        signal.code = PadButtonCode(event.cbutton.button);
        signal.source = InputState::kSourcePadButtons;
        break;
    // Each axis event gives two signals, one per direction: LEFTX at -20000 presses left and lets
    // right go, while at 5000 both are let go. Other axes return without records.
    case SDL_CONTROLLERAXISMOTION:
    {
        int lower = 0;
        int upper = 0;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        {
            lower = Platform::kJoyLeft;
            upper = Platform::kJoyRight;
        }
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        {
            lower = Platform::kJoyUp;
            upper = Platform::kJoyDown;
        }
        else
        {
            return;
        }
        signal.source = InputState::kSourcePadStick;
        signal.kind =
            event.caxis.value < -kStickThreshold ? InputSignal::ControlDown : InputSignal::ControlUp;
        signal.code = lower;
        // The lower direction is handled here; the upper one goes through the common tail.
        state_.Handle(signal, records_);
        signal.kind = event.caxis.value > kStickThreshold ? InputSignal::ControlDown : InputSignal::ControlUp;
        signal.code = upper;
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Opened only when PadSet is active; no records result.
        pads_->Add(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        pads_->Remove(event.cdevice.which);
        // Pad-held controls of every controller are let go, since all controllers share one set of
        // controls.
        signal.kind = InputSignal::LetGo;
        signal.source = InputState::kSourcePads;
        break;
    default:
        return;
    }
    state_.Handle(signal, records_);
    for (const Torvex::tInputEvent& record : records_)
        Post(record);
    // Records are cleared after posting so the buffer is reused for the next event.
    records_.clear();
}

void InputSDL::NeedPads(int code) const
{
    // Only joystick codes open the controllers; pads_ is a pointer, so this const method can start
    // them.
    if (initialised_ && code >= Platform::kJoyLeft && code < Platform::kKeyCodeCount) pads_->Start();
}

void InputSDL::Update(float)
{
    if (!initialised_) return;
    // Presses collected since the last frame are latched before Flush runs.
    state_.Update();
    Flush();
}

void InputSDL::ForgetPress(int scanCode)
{
    if (initialised_) state_.ForgetPress(scanCode);
}

bool InputSDL::HasJoystick() const
{
    if (!initialised_) return false;
    // Opens the controllers on the first call; true while at least one is open.
    pads_->Start();
    return !pads_->open.empty();
}

int InputSDL::GetPressedBinding()
{
    if (!initialised_) return 0;
    // Starting the pads here lets a pad press be captured on a later frame.
    pads_->Start();
    return state_.LastPressed();
}

bool InputSDL::IsDown(int scanCode) const
{
    NeedPads(scanCode);
    return initialised_ && state_.IsDown(scanCode);
}

bool InputSDL::WasPressed(int scanCode) const
{
    NeedPads(scanCode);
    return initialised_ && state_.WasPressed(scanCode);
}

int InputSDL::MakeBinding(int code) const
{
    // Codes outside 1..kKeyCodeCount-1 become 0, which every query answers false: binding 300
    // gives 0.
    return code > 0 && code < Platform::kKeyCodeCount ? code : 0;
}

bool InputSDL::IsBindingDown(int binding) const
{
    return IsDown(MakeBinding(binding));
}

bool InputSDL::WasBindingPressed(int binding) const
{
    return WasPressed(MakeBinding(binding));
}

bool InputSDL::IsShiftDown() const
{
    return initialised_ && state_.IsShiftDown();
}

int InputSDL::GetMouseX() const
{
    return initialised_ ? state_.MouseX() : 0;
}

int InputSDL::GetMouseY() const
{
    return initialised_ ? state_.MouseY() : 0;
}

void InputSDL::GetMousePosition(int& x, int& y) const
{
    x = GetMouseX();
    y = GetMouseY();
}

int InputSDL::GetMouseButtons() const
{
    return initialised_ ? state_.MouseButtons() : 0;
}

std::string InputSDL::GetBindingName(int binding) const
{
    // An invalid binding is named as code 0.
    return std::string(Platform::KeyName(MakeBinding(binding)));
}

} // namespace Zubo::Gamebase::InputSdl

// The module's entry point: one input object for the life of the module.
extern "C" void* GetInterface()
{
    static Zubo::Gamebase::InputSdl::InputSDL input;
    // Converted to XInput* before void*, so the pointer is the interface's base address.
    return static_cast<void*>(static_cast<Zubo::Gamebase::XInput*>(&input));
}

// What the module is: checked by the application before it takes the interface.
extern "C" Zubo::Gamebase::ModuleKind GetModuleKind()
{
    return Zubo::Gamebase::XInput::kModuleKind;
}
