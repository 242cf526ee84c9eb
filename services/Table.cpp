#include "services/Table.h"

#include <algorithm>

#include "io/IIOStream.h"

namespace Zubo::Database
{

std::int32_t Table::Fit(const IO::IIOStream& stream, std::int32_t count, std::int64_t bytesEach,
                        std::int64_t reserved)
{
    if (count <= 0)
        return 0;
    const std::int64_t remaining = stream.Remaining();
    if (remaining < 0)
        return count; // unknown size: the loops stop at the end flag instead
    // As many items as can begin in the bytes left; the last may be cut short.
    const std::int64_t room = std::max<std::int64_t>(remaining - reserved, 0);
    const std::int64_t each = std::max<std::int64_t>(bytesEach, 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, (room + each - 1) / each));
}

bool Table::AtEnd(const IO::IIOStream& stream) { return stream.IsEOF() || stream.Remaining() == 0; }

} // namespace Zubo::Database
