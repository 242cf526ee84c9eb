/*
 * Main menu state. Enter applies the menu screen, starts the in-game music and fills the panel
 * with start, options, credits and quit. Update maps an activated entry to a change, a push or a
 * shutdown, then checks the shortcut keys. Display draws the background, the two title sections,
 * the panel and the hint text.
 */
#include "game/states/CGSMenu.h"

#include "devices/SectionRecord.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "platform/keys.h"

namespace Pippet2
{

namespace
{

constexpr int kKeyP = 25;
constexpr int kKeyE = 18;

} // namespace

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSMenu::Clone() const { return std::make_unique<CGSMenu>(*this); }

void CGSMenu::Enter()
{
    UseScreen("Screen.Menu");
    if (App())
        App()->PlayMusic("ingame");
    panel_.AddEntry(kStart);
    panel_.AddEntry(kOptions);
    panel_.AddEntry(kCredits);
    panel_.AddEntry(kQuit);
    panel_.SetCentre(400, 400);
}

void CGSMenu::Display(Zubo::Gamebase::XRenderer& renderer)
{
    if (Corvanta* app = App())
    {
        app->DrawBackground(renderer, "BG.2");
        renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
        // The title is made of two sections side by side, at x 209 and 465.
        renderer.DrawSection(209, 100, app->Section("Title.1"));
        renderer.DrawSection(465, 100, app->Section("Title.2"));
    }
    panel_.Draw(renderer);
    // The editor has no entry of its own in the panel: its key is shown below.
    if (Corvanta* app = App())
        app->DrawTextCentered(renderer, 400, 560, app->GameText("Menu.Hint"));
}

void CGSMenu::Update(float seconds)
{
    if (!IsActive())
        return;
    panel_.Update(seconds);
    // Each case breaks instead of returning, so the shortcut keys below are still checked in the
    // same frame.
    switch (panel_.TakeActivation())
    {
    case kStart:
        RequestChange("GSGame");
        break;
    case kOptions:
        RequestPush("GSOptions");
        break;
    case kQuit:
        RequestShutDown();
        break;
    case kCredits:
        RequestChange("GSCredits");
        break;
    default:
        break;
    }
    // A second change in one frame is dropped by RequestChange, so activating Credits and pressing
    // P together still goes to the credits. Shutdown requests are not limited this way.
    if (Pressed(Platform::kKeyEscape))
        RequestShutDown();
    if (Pressed(kKeyP))
        RequestChange("GSGame");
    // The level editor is reached only from here; without it the key does nothing.
    if (Pressed(kKeyE))
        RequestChange("GSEdit");
}

} // namespace Pippet2
