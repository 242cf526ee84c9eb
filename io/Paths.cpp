/*
 * Builds engine paths from strings and hands existence checks, folder creation and native
 * conversion to the platform layer. ModulePath formats a name and joins it to the program folder.
 * CreateSubDir walks a path one prefix at a time, so each parent folder exists before its child is
 * made.
 */
#include "io/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/fs.h"

namespace Zubo::IO
{

std::string ModulePath(const char* format, ...)
{
    char buffer[3000];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output to 2999 bytes. An encoding failure leaves an empty name, so the
    // result is the program folder followed by a separator.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    return PathJoin(Platform::ProgramFolder(), buffer, "\\/");
}

std::string AppDataFolder() { return Platform::UserConfigFolder(); }

std::string PathJoin(const std::string& base, const std::string& relative, const char* separators)
{
    std::string result = base;
    if (!result.empty() && std::strchr(separators, result.back()) == nullptr)
        result += separators[0];
    // With separators "\/": "a/" + "/b" gives "a/b", and "a" + "b" gives "a\b". Only one leading
    // separator of relative is dropped, so "a/" + "//b" gives "a//b".
    if (!relative.empty() && std::strchr(separators, relative[0]) != nullptr)
        result.append(relative, 1, std::string::npos);
    else
        result += relative;
    return result;
}

std::string DirectoryOf(const std::string& path, const char* separators)
{
    const std::size_t at = path.find_last_of(separators);
    // A path whose only separator is the first character, such as "/x", also yields "".
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

bool DirectoryExists(const std::string& path) { return Platform::IsDirectory(path); }

std::string ToLongPath(const std::string& path) { return Platform::NativePath(path); }

} // namespace Zubo::IO

namespace Win::Util
{

bool CreateSubDir(const std::string& path, const char* separators)
{
    // Each prefix that ends just before a separator (or at the end) is one
    // folder level; the root itself is skipped.
    for (std::size_t i = 1; i <= path.size(); ++i)
    {
        const bool atEnd = i == path.size();
        if (!atEnd && std::strchr(separators, path[i]) == nullptr)
            continue;
        if (std::strchr(separators, path[i - 1]) != nullptr)
            continue; // doubled separator or the root
        const std::string level = path.substr(0, i);
        if (Zubo::IO::DirectoryExists(level))
            continue;
        // The walk stops at the first failure; levels already created stay in place.
        const int error = Platform::MakeDirectory(level, 0700);
        if (error != 0)
        {
            Zubo::LogMessage("Win::Util::CreateSubDir  Failed to create directory %s (%x)", level.c_str(),
                             static_cast<unsigned>(error));
            return false;
        }
    }
    return true;
}

} // namespace Win::Util
