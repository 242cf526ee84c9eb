#include "services/ValueStorage.h"

#include "base/Log.h"
#include "io/Paths.h"

namespace Zubo::Gamebase
{

namespace
{
constexpr const char* kSeparators = "\\/";
}

std::string ValueStorage::GetUserFilePath(const std::string& name) const
{
    return IO::PathJoin(userFolder_, name, kSeparators);
}

std::string ValueStorage::GetDataFilePath(const std::string& name) const
{
    return IO::PathJoin(dataFolder_, name, kSeparators);
}

bool ValueStorage::SetUpFolders(const std::string& userFolderName)
{
    const std::string appData = IO::AppDataFolder();
    userFolder_ = IO::PathJoin(appData, userFolderName, kSeparators);
    dataFolder_ = IO::ModulePath("%s", "");
    if (userFolderName.empty())
        return true;
    // Without an application-data folder the user folder would be relative
    // to wherever the program runs; settings never go there.
    if (appData.empty())
    {
        LogMessage("ValueStorage::SetUpFolders No application-data folder for %s", userFolderName.c_str());
        return false;
    }
    return Win::Util::CreateSubDir(userFolder_, kSeparators);
}

} // namespace Zubo::Gamebase
