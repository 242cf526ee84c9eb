#pragma once
// The two screens with words and one way out: the credits ("GSCredits"),
// opened from the main menu, and the end screen ("GSDone"), reached after the
// last level. Both go back to the main menu with their "Back" entry or with
// Escape.
#include <memory>

#include "game/MenuPanel.h"
#include "game/states/CorvantaState.h"

namespace Pippet2
{

class CGSNotice : public CorvantaState
{
public:
    static constexpr int kBack = 11;

    explicit CGSNotice(const char* screen) : screen_(screen) {}

    void Enter() override;
    void Update(float seconds) override;

    MenuPanel& Panel() { return panel_; }

protected:
    MenuPanel panel_;

private:
    const char* screen_;
};

class CGSCredits final : public CGSNotice
{
public:
    static constexpr const char* kName = "GSCredits";

    CGSCredits() : CGSNotice("Screen.Credits") {}

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
};

class CGSDone final : public CGSNotice
{
public:
    static constexpr const char* kName = "GSDone";

    CGSDone() : CGSNotice("Screen.Done") {}

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
};

} // namespace Pippet2
