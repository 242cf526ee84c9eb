/*
 * Asks whether to save, discard or keep editing before unsaved level changes are lost, then pops
 * itself with the answer. Enter fills the menu panel with three entries. Update turns an activated
 * entry, or a back press, into one of the three choice strings and hands it back through
 * RequestPop. Display shades the whole screen, writes the question with the level number and draws
 * the panel on top.
 */
#include "game/states/CGSEditPrompt.h"

#include <string>

#include "base/TextFormat.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"

namespace Pippet2
{

namespace
{

// Dims the editor below the question.
constexpr std::uint32_t kShade = 0xA0000000u;
constexpr int kPanelCentreY = 330;
constexpr int kQuestionY = 200;

} // namespace

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSEditPrompt::Clone() const
{
    return std::make_unique<CGSEditPrompt>(*this);
}

void CGSEditPrompt::Enter()
{
    UseScreen("Screen.EditPrompt");
    panel_.AddEntry(kSaveEntry);
    panel_.AddEntry(kDiscardEntry);
    panel_.AddEntry(kCancelEntry);
    panel_.SetCentre(400, kPanelCentreY);
}

// The state below resumes with kChoiceParameter set to save, discard or cancel. RequestPop drops
// any answer after the first, so only one answer reaches the editor.
void CGSEditPrompt::Answer(const char* choice) { RequestPop({{kChoiceParameter, choice}}); }

void CGSEditPrompt::Update(float seconds)
{
    if (!IsActive())
        return;
    panel_.Update(seconds);
    switch (panel_.TakeActivation())
    {
    case kSaveEntry:
        Answer(kSave);
        return;
    case kDiscardEntry:
        Answer(kDiscard);
        return;
    case kCancelEntry:
        Answer(kCancel);
        return;
    default:
        break;
    }
    // Reached only when no entry was activated this frame, so an activation and a back press in
    // the same frame give the entry's answer.
    if (BackPressed())
        Answer(kCancel);
}

void CGSEditPrompt::Display(Zubo::Gamebase::XRenderer& renderer)
{
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    renderer.FillRect(0, 0, renderer.GetWidth(), renderer.GetHeight(), kShade);
    if (Corvanta* app = App())
    {
        std::string question = app->GameText("Editor.Unsaved");
        if (question.empty())
            question = "UNSAVED CHANGES IN LEVEL %1%";
        // Without a Level parameter the question shows "?" in place of the number.
        const auto level = GetParameters().find(kLevelParameter);
        const std::string text = Zubo::Strings::TextFormat(question.c_str())
                                     .Arg(level != GetParameters().end() ? level->second : std::string("?"))
                                     .Str();
        app->DrawTextCentered(renderer, 400, kQuestionY, text);
    }
    panel_.Draw(renderer);
}

} // namespace Pippet2
