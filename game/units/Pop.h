#pragma once
// The little burst shown for half a second where something popped.
#include "game/Unit.h"

namespace Pippet2
{

class Pop final : public Unit
{
public:
    Pop();
};

} // namespace Pippet2
