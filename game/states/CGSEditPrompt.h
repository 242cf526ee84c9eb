#pragma once
// The question the level editor asks before unsaved changes would be lost:
// save them, discard them, or stay. Drawn like the game's menus over the
// dimmed editor and used like them with the keyboard, the mouse or a
// controller; Escape (or the controller's Back) stays. The answer goes back
// to the editor as the parameter kChoiceParameter of the pop.
#include <memory>

#include "game/MenuPanel.h"
#include "game/states/CorvantaState.h"

namespace Pippet2
{

class CGSEditPrompt final : public CorvantaState
{
public:
    static constexpr const char* kName = "GSEditPrompt";
    // The level number shown in the question.
    static constexpr const char* kLevelParameter = "Level";
    static constexpr const char* kChoiceParameter = "EditChoice";
    static constexpr const char* kSave = "save";
    static constexpr const char* kDiscard = "discard";
    static constexpr const char* kCancel = "cancel";
    enum Entry
    {
        kSaveEntry = 15,
        kDiscardEntry = 16,
        kCancelEntry = 17,
    };

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Enter() override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
    void Update(float seconds) override;
    // Closing the window waits for the answer.
    bool MayClose() override { return false; }

    MenuPanel& Panel() { return panel_; }

private:
    void Answer(const char* choice);

    MenuPanel panel_;
};

} // namespace Pippet2
