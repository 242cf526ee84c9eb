#pragma once
// An input service that reports nothing held or pressed, for tests that
// watch only a few of its operations: derive from it and override those.
#include "devices/XNullInput.h"

namespace TestSupport
{

using NullInput = Zubo::Gamebase::XNullInput;

} // namespace TestSupport
