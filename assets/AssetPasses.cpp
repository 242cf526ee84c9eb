/*
 * Drives loading and unloading of engine-built assets against one XAssetLoader. LoadAssets
 * registers the loader as the environment's asset-loader service and confirms that a lookup
 * returns it. It then optionally loads the text database and builds objects kind by kind, handing
 * each to slots_ with its kind and index. Animations also get an ID from animations_, and images
 * are built before sections because a section attaches only to an image this pass built.
 * UnloadAssets reverses this and clears the loader.
 */
#include "assets/AssetPasses.h"

#include "assets/XAssetImage.h"
#include "assets/XAssetLoader.h"
#include "assets/XAssetScript.h"
#include "assets/XAssetSpline.h"
#include "assets/XAssetTileset.h"
#include "assets/XAssetValueList.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/FileStream.h"
#include "io/XMLElement.h"
#include "services/Database.h"
#include "base/Log.h"
#include "base/Strings.h"

namespace Torvex::Asset
{

namespace
{

// Builds an object of type T from every definition of kind.
template <class T> void BuildEach(XAssetLoader& loader, AssetSlots& slots, int kind)
{
    // An index with no definition is skipped, so not every index gets an object.
    const std::uint32_t count = loader.GetAssetCount(kind);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const Zubo::Strings::XMLElement* definition = loader.GetAssetDefinition(kind, i))
            slots.Store(loader, kind, i, std::make_unique<T>(*definition));
}

int Integer(const std::string& text) { return static_cast<int>(Zubo::Strings::ParseInt(text)); }

Zubo::Graphic::ImageFormatManager& ImageService()
{
    // A registered service is used only if it really is an ImageFormatManager; otherwise the
    // global manager from GetImageFormatManager serves.
    Zubo::IService* service = Zubo::GetEnvironment()->GetService(Zubo::Graphic::ImageFormatManager::kServiceName);
    if (auto* manager = dynamic_cast<Zubo::Graphic::ImageFormatManager*>(service))
        return *manager;
    return Zubo::Graphic::GetImageFormatManager();
}

} // namespace

// Destruction unloads, so the loader given to LoadAssets must outlive this object.
AssetPasses::~AssetPasses() { UnloadAssets(); }

bool AssetPasses::LoadAssets(XAssetLoader& loader, Zubo::Database::Database* database)
{
    // A rerun unloads first, and that also clears the previously used loader.
    if (loader_)
        UnloadAssets();
    Zubo::IEnvironment* environment = Zubo::GetEnvironment();
    environment->SetService(IAssetLoader::kServiceName, &loader);
    if (IAssetLoader::Find(environment) != &loader)
        return false;
    loader_ = &loader;

    if (database)
        LoadTextbase(*database);
    BuildEach<XAssetSpline>(loader, slots_, AssetSpline);
    BuildEach<XAssetScript>(loader, slots_, AssetScript);
    BuildEach<XAssetLayeredMap>(loader, slots_, AssetLayeredMap);

    const std::uint32_t animations = loader.GetAssetCount(AssetAnimation);
    for (std::uint32_t i = 0; i < animations; ++i)
        if (const Zubo::Strings::XMLElement* definition = loader.GetAssetDefinition(AssetAnimation, i))
        {
            auto animation = std::make_unique<XAssetAnimation>(*definition);
            // The ID is the animation's position in animations_, so the third animation added gets
            // ID 2; it is set before the object is handed to slots_.
            animation->SetID(animations_.Add(animation->Record()));
            slots_.Store(loader, AssetAnimation, i, std::move(animation));
        }

    BuildImages();
    BuildSections();
    BuildEach<XAssetTileset>(loader, slots_, AssetTileset);
    BuildEach<XAssetValueList>(loader, slots_, AssetParameterTable);
    BuildEach<XAssetValueTable>(loader, slots_, AssetValueTable);
    return true;
}

void AssetPasses::LoadTextbase(Zubo::Database::Database& database)
{
    // Only the first Textbase asset, index 0, is read.
    if (loader_->GetAssetCount(AssetTextbase) == 0)
        return;
    const std::string path = loader_->ResolveAssetFile(AssetTextbase, 0, "File");
    Zubo::IO::FileStream stream(path.c_str(), 1);
    if (!stream.IsOpen())
    {
        Zubo::LogError("XAssetLoader::LoadAssets text database %s cannot be opened", path.c_str());
        return;
    }
    database.Load(stream);
}

void AssetPasses::BuildImages()
{
    const std::uint32_t count = loader_->GetAssetCount(AssetImage);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (loader_->GetAssetAttributeString(AssetImage, i, "AsImage") != "1")
            continue;
        // An object someone else stored stays theirs.
        if (loader_->GetAssetData(AssetImage, i))
            continue;
        // The image is stored before its file is read. An image with no File or an unreadable file
        // still fills the slot, without pixels, and BuildSections then skips every section on it.
        auto* image = static_cast<XAssetImage*>(slots_.Store(*loader_, AssetImage, i, std::make_unique<XAssetImage>()));
        const std::string path = loader_->ResolveAssetFile(AssetImage, i, "File");
        if (path.empty())
            continue;
        if (const std::unique_ptr<Zubo::Graphic::ImageData> picture = ImageService().LoadImage(path.c_str()))
            image->Assign(*picture);
    }
}

void AssetPasses::BuildSections()
{
    const std::uint32_t count = loader_->GetAssetCount(AssetImageSection);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::string imageName = loader_->GetAssetAttributeString(AssetImageSection, i, "Image");
        auto* image = dynamic_cast<XAssetImage*>(loader_->GetAssetData(AssetImage, imageName.c_str()));
        // Skipped when the named image is unknown, was not stored by this pass, has no pixels, or
        // the section's slot is already taken.
        if (!image || !slots_.Owns(image) || !image->HasPixels() || loader_->GetAssetData(AssetImageSection, i))
            continue;
        auto section = std::make_unique<XAssetImageSection>();
        const Zubo::Strings::XMLElement& definition = *loader_->GetAssetDefinition(AssetImageSection, i);
        // Attach's result is not checked: the section is stored even when its view stays empty.
        section->Attach(*image, Integer(definition.GetAttribute("X")), Integer(definition.GetAttribute("Y")),
                        Integer(definition.GetAttribute("W")), Integer(definition.GetAttribute("H")),
                        loader_->GetAssetName(AssetImageSection, i));
        slots_.Store(*loader_, AssetImageSection, i, std::move(section));
    }
}

void AssetPasses::UnloadAssets()
{
    if (!loader_)
        return;
    slots_.Release(loader_);
    animations_.Clear();
    Zubo::IEnvironment* environment = Zubo::GetEnvironment();
    // The service is withdrawn only if it is still this loader, leaving any loader registered
    // later in place.
    if (IAssetLoader::Find(environment) == loader_)
        environment->RemoveService(IAssetLoader::kServiceName);
    loader_->Clear();
    loader_ = nullptr;
}

} // namespace Torvex::Asset
