#pragma once
// The simulation's view of the running application: sections, animations
// and fonts through the application's asset lookups, sounds through the
// sound plug-in, the player's keys through the key bindings and the input
// plug-in, and the application's one random source.
#include "game/GameContext.h"

namespace Pippet2
{

class Corvanta;

class AppGameContext final : public IGameContext
{
public:
    explicit AppGameContext(Corvanta& app) : app_(app) {}

    Torvex::Asset::SectionRecord Section(std::string_view name) override;
    AnimationPos Animation(std::string_view name) override;
    Torvex::Asset::SectionRecord SectionOfAnimation(const AnimationPos& position) override;
    void AdvanceAnimation(float milliseconds, AnimationPos& position) override;
    void PlaySound(std::string_view name) override;
    // False when the action has no binding or there is no input plug-in.
    bool IsBindingDown(int action) override;
    Platform::IRandom& Random() override;
    void DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text) override;

private:
    Corvanta& app_;
};

} // namespace Pippet2
