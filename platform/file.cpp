/*
 * Wraps a POSIX file descriptor in a movable File that owns it and closes it on destruction, with
 * free functions that remove, rename and sync paths. Every path goes through NativePath first, and
 * results are errno values with 0 for success. When the file is missing, Open falls back to
 * ResolveCaseInsensitive; Read and Write loop until the whole count is moved, retrying EINTR.
 * Write also draws on a process-wide byte budget that tests set to make writes fail with ENOSPC.
 */
#include "platform/file.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

namespace Platform
{

namespace
{

// Bytes that File::Write may still write before it fails; negative: no limit.
std::atomic<std::int64_t> g_writeBudget{-1};

int OpenFlags(int mode)
{
    switch (mode)
    {
    case kFileRead:
    case kFileSharedRead:
        return O_RDONLY;
    case kFileWrite:
        // Append has no O_APPEND: Open moves the position to the end once with Seek.
        return O_WRONLY | O_CREAT | O_TRUNC;
    case kFileReadWrite:
        return O_RDWR;
    case kFileAppend:
        return O_WRONLY | O_CREAT;
    default:
        return -1;
    }
}

int OpenRetrying(const std::string& path, int flags)
{
    int fd;
    // 0666 is narrowed by the process umask; O_CLOEXEC keeps the descriptor out of child
    // processes.
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    // Only ASCII letters are folded. A shorter b fails at its terminator, and a shorter a passes
    // only when b ends there too: "ab" matches "AB" but not "abc".
    for (; i < a.size(); ++i)
        if (b[i] == '\0' || FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return b[i] == '\0';
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat counts a symbolic link as present even when its target is missing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring case; the first by byte
// order when several do. "" when none.
std::string FindEntry(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir))
    {
        // The comparison keeps the smallest matching name, so a folder holding "Data" and "data"
        // resolves "DATA" to "Data".
        if (SameIgnoringCase(name, entry->d_name) && (best.empty() || best.compare(entry->d_name) > 0))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

} // namespace

File::~File() { Close(); }

// The source is left with -1, so its destructor and Close do nothing.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept
{
    if (this != &other)
    {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int File::Open(const std::string& path, int mode)
{
    // An earlier descriptor is closed first, so a failed Open leaves the File closed.
    Close();
    const int flags = OpenFlags(mode);
    if (flags < 0)
        return EINVAL;

    std::string native = NativePath(path);
    int fd = OpenRetrying(native, flags);
    // Only opens that cannot create fall back; a write or append creates the name exactly as
    // given.
    if (fd < 0 && errno == ENOENT && (flags & O_CREAT) == 0)
    {
        const std::string resolved = ResolveCaseInsensitive(native);
        if (resolved.empty())
            return ENOENT;
        fd = OpenRetrying(resolved, flags);
    }
    if (fd < 0)
        return errno;

    // open(2) accepts folders for reading; a file stream never wants one.
    struct stat st;
    // Either a fstat failure or a folder closes the descriptor and returns the error.
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && S_ISDIR(st.st_mode))
        error = EISDIR;
    if (error != 0)
    {
        ::close(fd);
        return error;
    }
    fd_ = fd;
    // The sequential hint is advisory and its result is ignored; pure writes skip it.
    if (mode != kFileWrite)
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (mode == kFileAppend)
    {
        error = Seek(0, kFromEnd);
        if (error != 0)
        {
            Close();
            return error;
        }
    }
    return 0;
}

FileIo File::Read(void* dst, std::size_t count)
{
    FileIo io;
    if (fd_ < 0)
    {
        io.error = EBADF;
        return io;
    }
    auto* out = static_cast<unsigned char*>(dst);
    while (io.bytes < count)
    {
        const ssize_t got = ::read(fd_, out + io.bytes, count - io.bytes);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            io.error = errno;
            break;
        }
        // End of file stops early without an error, so io.bytes below count means the file ended.
        if (got == 0)
            break;
        io.bytes += static_cast<std::size_t>(got);
    }
    return io;
}

FileIo File::Write(const void* src, std::size_t count)
{
    FileIo io;
    if (fd_ < 0)
    {
        io.error = EBADF;
        return io;
    }
    std::size_t allowed = count;
    const std::int64_t budget = g_writeBudget.load();
    // With a budget of 10 and a count of 25, 10 bytes are written, the budget drops to 0 and the
    // call reports ENOSPC.
    if (budget >= 0 && static_cast<std::uint64_t>(budget) < count)
        allowed = static_cast<std::size_t>(budget);

    const auto* in = static_cast<const unsigned char*>(src);
    while (io.bytes < allowed)
    {
        const ssize_t put = ::write(fd_, in + io.bytes, allowed - io.bytes);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            io.error = errno;
            break;
        }
        io.bytes += static_cast<std::size_t>(put);
    }
    if (budget >= 0)
    {
        g_writeBudget.store(budget - static_cast<std::int64_t>(io.bytes));
        if (io.error == 0 && io.bytes < count)
            io.error = ENOSPC;
    }
    return io;
}

int File::Seek(std::int64_t offset, int origin, std::int64_t* position)
{
    if (fd_ < 0)
        return EBADF;
    int whence;
    switch (origin)
    {
    case kFromBegin: whence = SEEK_SET; break;
    case kFromCurrent: whence = SEEK_CUR; break;
    case kFromEnd: whence = SEEK_END; break;
    default: return EINVAL;
    }
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0)
        return errno;
    if (position)
        *position = at;
    return 0;
}

int File::Size(std::int64_t& size) const
{
    struct stat st;
    if (fd_ < 0)
        return EBADF;
    if (::fstat(fd_, &st) != 0)
        return errno;
    size = st.st_size;
    return 0;
}

int File::Sync()
{
    if (fd_ < 0)
        return EBADF;
    int result;
    do
        result = ::fsync(fd_);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int File::CopyPermissionsFrom(const std::string& path)
{
    if (fd_ < 0)
        return EBADF;
    struct stat st;
    if (::stat(NativePath(path).c_str(), &st) != 0)
        return errno;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits;
    // stat follows symbolic links.
    return ::fchmod(fd_, st.st_mode & 07777) == 0 ? 0 : errno;
}

int File::Close()
{
    if (fd_ < 0)
        return 0;
    // close(2) is not retried on EINTR: on Linux the descriptor is gone anyway.
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

std::string ResolveCaseInsensitive(const std::string& path)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return {};
    if (Exists(native))
        return native;

    std::string resolved = native[0] == '/' ? "/" : "";
    std::size_t start = 0;
    // The <= lets the last component, which has no '/' after it, be processed before start passes
    // the end. Empty components from doubled or trailing slashes are skipped.
    while (start <= native.size())
    {
        std::size_t end = native.find('/', start);
        if (end == std::string::npos)
            end = native.size();
        const std::string part = native.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        // A component that exists as written, or is "." or "..", is kept without reading the
        // folder. For "/home/User/a.txt" with "/home/user/a.txt" on disk: "/home" is kept, "user"
        // is found in "/home", then "a.txt" is kept.
        if (part == "." || part == ".." || Exists(resolved + part))
        {
            resolved += part;
            continue;
        }
        const std::string entry = FindEntry(resolved, part);
        // One component without a match makes the whole result empty.
        if (entry.empty())
            return {};
        resolved += entry;
    }
    return resolved;
}

int RemoveFile(const std::string& path)
{
    return ::unlink(NativePath(path).c_str()) == 0 ? 0 : errno;
}

int RenameFile(const std::string& from, const std::string& to)
{
    return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 ? 0 : errno;
}

int SyncFolder(const std::string& folder)
{
    const std::string native = NativePath(folder.empty() ? "." : folder);
    // Syncing the folder's descriptor writes changes to its entries, such as a rename into it, to
    // disk.
    const int fd = OpenRetrying(native, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return errno;
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Any negative count restores no limit; 0 makes every nonempty write on an open file fail with
// ENOSPC.
void SetWriteFailureAfterForTesting(std::int64_t bytes) { g_writeBudget.store(bytes < 0 ? -1 : bytes); }

} // namespace Platform
