/*
 * Options screen state that edits the player's key bindings, the two volumes and the language, all
 * kept in the application's settings and key bindings. Enter builds the panel and registers
 * OnAction as the panel's callback for left and right steps. Update handles activations; while a
 * key entry waits for input, Update hands the whole frame to Capture instead of the panel. Leaving
 * goes through Close, which pops the state with optional parameters for the state below and saves
 * the settings file when the pop was posted.
 */
#include "game/states/CGSOptions.h"

#include <algorithm>
#include <cctype>

#include "devices/XInput.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "game/GameContext.h"
#include "game/GameSettings.h"
#include "game/states/CGSGame.h"
#include "platform/keys.h"
#include "services/KeyBindings.h"

namespace Pippet2
{

namespace
{

// Dims whatever lies below the options.
constexpr std::uint32_t kShade = 0x80000000u;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSOptions::Clone() const
{
    auto copy = std::make_unique<CGSOptions>(*this);
    // The copied panel would still call the original state, so the callback is rebound to the
    // copy.
    copy->panel_.SetCallback([state = copy.get()](int action, MenuEntry& entry) { state->OnAction(action, entry); });
    return copy;
}

void CGSOptions::Enter()
{
    UseScreen("Screen.Options");
    capturing_ = false;
    captureId_ = 0;
    for (int entry = kKeyLeft; entry <= kKeyFire; ++entry)
        panel_.AddBindingEntry(entry, {}, entry - kKeyLeft);
    panel_.AddEntry(kEffectsVolume);
    panel_.AddEntry(kMusicVolume);
    panel_.SetAdjustable(kEffectsVolume);
    panel_.SetAdjustable(kMusicVolume);
    panel_.AddEntry(kLanguage);
    panel_.SetAdjustable(kLanguage);
    // Opened from a run, the options offer back-to-game and quit-to-menu in place of a single back
    // entry.
    if (GetParameters().contains("InGame"))
    {
        panel_.AddEntry(kBackToGame);
        panel_.AddEntry(kQuitToMenu);
    }
    else
        panel_.AddEntry(kBack);
    // The texts are set after all entries exist, since each one names its entry's current key.
    RefreshBindingTexts();
    panel_.SetCallback([this](int action, MenuEntry& entry) { OnAction(action, entry); });
    panel_.SetCentre(400, 300);
    panel_.fixedWidth = 700;
}

std::string CGSOptions::BindingText(int entry) const
{
    Corvanta* app = App();
    if (!app)
        return {};
    std::string text = app->GuiText(entry) + ": ";
    if (const Zubo::Gamebase::XInput* input = app->GetInput())
        text += Upper(input->GetBindingName(app->Bindings().GetBinding(panel_.GetExtra(entry))));
    return text;
}

void CGSOptions::RefreshBindingTexts()
{
    for (int entry = kKeyLeft; entry <= kKeyFire; ++entry)
        if (!(capturing_ && entry == captureId_))
            panel_.SetEntryText(entry, BindingText(entry));
}

int CGSOptions::CycledVolume(int volume)
{
    // Rounds down to a multiple of ten, then adds ten: 45 gives 50, 95 gives 100, and 100 gives
    // 110, which wraps to 0.
    const int next = (volume + 10) / 10 * 10;
    return next > 100 ? 0 : next;
}

void CGSOptions::AssignBinding(Zubo::Gamebase::KeyBindings& bindings, int action, int binding)
{
    // Swap: if action 0 has A and action 2 has B, giving B to action 0 gives A to action 2.
    const int old = bindings.GetBinding(action);
    for (int other = 0; other < kActionCount; ++other)
        if (other != action && bindings.GetBinding(other) == binding)
            bindings.SetBinding(other, old);
    bindings.SetBinding(action, binding);
}

void CGSOptions::StepVolume(const char* setting, int delta, int entry)
{
    Corvanta* app = App();
    if (!app)
        return;
    // Left and right steps of ten stay within 0 to 100.
    app->SetValueInt(setting, std::clamp(app->GetValueInt(setting) + delta, 0, 100));
    panel_.RefreshText(entry);
}

void CGSOptions::SwitchLanguage()
{
    Corvanta* app = App();
    if (!app)
        return;
    // Every panel and text on the screen reads its text again at once.
    app->SetValueInt("GUI.Language", (app->GetValueInt("GUI.Language") + 1) % GameSettings::kLanguageCount);
    RefreshBindingTexts();
}

void CGSOptions::OnAction(int action, MenuEntry& entry)
{
    // Only left and right steps are handled here; activations come through TakeActivation in
    // Update.
    if (action != MenuPanel::kStepLeft && action != MenuPanel::kStepRight)
        return;
    const int delta = action == MenuPanel::kStepLeft ? -10 : 10;
    if (entry.id == kEffectsVolume)
        StepVolume("FX.Volume", delta, kEffectsVolume);
    else if (entry.id == kMusicVolume)
        StepVolume("Music.Volume", delta, kMusicVolume);
    else if (entry.id == kLanguage)
        SwitchLanguage();
}

// Saves only when the pop was posted, so a second close in the same frame saves nothing more.
void CGSOptions::Close(const Zubo::Gamebase::StateParameters& parameters)
{
    // Keys and volumes are kept at once, not only when the program ends.
    if (RequestPop(parameters) && App())
        App()->SaveSettingsFile();
}

void CGSOptions::Capture()
{
    Corvanta* app = App();
    Zubo::Gamebase::XInput* input = Input();
    if (!app || !input)
        return;
    // Escape gives up: it never becomes a key of the player.
    if (input->WasPressed(Platform::kKeyEscape))
    {
        capturing_ = false;
        RefreshBindingTexts();
        return;
    }
    const int binding = input->GetPressedBinding();
    // Zero means no binding was pressed. A binding that is held down rather than freshly pressed
    // is ignored.
    if (binding == 0 || !input->WasBindingPressed(binding))
        return;
    // captureId_ is the entry; its extra is the action that gets the binding.
    AssignBinding(app->Bindings(), panel_.GetExtra(captureId_), binding);
    capturing_ = false;
    RefreshBindingTexts();
}

void CGSOptions::Update(float seconds)
{
    if (!IsActive())
        return;
    if (capturing_)
    {
        // While capturing, the panel gets no update, so the new key does not also move the
        // selection.
        Capture();
        return;
    }
    panel_.Update(seconds);
    const int id = panel_.TakeActivation();
    Corvanta* app = App();
    if (id >= kKeyLeft && id <= kKeyFire && app)
    {
        // The entry shows its name with the press-a-key text until Capture finishes.
        panel_.SetEntryText(id, app->GuiText(id) + ": " + app->GuiText(kPressAKey));
        capturing_ = true;
        captureId_ = id;
        return;
    }
    switch (id)
    {
    case kEffectsVolume:
    case kMusicVolume:
        if (app)
        {
            const char* setting = id == kEffectsVolume ? "FX.Volume" : "Music.Volume";
            // Activating a volume entry cycles it up in tens; the left and right steps in OnAction
            // move it by ten instead.
            app->SetValueInt(setting, CycledVolume(app->GetValueInt(setting)));
        }
        panel_.RefreshText(id);
        break;
    case kLanguage:
        SwitchLanguage();
        break;
    case kBackToGame:
    case kBack:
        Close();
        return;
    case kQuitToMenu:
        // One request: the run below takes it on when it resumes.
        Close({{CGSGame::kChangeParameter, "GSMenu"}});
        return;
    default:
        break;
    }
    // Escape, or a controller's Back or Start, closes the options as the back entry does.
    if (BackPressed())
        Close();
}

void CGSOptions::Display(Zubo::Gamebase::XRenderer& renderer)
{
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    renderer.FillRect(0, 0, renderer.GetWidth(), renderer.GetHeight(), kShade);
    panel_.Draw(renderer);
}

} // namespace Pippet2
