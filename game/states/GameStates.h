#pragma once
// The game's states by name: "GSMenu", "GSGame", "GSOptions", "GSCredits"
// and "GSDone". They register from a static initialiser; the application
// calls this as well, so the registrations are linked into every program
// that has the application. Registering again changes nothing.
namespace Pippet2
{

void RegisterGameStates();

} // namespace Pippet2
