#pragma once
// Where the engine's files are: the program folder for everything the game
// ships with, the user's settings folder for what it writes.
#include <string>

#include "base/Log.h"

namespace Zubo::IO
{

// The program folder joined with the printf-style formatted text. A name that
// comes from data must go through "%s", never be the format itself.
std::string ModulePath(const char* format, ...) ZUBO_PRINTF(1, 2);

// The user's application-data folder ($XDG_CONFIG_HOME or ~/.config), or "".
std::string AppDataFolder();

// base + exactly one separator + relative. When base does not end in one of
// separators, the first of them is added; a separator at the start of
// relative is dropped.
std::string PathJoin(const std::string& base, const std::string& relative, const char* separators);

// Everything before the last separator; "" when there is none.
std::string DirectoryOf(const std::string& path, const char* separators);

bool DirectoryExists(const std::string& path);

// The path as the file functions take it: "\.\" collapsed, "\" as "/".
std::string ToLongPath(const std::string& path);

} // namespace Zubo::IO

namespace Win::Util
{

// Creates every missing folder along path (mode 0700: the user folder holds
// settings). False with a logged message when one cannot be created.
bool CreateSubDir(const std::string& path, const char* separators);

} // namespace Win::Util
