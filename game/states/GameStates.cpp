/*
 * Registers the game's states in the global class registry under their kName. These are the names
 * that RequestChange checks before it posts a change.
 */
#include "game/states/GameStates.h"

#include "base/GlobalClassRegistry.h"
#include "game/states/CGSCredits.h"
#include "game/states/CGSEdit.h"
#include "game/states/CGSEditPrompt.h"
#include "game/states/CGSGame.h"
#include "game/states/CGSMenu.h"
#include "game/states/CGSOptions.h"

namespace Pippet2
{

void RegisterGameStates()
{
    using Zubo::Gamebase::RegisterGlobalClass;
    RegisterGlobalClass<CGSMenu>(CGSMenu::kName);
    RegisterGlobalClass<CGSGame>(CGSGame::kName);
    RegisterGlobalClass<CGSOptions>(CGSOptions::kName);
    RegisterGlobalClass<CGSCredits>(CGSCredits::kName);
    RegisterGlobalClass<CGSDone>(CGSDone::kName);
    RegisterGlobalClass<CGSEdit>(CGSEdit::kName);
    RegisterGlobalClass<CGSEditPrompt>(CGSEditPrompt::kName);
}

namespace
{

// Runs the registration during static initialisation of this file.
const bool registered = (RegisterGameStates(), true);

} // namespace

} // namespace Pippet2
