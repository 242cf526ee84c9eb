#pragma once
// Not a store of values: it locates the two folders the program keeps files
// in, the per-user folder (settings, saved data) and the data folder beside
// the program (assets, levels). Registered as the service "ValueStorage".
#include <string>

#include "services/Service.h"

namespace Zubo::Gamebase
{

class IValueStorage : public IService
{
public:
    // The folder joined with name, separators "\" and "/".
    virtual std::string GetUserFilePath(const std::string& name) const = 0;
    virtual std::string GetDataFilePath(const std::string& name) const = 0;
};

class ValueStorage : public Service::ServiceImpl<IValueStorage>
{
public:
    std::string GetUserFilePath(const std::string& name) const override;
    std::string GetDataFilePath(const std::string& name) const override;

    // Places the folders: the user folder is userFolderName under the
    // application-data folder, the data folder is the program folder. A
    // non-empty userFolderName has every missing level of the user folder
    // created (private to the user). False, with a logged message, when it
    // cannot be created or there is no application-data folder to put it in.
    bool SetUpFolders(const std::string& userFolderName);

    const std::string& UserFolder() const { return userFolder_; }
    const std::string& DataFolder() const { return dataFolder_; }
    void SetUserFolder(const std::string& folder) { userFolder_ = folder; }

private:
    std::string userFolder_;
    std::string dataFolder_;
};

} // namespace Zubo::Gamebase
