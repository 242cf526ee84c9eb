/*
 * Forwards each context call to the Corvanta application. The application's lookups take C
 * strings, so each string_view name is first copied into a std::string to get a null terminator.
 */
#include "game/AppGameContext.h"

#include <string>

#include "devices/SectionRecord.h"
#include "devices/XInput.h"
#include "devices/XSound.h"
#include "game/Corvanta.h"

namespace Pippet2
{

Torvex::Asset::SectionRecord AppGameContext::Section(std::string_view name)
{
    // The temporary string lives until the full expression ends, so the pointer stays valid for
    // the whole lookup.
    return app_.Section(std::string(name).c_str());
}

AnimationPos AppGameContext::Animation(std::string_view name) { return app_.AnimationPos(std::string(name).c_str()); }

Torvex::Asset::SectionRecord AppGameContext::SectionOfAnimation(const AnimationPos& position)
{
    return app_.SectionOfAnimation(position);
}

void AppGameContext::AdvanceAnimation(float milliseconds, AnimationPos& position)
{
    app_.AdvanceAnimation(milliseconds, position);
}

void AppGameContext::PlaySound(std::string_view name)
{
    // Without a sound plug-in the call does nothing, and the sound name is not looked up.
    if (Zubo::Gamebase::XSound* sound = app_.GetSound())
        sound->Play(app_.Sound(std::string(name).c_str()));
}

bool AppGameContext::IsBindingDown(int action)
{
    const Zubo::Gamebase::XInput* input = app_.GetInput();
    // A binding of 0 counts as unbound and is never passed to the input plug-in.
    const int binding = app_.Bindings().GetBinding(action);
    return input && binding != 0 && input->IsBindingDown(binding);
}

Platform::IRandom& AppGameContext::Random() { return app_.Random(); }

void AppGameContext::DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text)
{
    app_.DrawTextCentered(renderer, x, y, text);
}

} // namespace Pippet2
