/*
 * Computes the minor-axis offset for ForEachLineRun as an exact floor division in 128-bit
 * integers.
 */
#include "plugins/RendererCommon/LineRuns.h"

namespace Zubo::Gamebase::Render::Detail
{

long long MinorOffset(long long step, long long dx, long long dy)
{
    const __int128 a = 2 * static_cast<__int128>(step) * dy + dx;
    const __int128 b = 2 * static_cast<__int128>(dx);
    __int128 q = a / b;
    // Integer division truncates toward zero. A non-zero remainder with opposite signs needs one
    // less to floor it: -3 / 4 gives 0, which becomes -1.
    if ((a % b) != 0 && ((a < 0) != (b < 0)))
        --q;
    return static_cast<long long>(q);
}

} // namespace Zubo::Gamebase::Render::Detail
