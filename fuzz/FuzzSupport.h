#pragma once
// What every fuzz target shares: a check that stops the run on a broken
// promise (libFuzzer saves the input that did it), and a log kept quiet so
// that millions of rejected inputs do not flood the console.
#include <cstdlib>

#include "base/Log.h"

namespace Fuzz
{

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Silences the log once per process; call it first in every input.
inline void QuietLog()
{
    static const bool quiet = (Zubo::SetLogMask(0), true);
    (void)quiet;
}

} // namespace Fuzz
