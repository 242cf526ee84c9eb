/*
 * Keeps asset definitions read from project XML, grouped by kind and keyed by name, plus one
 * non-owning XAsset pointer per asset that other code sets. LoadProject and LoadProjectText parse
 * a document and pass its AssetProject element to LoadDocument. Several projects can be loaded
 * this way, and a later definition replaces an earlier one of the same name. Index lookups go
 * through At, which lazily builds a per-kind table in the map's sorted name order, so an index is
 * a name's sorted position. changes_ counts loads, clears and data updates.
 */
#include "assets/XAssetLoader.h"

#include "io/Paths.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "base/Log.h"

namespace Torvex::Asset
{

using Zubo::Strings::XMLDocument;
using Zubo::Strings::XMLElement;

namespace
{
constexpr const char* kSeparators = "/\\";
}

XAssetLoader::XAssetLoader() = default;

XAssetLoader::~XAssetLoader()
{
    // Objects still stored at exit belong to owners that are gone by now;
    // only the definitions are ours.
    for (auto& [kind, entry] : kinds_)
        for (auto& [name, record] : entry.assets)
            record.data = nullptr;
}

bool XAssetLoader::LoadProject(const char* path)
{
    if (!path || !*path)
        return false;
    XMLDocument document;
    if (!document.LoadFile(path))
        return false;
    const XMLElement* project = document.FindElement("AssetProject");
    if (!project)
        return false;
    // The project's directory, found by splitting on either slash, is where its relative files are
    // looked up.
    return LoadDocument(*project, Zubo::IO::DirectoryOf(path, kSeparators));
}

bool XAssetLoader::LoadProjectText(const std::string& text, const std::string& folder)
{
    XMLDocument document;
    if (!document.Parse(text))
        return false;
    const XMLElement* project = document.FindElement("AssetProject");
    if (!project)
        return false;
    return LoadDocument(*project, folder);
}

bool XAssetLoader::LoadDocument(const XMLElement& project, const std::string& folder)
{
    const auto sharedFolder = std::make_shared<const std::string>(folder);
    for (const XMLElement* group : project)
    {
        // Empty groups are skipped, and so are groups whose Type is unknown.
        if (group->GetName() != "AssetGroup" || group->GetChildCount() == 0)
            continue;
        const int kind = AssetKindOfType(group->GetAttribute("Type").c_str());
        if (kind == AssetUnknown)
            continue;
        Kind& entry = kinds_[kind];
        // Only the first group element of each kind is kept; attributes of later groups of that
        // kind are not.
        if (!entry.group)
            entry.group = group->Clone();
        for (const XMLElement* asset : *group)
        {
            // Names are looked up as C strings: a name is what comes before
            // any NUL byte in it.
            std::string name = asset->GetAttribute("Name");
            if (const std::size_t nul = name.find('\0'); nul != std::string::npos)
                name.resize(nul);
            auto [at, added] = entry.assets.try_emplace(name);
            Record& record = at->second;
            if (added)
                entry.indexStale = true;
            if (record.definition)
            {
                Zubo::LogError("Asset Info was already allocated! (%p, type %d) for %s",
                               static_cast<const void*>(record.definition.get()), kind, name.c_str());
                if (record.data)
                {
                    // The object stays with whoever made it; its slot is
                    // for the new definition now.
                    Zubo::LogError("Asset %s is still allocated!", name.c_str());
                    record.data = nullptr;
                }
            }
            record.definition = asset->Clone();
            // Each record remembers the folder of the project that last defined it, shared by all
            // of that project's assets.
            record.folder = sharedFolder;
        }
    }
    // Counted once per document, even when it added nothing.
    ++changes_;
    return true;
}

void XAssetLoader::Clear()
{
    for (auto& [kind, entry] : kinds_)
        for (auto& [name, record] : entry.assets)
            if (record.data)
                Zubo::LogError("Asset %s is still allocated!", name.c_str());
    // Clearing destroys definitions and groups; stored objects are only reported, never deleted.
    kinds_.clear();
    ++changes_;
}

const XAssetLoader::Kind* XAssetLoader::FindKind(int kind) const
{
    const auto found = kinds_.find(kind);
    return found == kinds_.end() ? nullptr : &found->second;
}

const std::pair<const std::string*, XAssetLoader::Record*>* XAssetLoader::At(int kind, std::uint32_t index) const
{
    const Kind* entry = FindKind(kind);
    if (!entry || index >= entry->assets.size())
        return nullptr;
    if (entry->indexStale)
    {
        entry->byIndex.clear();
        entry->byIndex.reserve(entry->assets.size());
        // byIndex holds pointers into map nodes, which std::map does not move on insert, so
        // entries stay valid and only their order goes stale. For example, names loaded as "b"
        // then "a" give index 0 = "a".
        for (auto& [name, record] : const_cast<Kind*>(entry)->assets)
            entry->byIndex.emplace_back(&name, &record);
        entry->indexStale = false;
    }
    return &entry->byIndex[index];
}

XAsset* XAssetLoader::GetAssetData(int kind, std::uint32_t index) const
{
    const auto* at = At(kind, index);
    return at ? at->second->data : nullptr;
}

XAsset* XAssetLoader::GetAssetData(int kind, const char* name) const
{
    const Kind* entry = FindKind(kind);
    if (!entry || !name)
        return nullptr;
    const auto found = entry->assets.find(std::string_view(name));
    return found == entry->assets.end() ? nullptr : found->second.data;
}

std::uint32_t XAssetLoader::GetAssetCount(int kind) const
{
    const Kind* entry = FindKind(kind);
    return entry ? static_cast<std::uint32_t>(entry->assets.size()) : 0;
}

XMLElement* XAssetLoader::GetAssetDefinition(int kind, std::uint32_t index) const
{
    // kGroupIndex is not an asset position; it yields the kind's group element.
    if (index == kGroupIndex)
    {
        const Kind* entry = FindKind(kind);
        return entry ? entry->group.get() : nullptr;
    }
    const auto* at = At(kind, index);
    return at ? at->second->definition.get() : nullptr;
}

void XAssetLoader::SetAssetData(int kind, std::uint32_t index, XAsset* data)
{
    if (const auto* at = At(kind, index))
    {
        // The previous pointer is overwritten without being deleted.
        at->second->data = data;
        ++changes_;
    }
}

const char* XAssetLoader::GetAssetAttribute(int kind, std::uint32_t index, const char* attribute)
{
    // The returned pointer stays valid only until the next GetAssetAttribute call on this loader.
    attributeBuffer_ = GetAssetAttributeString(kind, index, attribute);
    return attributeBuffer_.c_str();
}

std::string XAssetLoader::GetAssetAttributeString(int kind, std::uint32_t index, const char* attribute) const
{
    const auto* at = At(kind, index);
    if (!at || !attribute)
        return {};
    return at->second->definition->GetAttribute(attribute);
}

const char* XAssetLoader::GetAssetName(int kind, std::uint32_t index) const
{
    const auto* at = At(kind, index);
    return at ? at->first->c_str() : nullptr;
}

std::int64_t XAssetLoader::FindAsset(int kind, const char* name) const
{
    const Kind* entry = FindKind(kind);
    if (!entry || !name)
        return -1;
    const auto found = entry->assets.find(std::string_view(name));
    if (found == entry->assets.end())
        return -1;
    // The distance in the sorted map equals the index At uses, so FindAsset and the index lookups
    // agree; the cost is linear in that position.
    return std::distance(entry->assets.begin(), found);
}

std::string XAssetLoader::ResolveAssetFile(int kind, std::uint32_t index, const char* attribute) const
{
    const auto* at = At(kind, index);
    if (!at || !attribute)
        return {};
    const std::string file = at->second->definition->GetAttribute(attribute);
    if (file.empty())
        return {};
    const std::string& folder = *at->second->folder;
    // Only a leading '/' counts as absolute. A folder of "data" and a file of "img/a.png" are
    // passed to PathJoin with "/".
    if (folder.empty() || file.front() == '/')
        return file;
    return Zubo::IO::PathJoin(folder, file, "/");
}

XAssetLoader& GetAssetLoader()
{
    // Never deleted, so ~XAssetLoader does not run for this instance.
    static XAssetLoader* loader = new XAssetLoader; // lives to the end of the process
    return *loader;
}

} // namespace Torvex::Asset
