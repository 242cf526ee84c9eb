#pragma once
// Raw files: one open file descriptor with the engine's five open modes.
// Every call answers with an errno-style code (0 on success). Paths are UTF-8;
// "\" is accepted as a separator and becomes "/" at the system call.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{

// Open modes, the numbers the streams use.
enum FileMode : int
{
    kFileRead = 1,       // read-only, the file must exist
    kFileWrite = 2,      // write-only, created or emptied
    kFileReadWrite = 3,  // read and write, the file must exist
    kFileAppend = 4,     // write-only, created if missing, positioned at the end
    kFileSharedRead = 5, // read-only, the file must exist
};

// Seek origins.
enum FileOrigin : int
{
    kFromBegin = 0,
    kFromCurrent = 1,
    kFromEnd = 2,
};

// What a read or write did: the bytes moved and, when the call stopped early
// because of an error, that error (0 otherwise; a read that meets the end of
// the file is not an error).
struct FileIo
{
    std::size_t bytes = 0;
    int error = 0;
};

class File
{
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens path in one of the five modes. Unknown modes give EINVAL, folders
    // EISDIR. In the reading modes (1, 3, 5) a missing path is looked up again
    // with letter case ignored per component (see ResolveCaseInsensitive).
    // An open file is closed first.
    int Open(const std::string& path, int mode);
    bool IsOpen() const { return fd_ >= 0; }
    // The file descriptor, -1 when closed.
    int Handle() const { return fd_; }

    // Reads until count bytes arrived, the file ends or an error occurs.
    FileIo Read(void* dst, std::size_t count);
    // Writes until count bytes went out or an error occurs.
    FileIo Write(const void* src, std::size_t count);
    // Moves the file pointer; on success stores the new position in *position
    // when given.
    int Seek(std::int64_t offset, int origin, std::int64_t* position = nullptr);
    int Size(std::int64_t& size) const;
    // Pushes the file's data to the disk (fsync).
    int Sync();
    // Gives the file the permission bits of the file at path.
    int CopyPermissionsFrom(const std::string& path);
    // Closes the descriptor; the error of close(2), if any.
    int Close();

private:
    int fd_ = -1;
};

// The path of an existing entry that matches path when ASCII letter case is
// ignored in each component, or "" when none does. An exact match is returned
// as given (separators made native). When several entries of a folder match,
// the one whose name sorts first is taken, so the answer does not depend on
// the order of the folder listing.
std::string ResolveCaseInsensitive(const std::string& path);

// Folder and name operations used to replace files safely; each answers 0 or
// an errno value.
int RemoveFile(const std::string& path);
int RenameFile(const std::string& from, const std::string& to);
// Flushes a folder's entries (a rename inside it) to the disk.
int SyncFolder(const std::string& folder);

// Test seam, for tests only: once `bytes` more bytes have been written through
// any File of this process, File::Write fails with ENOSPC (a partial write
// delivers the bytes that were still allowed). A negative value switches the
// seam off, which is the default.
void SetWriteFailureAfterForTesting(std::int64_t bytes);

} // namespace Platform
