/*
 * Finds the running program's folder from /proc/self/exe, trims trailing release and debug build
 * folders from it, and picks the per-user settings and data folders from the XDG variables or
 * $HOME. ProgramFolder computes its answer once, and ChangeToProgramFolder uses it. The folder
 * queries pass their paths through NativePath before the system call.
 */
#include "platform/fs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

std::string ExecutablePath()
{
    // readlink adds no terminating zero and reports at most the buffer size. A result that fills
    // the whole buffer may be cut short, so the buffer is doubled and the read repeated.
    std::string buffer(4096, '\0');
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
        {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

namespace
{

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Removes the last folder of path (which ends in a separator) when its last
// letters, separator included, are word + separator, compared without case.
void StripFolderEnding(std::string& path, const char* word)
{
    // Example: word "release" gives tail 8. For "/opt/game/Release/" the 7 letters before the last
    // "/" match, cut walks back from the final separator to just after "game/", and the path
    // becomes "/opt/game/". A path no longer than tail, such as "release/" alone, is left as is.
    const std::size_t tail = std::strlen(word) + 1;
    if (path.size() <= tail || !IsSeparator(path.back()))
        return;
    if (strncasecmp(path.c_str() + path.size() - tail, word, tail - 1) != 0)
        return;
    std::size_t cut = path.size() - 1;
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    path.resize(cut);
}

} // namespace

std::string StripBuildFolders(const std::string& folder)
{
    std::string result = folder;
    // Release is tried before debug, so "x/debug/release/" loses both folders but
    // "x/release/debug/" loses only debug.
    StripFolderEnding(result, "release");
    StripFolderEnding(result, "debug");
    return result;
}

const std::string& ProgramFolder()
{
    static const std::string folder = [] {
        std::string path = ExecutablePath();
        while (!path.empty() && path.back() != '/')
            path.pop_back();
        if (path.empty())
            path = "./";
        return StripBuildFolders(path);
    }();
    return folder;
}

bool ChangeToProgramFolder() { return ::chdir(ProgramFolder().c_str()) == 0; }

std::string NativePath(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    std::size_t at;
    // Each pass removes "/." and keeps one "/", so "a/././b" becomes "a/b" in two passes.
    while ((at = result.find("/./")) != std::string::npos)
        result.erase(at, 2);
    return result;
}

std::string UserConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute $XDG_CONFIG_HOME is used; an empty or relative one falls back to $HOME.
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config";
    return {};
}

std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share";
    return {};
}

bool CanCreateFilesIn(const std::string& folder)
{
    std::string probe = NativePath(folder.empty() ? std::string(".") : folder);
    if (probe.back() != '/')
        probe += '/';
    probe += ".write-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeDirectory(const std::string& path, unsigned mode)
{
    if (::mkdir(NativePath(path).c_str(), static_cast<mode_t>(mode)) == 0)
        return 0;
    const int error = errno;
    // A non-folder of that name still answers EEXIST.
    if (error == EEXIST && IsDirectory(path))
        return 0;
    return error;
}

} // namespace Platform
