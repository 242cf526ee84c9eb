#pragma once
// Table assets: a parameter table maps names to values ("Name", "Value" of
// each child; a later child of the same name wins), a value table keeps the
// text content of each child in order.
#include <map>
#include <string>
#include <vector>

#include "devices/XAsset.h"

namespace Zubo::Strings
{
class XMLElement;
}

namespace Torvex::Asset
{

class XAssetValueList final : public XAsset
{
public:
    explicit XAssetValueList(const Zubo::Strings::XMLElement& definition);
    bool Clear() override;
    void* Get(const char*) override { return nullptr; }

    const std::map<std::string, std::string>& Values() const { return values_; }
    // "" when the name is missing.
    const std::string& Value(const std::string& name) const;

private:
    std::map<std::string, std::string> values_;
};

class XAssetValueTable final : public XAsset
{
public:
    explicit XAssetValueTable(const Zubo::Strings::XMLElement& definition);
    bool Clear() override;
    void* Get(const char*) override { return nullptr; }

    // Stores value at index, growing the table with empty strings first.
    void Set(std::size_t index, std::string value);
    const std::vector<std::string>& Values() const { return values_; }

private:
    std::vector<std::string> values_;
};

} // namespace Torvex::Asset
