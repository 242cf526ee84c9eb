#pragma once
// Describes an SDL event in the plain terms of the message translator.
#include <SDL.h>

#include "platform/events.h"

namespace Platform
{

SystemEvent DescribeSdlEvent(const SDL_Event& event);

} // namespace Platform
