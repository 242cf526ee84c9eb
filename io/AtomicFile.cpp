/*
 * Writes the new contents to a temporary file beside the target, named as the target plus ".tmp".
 * It copies the old file's permission bits onto it, syncs and closes it, renames it over the
 * target, and then syncs the folder so that the rename itself reaches the disk. Each failing step
 * before the rename removes the temporary file and reports that step's errno with replaced false.
 * Only a failed folder sync reports an error with replaced true. ReplaceFileAtomically keeps just
 * whether error is 0, so it answers false even when the contents were replaced but the folder sync
 * failed.
 */
#include "io/AtomicFile.h"

#include <cerrno>
#include <cstring>

#include "base/Log.h"
#include "io/ByteBuffer.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace Zubo::IO
{

namespace
{

// Logs why the replacement failed and removes the temporary file.
ReplaceOutcome Fail(const std::string& path, const std::string& temp, const char* step, int error)
{
    LogError("ReplaceFileAtomically %s failed for %s: %s; the old file is kept", step, path.c_str(),
             std::strerror(error));
    Platform::RemoveFile(temp);
    return ReplaceOutcome{error, false};
}

// Finds the folder to sync: "a/b.dat" gives "a", "/b.dat" gives "/" and a bare "b.dat" gives ".".
// Only '/' is looked for as a separator.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ReplaceOutcome ReplaceFile(const std::string& path, const void* data, std::size_t size)
{
    // The temporary name is built from the native path, so it lies in the same folder as the
    // target, where a rename can swap the file in one step.
    const std::string target = Platform::NativePath(path);
    const std::string temp = target + ".tmp";
    // A null pointer is accepted only with size 0, which goes on to replace the file with nothing
    // written.
    if (size > 0 && !data)
    {
        LogError("ReplaceFileAtomically no data given for %s", target.c_str());
        return ReplaceOutcome{EINVAL, false};
    }

    // A stale temporary file (or a link in its place) from an earlier run goes first.
    Platform::RemoveFile(temp);
    Platform::File file;
    if (const int error = file.Open(temp, Platform::kFileWrite); error != 0)
    {
        LogError("ReplaceFileAtomically cannot create %s: %s; the old file is kept", temp.c_str(),
                 std::strerror(error));
        return ReplaceOutcome{error, false};
    }
    file.CopyPermissionsFrom(target); // a missing old file keeps the default bits

    const Platform::FileIo io = file.Write(data, size);
    if (io.bytes != size)
    {
        // A short count that comes with error 0 is reported as EIO, so a failed write never
        // answers error 0.
        const int error = io.error != 0 ? io.error : EIO;
        LogError("ReplaceFileAtomically writing failed for %s after %zu of %zu bytes: %s; the old file is kept",
                 target.c_str(), io.bytes, size, std::strerror(error));
        Platform::RemoveFile(temp);
        return ReplaceOutcome{error, false};
    }
    // Syncing before the rename puts the bytes on disk before the name points at them; otherwise a
    // crash could leave the target naming a partly written file.
    if (const int error = file.Sync(); error != 0)
        return Fail(target, temp, "syncing", error);
    if (const int error = file.Close(); error != 0)
        return Fail(target, temp, "closing", error);
    if (const int error = Platform::RenameFile(temp, target); error != 0)
        return Fail(target, temp, "renaming", error);

    // Some file systems cannot sync a folder (EINVAL); the rename stands then.
    if (const int error = Platform::SyncFolder(FolderOf(target)); error != 0 && error != EINVAL)
    {
        LogError("ReplaceFileAtomically replaced %s but could not sync its folder: %s", target.c_str(),
                 std::strerror(error));
        return ReplaceOutcome{error, true};
    }
    return ReplaceOutcome{0, true};
}

bool ReplaceFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    return ReplaceFile(path, data, size).error == 0;
}

bool ReplaceFileAtomically(const std::string& path, const ByteBuffer& data)
{
    return ReplaceFileAtomically(path, data.Data(), data.Length());
}

} // namespace Zubo::IO
