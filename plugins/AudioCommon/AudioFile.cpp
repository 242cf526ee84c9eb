/*
 * Opens the file, checks its size against the limit and reads it whole. Each failure answers false
 * with a readable reason in problem, leaving bytes empty.
 */
#include "plugins/AudioCommon/AudioFile.h"

#include <cstring>
#include <new>

#include "platform/file.h"

namespace Zubo::Gamebase::Audio
{

bool ReadAudioFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& problem)
{
    bytes.clear();
    if (path.empty())
    {
        problem = "no file named";
        return false;
    }
    Platform::File file;
    // Open and Size answer an errno-style code, 0 on success, which strerror turns into text.
    if (const int error = file.Open(path, Platform::kFileRead); error != 0)
    {
        problem = std::strerror(error);
        return false;
    }
    std::int64_t size = 0;
    if (const int error = file.Size(size); error != 0)
    {
        problem = std::strerror(error);
        return false;
    }
    if (size <= 0)
    {
        problem = "the file is empty";
        return false;
    }
    // The size is positive here, so the unsigned cast keeps its value: a limit of 1000 rejects a
    // file of 1001 bytes.
    if (static_cast<std::uint64_t>(size) > limit)
    {
        problem = "the file is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    try
    {
        // A size under the limit can still be more than the memory available, so allocation
        // failure is caught.
        bytes.resize(static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        problem = "no memory for the file";
        return false;
    }
    const Platform::FileIo read = file.Read(bytes.data(), bytes.size());
    // A short read, such as from a file that shrank after Size, counts as a failure.
    if (read.error != 0 || read.bytes != bytes.size())
    {
        problem = read.error != 0 ? std::strerror(read.error) : "the file ended early";
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace Zubo::Gamebase::Audio
