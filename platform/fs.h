#pragma once
// File-system places: the program's own folder, the user's settings folder,
// and folder queries. Paths are UTF-8; "\" is accepted as a separator and
// becomes "/" at every system call.
#include <string>

namespace Platform
{

// The running executable, from /proc/self/exe; "" when it cannot be read.
std::string ExecutablePath();

// The folder of the executable with a trailing "/", computed once. A last
// folder named "release" and then one named "debug" (any case, any name ending
// in those letters) is removed, so a program built into such a folder finds
// its data one level up.
const std::string& ProgramFolder();

// The removal rule of ProgramFolder on a folder path that ends in a separator.
std::string StripBuildFolders(const std::string& folder);

// Makes the program folder the current folder; false on failure.
bool ChangeToProgramFolder();

// "\" turned into "/" and "/./" collapsed: the path as the system takes it.
std::string NativePath(const std::string& path);

// $XDG_CONFIG_HOME, else $HOME/.config; "" when neither can be found.
std::string UserConfigFolder();

// $XDG_DATA_HOME, else $HOME/.local/share; "" when neither can be found.
// Like the settings folder, a relative $XDG_DATA_HOME is ignored.
std::string UserDataFolder();

bool IsDirectory(const std::string& path);

// Whether a new file can be made in the folder now: a uniquely named empty
// file is created there and removed again. Unlike a look at the permission
// bits this also sees read-only mounts and the caller's privileges.
bool CanCreateFilesIn(const std::string& folder);

// Creates one folder with the given mode; 0 on success (also when it already
// exists as a folder), else the errno value.
int MakeDirectory(const std::string& path, unsigned mode);

} // namespace Platform
