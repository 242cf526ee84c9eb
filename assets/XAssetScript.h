#pragma once
// Assets that only name files for other parts to open: scripts ("File") and
// layered maps ("Name", "DataFile"). The engine stores the names and opens
// nothing.
#include <string>

#include "devices/XAsset.h"

namespace Zubo::Strings
{
class XMLElement;
}

namespace Torvex::Asset
{

class XAssetScript final : public XAsset
{
public:
    explicit XAssetScript(const Zubo::Strings::XMLElement& definition);
    void* Get(const char*) override { return nullptr; }
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

class XAssetLayeredMap final : public XAsset
{
public:
    explicit XAssetLayeredMap(const Zubo::Strings::XMLElement& definition);
    bool Clear() override { return true; }
    void* Get(const char*) override { return nullptr; }
    const std::string& Name() const { return name_; }
    const std::string& DataFile() const { return dataFile_; }

private:
    std::string name_;
    std::string dataFile_;
};

} // namespace Torvex::Asset
