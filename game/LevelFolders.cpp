/*
 * Builds level file paths from a program folder and an optional player's folder, and decides where
 * the editor saves. ReadPath and SaveTarget both prefer an existing player's copy, which counts as
 * existing when it opens for reading. Otherwise SaveTarget probes whether new files can be made in
 * the program's data folder, or in its parent when that folder is missing. PrepareFolder then
 * creates what the chosen path lacks: a single folder with 0755 for the program side, every
 * missing level with 0700 for the player's side.
 */
#include "game/LevelFolders.h"

#include "game/Level.h"
#include "io/Paths.h"
#include "platform/file.h"
#include "platform/fs.h"

namespace Pippet2
{

namespace
{

constexpr const char* kSeparators = "/";
constexpr const char* kUserSubfolder = "Zubo Games/Corvanta";

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder leaves the name relative to the current folder.
    return folder.empty() ? name : Zubo::IO::PathJoin(folder, name, kSeparators);
}

bool Exists(const std::string& path)
{
    Platform::File file;
    return !path.empty() && file.Open(path, Platform::kFileRead) == 0;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // For example, "/a" gives "/" so the root is kept, and a path with no slash gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::string LevelFolders::DefaultUserFolder()
{
    const std::string dataHome = Platform::UserDataFolder();
    return dataHome.empty() ? std::string() : Join(dataHome, kUserSubfolder);
}

std::string LevelFolders::ProgramPath(std::int32_t number) const
{
    return Join(programFolder_, Level::FileName(number));
}

std::string LevelFolders::UserPath(std::int32_t number) const
{
    return userFolder_.empty() ? std::string() : Join(userFolder_, Level::FileName(number));
}

std::string LevelFolders::ReadPath(std::int32_t number) const
{
    const std::string user = UserPath(number);
    return Exists(user) ? user : ProgramPath(number);
}

LevelFolders::Target LevelFolders::SaveTarget(std::int32_t number) const
{
    const std::string user = UserPath(number);
    if (user.empty())
        return Target{ProgramPath(number), false};
    if (Exists(user))
        return Target{user, true};
    const std::string program = ProgramPath(number);
    const std::string dataFolder = FolderOf(program);
    // When the data folder does not exist yet, its parent is probed, since that is where it would
    // be made; an empty folder means the current one.
    const std::string probed = Platform::IsDirectory(dataFolder.empty() ? "." : dataFolder)
                                   ? dataFolder
                                   : FolderOf(dataFolder);
    if (Platform::CanCreateFilesIn(probed))
        return Target{program, false};
    return Target{user, true};
}

int LevelFolders::PrepareFolder(const Target& target)
{
    const std::string folder = FolderOf(target.path);
    if (folder.empty() || Platform::IsDirectory(folder))
        return 0;
    if (!target.userFolder)
        return Platform::MakeDirectory(folder, 0755);
    // Every missing level of the player's folder, from the top down.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string level = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!level.empty() && level.back() != '/' && !Platform::IsDirectory(level))
            if (const int error = Platform::MakeDirectory(level, 0700); error != 0)
                return error;
        if (slash == std::string::npos)
            return 0;
    }
}

} // namespace Pippet2
