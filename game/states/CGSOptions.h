#pragma once
// The options ("GSOptions"): the four keys of the player, effects and music
// volume, the text language, and the way back. Opened from a run (parameter
// InGame) it offers to go back to the game or to quit to the main menu; the
// run below stays still meanwhile.
//
// A key is changed by activating its entry and pressing the new key or
// button; Escape gives up instead. A key that another action already has
// goes to that action in exchange for the old key, so no two actions share
// one.
#include <memory>
#include <string>

#include "game/MenuPanel.h"
#include "game/states/CorvantaState.h"

namespace Zubo::Gamebase
{
class KeyBindings;
}

namespace Pippet2
{

class CGSOptions final : public CorvantaState
{
public:
    static constexpr const char* kName = "GSOptions";
    enum Entry
    {
        kKeyLeft = 3,
        kKeyFire = 6,
        kEffectsVolume = 7,
        kMusicVolume = 8,
        kBackToGame = 9,
        kQuitToMenu = 10,
        kBack = 11,
        kPressAKey = 12,
        kLanguage = 14,
    };

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Enter() override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
    void Update(float seconds) override;

    MenuPanel& Panel() { return panel_; }
    bool Capturing() const { return capturing_; }

    // The label of a key entry: its text, ": ", the bound key's name.
    std::string BindingText(int entry) const;
    // The next volume when an entry is activated: up in tens, after 100
    // back to 0.
    static int CycledVolume(int volume);
    // Gives action the binding; an action that had it takes action's old
    // binding instead.
    static void AssignBinding(Zubo::Gamebase::KeyBindings& bindings, int action, int binding);

private:
    void OnAction(int action, MenuEntry& entry);
    void StepVolume(const char* setting, int delta, int entry);
    void SwitchLanguage();
    void RefreshBindingTexts();
    void Capture();
    void Close(const Zubo::Gamebase::StateParameters& parameters = {});

    MenuPanel panel_;
    bool capturing_ = false;
    int captureId_ = 0;
};

} // namespace Pippet2
