/*
 * Loads, draws and drops a background picture held in one texture. Prepare remembers the image
 * name and reloads only when the name changes or the renderer it was made for is replaced.
 */
#include "gui/BackgroundPicture.h"

#include "assets/XHugeTexture.h"
#include "base/Log.h"
#include "devices/IAssetLoader.h"
#include "services/IService.h"

namespace GUI
{

BackgroundPicture::BackgroundPicture() = default;
BackgroundPicture::~BackgroundPicture() = default;

bool BackgroundPicture::HasPicture() const
{
    return texture_ && texture_->TileCount() > 0;
}

void BackgroundPicture::Prepare(Zubo::IEnvironment* env, Zubo::Gamebase::XRenderer& renderer,
                                FrameEvents* events, const std::string& image, const char* context)
{
    // Another renderer: the textures of the old one went with it.
    if (texture_ && texture_->Renderer() && texture_->Renderer() != &renderer) Forget();
    // An unchanged name returns at once, even after a failed lookup or load, so a missing or
    // broken file is not tried again every frame.
    if (image == image_) return;
    image_ = image;
    if (!texture_) texture_ = std::make_unique<Torvex::Asset::XHugeTexture>();
    if (!texture_->Renderer()) texture_->SetRenderer(&renderer, events);
    // The previous image's tiles are dropped before the new file is looked up or loaded.
    texture_->ReleaseTiles();
    using Torvex::Asset::IAssetLoader;
    IAssetLoader* loader = IAssetLoader::Find(env);
    // -1 covers both a missing loader and an unknown asset; either way the failure is logged and
    // path_ is cleared.
    const std::int64_t index = loader ? loader->FindAsset(Torvex::Asset::AssetImage, image.c_str()) : -1;
    if (index < 0)
    {
        Zubo::LogMessage("%s Image (%s) not found", context, image.c_str());
        path_.clear();
        return;
    }
    path_ = loader->ResolveAssetFile(Torvex::Asset::AssetImage, static_cast<std::uint32_t>(index), "File");
    if (path_.empty() || !texture_->LoadFromFile(path_.c_str()))
        Zubo::LogMessage("%s Image (%s) could not be loaded from %s", context, image.c_str(), path_.c_str());
}

void BackgroundPicture::Release()
{
    texture_.reset();
    image_.clear();
}

void BackgroundPicture::Forget()
{
    if (texture_)
    {
        // The texture is told the renderer has changed before it is destroyed, because Forget is
        // used when its renderer is already gone.
        Zubo::Gamebase::tXFrameEvent gone;
        gone.type = Zubo::Gamebase::tXFrameEvent::RendererLoaded;
        texture_->OnEvent(gone);
    }
    texture_.reset();
    image_.clear();
}

void BackgroundPicture::Draw(Zubo::Gamebase::XRenderer& renderer, int x, int y) const
{
    if (HasPicture()) texture_->Draw(renderer, x, y);
}

} // namespace GUI
