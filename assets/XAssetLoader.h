#pragma once
// The asset store (IAssetLoader): one process-wide instance, made on first
// use. See devices/IAssetLoader.h for what it keeps and how assets are
// numbered. Lookups by name are map searches; lookups by index use an index
// table rebuilt after the names of a kind change, so loading loops that walk
// every index stay linear.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/IAssetLoader.h"
#include "services/Service.h"

namespace Zubo::Strings
{
class XMLElement;
}

namespace Torvex::Asset
{

class XAssetLoader final : public Zubo::Service::ServiceImpl<IAssetLoader>
{
public:
    XAssetLoader();
    ~XAssetLoader() override;
    XAssetLoader(const XAssetLoader&) = delete;
    XAssetLoader& operator=(const XAssetLoader&) = delete;

    bool LoadProject(const char* path) override;
    void Clear() override;
    XAsset* GetAssetData(int kind, std::uint32_t index) const override;
    XAsset* GetAssetData(int kind, const char* name) const override;
    std::uint32_t GetAssetCount(int kind) const override;
    Zubo::Strings::XMLElement* GetAssetDefinition(int kind, std::uint32_t index) const override;
    void SetAssetData(int kind, std::uint32_t index, XAsset* data) override;
    const char* GetAssetAttribute(int kind, std::uint32_t index, const char* attribute) override;
    std::string GetAssetAttributeString(int kind, std::uint32_t index, const char* attribute) const override;
    const char* GetAssetName(int kind, std::uint32_t index) const override;
    std::int64_t FindAsset(int kind, const char* name) const override;
    std::string ResolveAssetFile(int kind, std::uint32_t index, const char* attribute) const override;
    std::uint64_t GetChangeCount() const override { return changes_; }

    // Reads a project from memory; folder is where its files are looked up.
    // Used by LoadProject and by tools and tests that hold the text.
    bool LoadProjectText(const std::string& text, const std::string& folder);

private:
    struct Record
    {
        std::unique_ptr<Zubo::Strings::XMLElement> definition;
        XAsset* data = nullptr;
        std::shared_ptr<const std::string> folder; // of the project that defined it
    };
    struct Kind
    {
        std::unique_ptr<Zubo::Strings::XMLElement> group;
        std::map<std::string, Record, std::less<>> assets;
        // assets in index order; rebuilt when stale
        mutable std::vector<std::pair<const std::string*, Record*>> byIndex;
        mutable bool indexStale = true;
    };

    bool LoadDocument(const Zubo::Strings::XMLElement& project, const std::string& folder);
    const Kind* FindKind(int kind) const;
    const std::pair<const std::string*, Record*>* At(int kind, std::uint32_t index) const;

    std::map<int, Kind> kinds_;
    std::string attributeBuffer_; // what GetAssetAttribute hands out
    std::uint64_t changes_ = 0;
};

// The process-wide loader (not registered: the framework's loading pass
// registers it as "AssetLoader").
XAssetLoader& GetAssetLoader();

} // namespace Torvex::Asset
