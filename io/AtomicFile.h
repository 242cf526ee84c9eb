#pragma once
// Replacing a file so that a crash or a full disk never leaves it half
// written: the new contents go to "<path>.tmp" in the same folder, are synced
// to the disk and then renamed over the old file.
#include <cstddef>
#include <string>

namespace Zubo::IO
{

class ByteBuffer;

// Writes size bytes at data to path as one step. On any failure before the
// rename the temporary file is removed, the old file stays as it was, the
// reason is logged and the result is false. The new file keeps the old one's
// permission bits. A false result after the rename means only that the folder
// could not be synced: the new contents are in place but may not survive a
// power loss.
bool ReplaceFileAtomically(const std::string& path, const void* data, std::size_t size);
bool ReplaceFileAtomically(const std::string& path, const ByteBuffer& data);

} // namespace Zubo::IO
