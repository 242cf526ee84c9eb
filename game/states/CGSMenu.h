#pragma once
// The main menu ("GSMenu"): start a game, options, credits, quit. P starts
// a game from anywhere in the menu, E opens the level editor, Escape quits.
#include <memory>

#include "game/MenuPanel.h"
#include "game/states/CorvantaState.h"

namespace Pippet2
{

class CGSMenu final : public CorvantaState
{
public:
    static constexpr const char* kName = "GSMenu";
    enum Entry
    {
        kStart = 0,
        kOptions = 1,
        kQuit = 2,
        kCredits = 13,
    };

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Enter() override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
    void Update(float seconds) override;

    MenuPanel& Panel() { return panel_; }

private:
    MenuPanel panel_;
};

} // namespace Pippet2
