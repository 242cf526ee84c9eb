/*
 * Draws and runs the game's two text-only screens: the credits and the end screen. CGSNotice holds
 * the shared behaviour. Enter picks the screen and adds the Back entry to the menu panel. Update
 * sends the player to "GSMenu" on Escape or when that entry is activated. CGSCredits and CGSDone
 * each add only Clone and a Display that draws localized lines on a plate over the background,
 * then the panel.
 */
#include "game/states/CGSCredits.h"

#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "platform/keys.h"

namespace Pippet2
{

namespace
{

// A dark plate under the words, so they read well on the bright background.
constexpr std::uint32_t kPlate = 0x90201640u;

} // namespace

void CGSNotice::Enter()
{
    UseScreen(screen_);
    panel_.AddEntry(kBack);
    panel_.SetCentre(400, 500);
}

void CGSNotice::Update(float seconds)
{
    // An inactive notice ignores input; Escape and the panel's Back entry both lead to the same
    // menu change.
    if (!IsActive())
        return;
    if (BackPressed())
        RequestChange("GSMenu");
    panel_.Update(seconds);
    if (panel_.TakeActivation() == kBack)
        RequestChange("GSMenu");
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSCredits::Clone() const { return std::make_unique<CGSCredits>(*this); }

void CGSCredits::Display(Zubo::Gamebase::XRenderer& renderer)
{
    // Without an application only the panel is drawn.
    if (Corvanta* app = App())
    {
        app->DrawBackground(renderer, "BG.2");
        renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
        // The plate lies under the credit lines drawn next, with Alpha blending set so its
        // transparency shows.
        renderer.FillRect(20, 30, 760, 236, kPlate);
        struct Line
        {
            int x;
            int y;
            const char* key;
        };
        // Keys at x 40 are headings, those at x 100 the indented lines under them; each is looked
        // up in the player's language.
        static constexpr Line kLines[] = {
            {40, 40, "Credits.Code"},           {100, 60, "Credits.CodeBy"},  {40, 100, "Credits.Music"},
            {100, 120, "Credits.MusicBy"},      {100, 140, "Credits.Track1"}, {100, 160, "Credits.Track2"},
            {40, 200, "Credits.Competition"},   {100, 220, "Credits.CompetitionName"},
        };
        for (const Line& line : kLines)
            app->DrawGameText(renderer, line.x, line.y, app->GameText(line.key));
    }
    panel_.Draw(renderer);
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSDone::Clone() const { return std::make_unique<CGSDone>(*this); }

void CGSDone::Display(Zubo::Gamebase::XRenderer& renderer)
{
    if (Corvanta* app = App())
    {
        app->DrawBackground(renderer, "BG.2");
        renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
        renderer.FillRect(100, 84, 600, 256, kPlate);
        struct Line
        {
            int y;
            const char* key;
        };
        static constexpr Line kLines[] = {
            {100, "Done.1"}, {120, "Done.2"}, {240, "Done.3"}, {260, "Done.4"}, {300, "Done.5"},
        };
        // Each line is centred on x 400 at its listed height.
        for (const Line& line : kLines)
            app->DrawTextCentered(renderer, 400, line.y, app->GameText(line.key));
    }
    panel_.Draw(renderer);
}

} // namespace Pippet2
