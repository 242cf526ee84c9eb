#pragma once
// A bubble holding a trapped enemy. It floats to the level's bubble target,
// swaying, and bursts after 10 s, setting the enemy free; the player bursts
// it sooner for a bonus. Destroying a bubble destroys the enemy inside.
#include <memory>
#include <string>

#include "game/Unit.h"

namespace Pippet2
{

class Bubble final : public Unit
{
public:
    Bubble();
    ~Bubble() override;

    void Draw(Level& level, std::int32_t cameraX, std::int32_t cameraY, Zubo::Gamebase::XRenderer& renderer) override;
    void Update(Level& level, float seconds) override;
    void Tick(Level& level) override;
    void OnEvent(Level& level, const UnitEvent& event) override;
    void OnPlaced(Level& level) override;

    // Takes the trapped unit in.
    void Hold(std::unique_ptr<Unit> unit) { trapped_ = std::move(unit); }
    const Unit* Trapped() const { return trapped_.get(); }

    std::string trappedImage; // still image of the trapped enemy
    float phase = 0.0f;       // sway
    std::int32_t pathX = 0;   // position without the sway
    std::int32_t pathY = 0;
    bool arrived = false;
    float age = 0.0f;

    static constexpr float kLifetime = 10.0f;
    static constexpr float kBlinkFrom = 8.0f;

private:
    std::int32_t Sway() const;
    std::unique_ptr<Unit> trapped_;
};

} // namespace Pippet2
