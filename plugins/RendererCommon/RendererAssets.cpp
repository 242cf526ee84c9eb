/*
 * Turns the loader's image, section and font entries that have no data yet into renderer objects,
 * in that order, and stores them through slots_ so that Release can take them back. Images come
 * first because each section looks up its image's TextureAsset by name, and a section whose image
 * did not become one is skipped. Textures and successfully loaded fonts are also listed in
 * textures_ and fonts_, which Release walks through renderer_ before releasing the slots.
 * renderer_ must therefore still be alive when Release or the destructor runs.
 */
#include "plugins/RendererCommon/RendererAssets.h"

#include <cstdio>

#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "devices/XTexture.h"
#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/XMLElement.h"
#include "plugins/RendererCommon/AssetFont.h"
#include "base/Log.h"
#include "base/Strings.h"

namespace Zubo::Gamebase::Render
{

using namespace Torvex::Asset;

namespace
{

// Answers a "Texture" query with the renderer texture and keeps the picture's size, which the
// section rectangles are fitted to.
class TextureAsset final : public XAsset
{
public:
    TextureAsset(XTexture* texture, int width, int height) : texture_(texture), width_(width), height_(height) {}
    void* Get(const char* what) override { return AssetPieceIs(what, "Texture") ? texture_ : nullptr; }
    XTexture* Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    XTexture* texture_;
    int width_;  // of the picture (the texture may be larger)
    int height_;
};

// Keeps its own copy of the section record and hands out that copy's address, so the pointer lives
// exactly as long as the asset.
class SectionAsset final : public XAsset
{
public:
    explicit SectionAsset(const SectionRecord& section) : section_(section) {}
    void* Get(const char* what) override { return AssetPieceIs(what, "Section") ? &section_ : nullptr; }

private:
    SectionRecord section_;
};

// own_ is null when the built-in font stands in; font_ then points at the renderer's default font,
// which this asset does not delete.
class FontAsset final : public XAsset
{
public:
    FontAsset(std::unique_ptr<AssetFont> own, XFont* font) : own_(std::move(own)), font_(font) {}
    void* Get(const char* what) override { return AssetPieceIs(what, "Font") ? font_ : nullptr; }

private:
    std::unique_ptr<AssetFont> own_;
    XFont* font_;
};

// Casts ParseInt's result to int with static_cast, so values outside int's range are not rejected
// here.
int Integer(const std::string& text) { return static_cast<int>(Strings::ParseInt(text)); }

// "dx,dy" with optional spaces; false when it is not two numbers.
bool ParseOffset(const std::string& text, int& dx, int& dy)
{
    // Spaces in the format match any run of whitespace, including none, so "3,4" and " 3 , 4" both
    // give 2 conversions. "3" gives 1 and false, but dx may already have been written.
    return std::sscanf(text.c_str(), " %d , %d", &dx, &dy) == 2;
}

} // namespace

// Gives the textures and fonts back even when Release was never called, which needs the renderer
// to still be alive.
RendererAssets::~RendererAssets() { Release(); }

std::size_t RendererAssets::Build(XRenderer& renderer, IEnvironment* environment)
{
    // Releasing first means a second Build neither keeps the first one's textures nor stores into
    // slots it already filled.
    Release();
    IAssetLoader* loader = IAssetLoader::Find(environment);
    // No loader: renderer_ stays null after the Release above, so a later Release touches no
    // renderer.
    if (!loader)
        return 0;
    renderer_ = &renderer;
    environment_ = environment;
    Graphic::ImageFormatManager& images = Graphic::GetImageFormatManager();

    const std::uint32_t imageCount = loader->GetAssetCount(AssetImage);
    for (std::uint32_t i = 0; i < imageCount; ++i)
    {
        // A non-null data pointer means the slot is already filled, so this entry is skipped.
        if (loader->GetAssetData(AssetImage, i))
            continue; // the engine's own picture, or another owner's
        const char* name = loader->GetAssetName(AssetImage, i);
        const std::string file = loader->ResolveAssetFile(AssetImage, i, "File");
        // An empty "File" skips the load and falls into the warning below.
        const std::unique_ptr<Graphic::ImageData> picture = file.empty() ? nullptr : images.LoadImage(file.c_str());
        if (!picture || picture->IsEmpty())
        {
            LogWarning("RendererAssets: image %s (%s) cannot be loaded", name, file.c_str());
            continue;
        }
        XTexture* texture = renderer.CreateTexture(picture->Width(), picture->Height(), picture->Format(), 0, 0);
        if (!texture)
        {
            LogWarning("RendererAssets: no %dx%d texture for image %s", picture->Width(), picture->Height(), name);
            continue;
        }
        // The texture is listed in textures_ only after it was made, so Release gives back exactly
        // the textures created here.
        renderer.UpdateTexture(texture, *picture, 0, 0);
        textures_.push_back(texture);
        slots_.Store(*loader, AssetImage, i,
                     std::make_unique<TextureAsset>(texture, picture->Width(), picture->Height()));
    }

    const std::uint32_t sectionCount = loader->GetAssetCount(AssetImageSection);
    for (std::uint32_t i = 0; i < sectionCount; ++i)
    {
        if (loader->GetAssetData(AssetImageSection, i))
            continue;
        const Strings::XMLElement* definition = loader->GetAssetDefinition(AssetImageSection, i);
        // The cast gives null for an asset that is not a TextureAsset. Such a section, or one
        // whose image is not held in slots_, gets no record and no log line.
        auto* image =
            dynamic_cast<TextureAsset*>(loader->GetAssetData(AssetImage, definition->GetAttribute("Image").c_str()));
        if (!image || !slots_.Owns(image))
            continue;
        SectionRecord section;
        section.texture = image->Texture();
        section.x = Integer(definition->GetAttribute("X"));
        section.y = Integer(definition->GetAttribute("Y"));
        section.width = Integer(definition->GetAttribute("W"));
        section.height = Integer(definition->GetAttribute("H"));
        // The log prints the section's values after fitting, that is, what will actually be drawn.
        if (ClampSectionRect(section.x, section.y, section.width, section.height, image->Width(), image->Height()))
            LogWarning("RendererAssets: section %s lies partly outside its %dx%d image: using %d,%d %dx%d",
                       loader->GetAssetName(AssetImageSection, i), image->Width(), image->Height(), section.x,
                       section.y, section.width, section.height);
        // Runs after the fitting, so it works from the final rectangle.
        UpdateTexCoords(section);
        slots_.Store(*loader, AssetImageSection, i, std::make_unique<SectionAsset>(section));
    }

    const std::uint32_t fontCount = loader->GetAssetCount(Torvex::Asset::AssetFont);
    for (std::uint32_t i = 0; i < fontCount; ++i)
    {
        if (loader->GetAssetData(Torvex::Asset::AssetFont, i))
            continue;
        const Strings::XMLElement* definition = loader->GetAssetDefinition(Torvex::Asset::AssetFont, i);
        FontStyle style;
        // Size keeps FontStyle's default when the attribute is absent, while Outline is parsed
        // even when missing.
        style.size = definition->HasAttribute("Size") ? Integer(definition->GetAttribute("Size")) : style.size;
        style.outline = Integer(definition->GetAttribute("Outline"));
        // A Shadow that is not two numbers turns the shadow off. Both offsets are reset because
        // sscanf may have filled shadowX already. An absent Shadow keeps FontStyle's defaults.
        if (definition->HasAttribute("Shadow") &&
            !ParseOffset(definition->GetAttribute("Shadow"), style.shadowX, style.shadowY))
            style.shadowX = style.shadowY = 0;
        const std::string file = loader->ResolveAssetFile(Torvex::Asset::AssetFont, i, "File");
        auto font = std::make_unique<Render::AssetFont>();
        XFont* use = nullptr;
        // Upload runs only after Load succeeded. The font enters fonts_ only when both succeed, so
        // Release gives back only uploaded fonts.
        if (!file.empty() && font->Load(file, style) && font->Upload(renderer))
        {
            use = font.get();
            fonts_.push_back(font.get());
        }
        else
        {
            // Without a file the reason is fixed; otherwise it is the font's Problem text, or "no
            // texture" when that text is empty.
            const char* why = file.empty() ? "no file named" : (font->Problem().empty() ? "no texture" : font->Problem().c_str());
            LogWarning("RendererAssets: font %s (%s) cannot be loaded (%s), the built-in font stands in",
                       loader->GetAssetName(Torvex::Asset::AssetFont, i), file.c_str(), why);
            // The failed font is deleted here, so the FontAsset gets a null owner and the default
            // font.
            font.reset();
            use = renderer.GetDefaultFont();
        }
        // Every font entry without data gets a slot, even a failed one, so a lookup finds the
        // built-in font instead of nothing.
        slots_.Store(*loader, Torvex::Asset::AssetFont, i, std::make_unique<FontAsset>(std::move(font), use));
    }

    // Sent once per Build that found a loader, even when nothing was built.
    loader->Notify("GUI", "AssetsLoaded");
    return slots_.Count();
}

void RendererAssets::Release()
{
    // renderer_ is null only before a Build found a loader or after a Release, and in both cases
    // textures_ and fonts_ are empty.
    if (renderer_)
    {
        for (AssetFont* font : fonts_)
            font->Release(*renderer_);
        for (XTexture* texture : textures_)
            renderer_->ReleaseTexture(texture);
    }
    fonts_.clear();
    textures_.clear();
    // environment_ is still set here, so the slots are released through the same loader that Build
    // filled.
    slots_.Release(IAssetLoader::Find(environment_));
    renderer_ = nullptr;
    environment_ = nullptr;
}

} // namespace Zubo::Gamebase::Render
