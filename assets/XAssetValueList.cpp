/*
 * Fills both table kinds from every child of a definition element, whatever the child is named.
 * The parameter table takes each child's "Name" and "Value" attributes; the value table takes each
 * child's text at indices 0, 1, 2 in document order. Clear empties either table and answers false.
 */
#include "assets/XAssetValueList.h"

#include "io/XMLElement.h"

namespace Torvex::Asset
{

XAssetValueList::XAssetValueList(const Zubo::Strings::XMLElement& definition)
{
    for (const Zubo::Strings::XMLElement* child : definition)
        values_[child->GetAttribute("Name")] = child->GetAttribute("Value");
}

bool XAssetValueList::Clear()
{
    values_.clear();
    return false;
}

const std::string& XAssetValueList::Value(const std::string& name) const
{
    // The static empty string lets a missing name return a reference that stays valid after the
    // call.
    static const std::string kNone;
    const auto found = values_.find(name);
    return found == values_.end() ? kNone : found->second;
}

XAssetValueTable::XAssetValueTable(const Zubo::Strings::XMLElement& definition)
{
    std::size_t index = 0;
    for (const Zubo::Strings::XMLElement* child : definition)
        Set(index++, child->GetContent());
}

bool XAssetValueTable::Clear()
{
    values_.clear();
    return false;
}

void XAssetValueTable::Set(std::size_t index, std::string value)
{
    if (index >= values_.size())
        values_.resize(index + 1);
    values_[index] = std::move(value);
}

} // namespace Torvex::Asset
