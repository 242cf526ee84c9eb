#pragma once
// Replacing a file so that a crash or a full disk never leaves it half
// written: the new contents go to "<path>.tmp" in the same folder, are synced
// to the disk and then renamed over the old file.
#include <cstddef>
#include <string>

namespace Zubo::IO
{

class ByteBuffer;

// What a replacement did. error is 0 on success, else the errno value of the
// step that failed; replaced tells whether the new contents are in place,
// which a failure can leave true only when the folder could not be synced.
struct ReplaceOutcome
{
    int error = 0;
    bool replaced = false;
};

// Writes size bytes at data to path as one step. On any failure before the
// rename the temporary file is removed, the old file stays as it was and the
// reason is logged. The new file keeps the old one's permission bits. A
// failure after the rename means only that the folder could not be synced:
// the new contents are in place but may not survive a power loss.
ReplaceOutcome ReplaceFile(const std::string& path, const void* data, std::size_t size);
// The same, true when error is 0.
bool ReplaceFileAtomically(const std::string& path, const void* data, std::size_t size);
bool ReplaceFileAtomically(const std::string& path, const ByteBuffer& data);

} // namespace Zubo::IO
