#pragma once
// The asset objects every renderer module makes, shared so that all
// renderers make them alike. After its Initialize a renderer calls Build:
//   - every image asset the engine did not load as pixels gets a texture
//     from its "File" (an image whose file cannot be loaded gets none, and
//     sections of it stay without object: the section lookup reports them);
//   - every section of such an image gets a section record, its "X", "Y",
//     "W", "H" fitted into the texture (an origin outside gives the texture
//     from its first pixel; the size is cut to what remains), logged once
//     per section that did not fit;
//   - every font asset gets a font object ("File", "Size", "Outline",
//     "Shadow"; see AssetFont); a font file that cannot be loaded gives the
//     renderer's built-in font instead, with one log line;
// and the store is told, once, to notify "GUI" with "AssetsLoaded". Before
// its module goes, the renderer calls Release: every texture goes back to
// it, every slot it filled is set to 0 again and every object is deleted,
// so nothing in the store points into an unloaded module.
#include <memory>
#include <vector>

#include "devices/AssetSlots.h"

namespace Zubo
{
class IEnvironment;
}

namespace Zubo::Gamebase
{
class XRenderer;
class XTexture;
} // namespace Zubo::Gamebase

namespace Zubo::Gamebase::Render
{

class AssetFont;

class RendererAssets
{
public:
    RendererAssets() = default;
    ~RendererAssets();
    RendererAssets(const RendererAssets&) = delete;
    RendererAssets& operator=(const RendererAssets&) = delete;

    // Builds the objects for renderer from environment's "AssetLoader"
    // (nothing without one). A second Build releases the first one's
    // objects first. Returns how many objects were stored.
    std::size_t Build(XRenderer& renderer, IEnvironment* environment);
    // Gives back everything Build made; safe to call at any time.
    void Release();

    std::size_t Count() const { return slots_.Count(); }

private:
    XRenderer* renderer_ = nullptr;
    IEnvironment* environment_ = nullptr;
    Torvex::Asset::AssetSlots slots_;
    std::vector<XTexture*> textures_;
    std::vector<AssetFont*> fonts_;
};

} // namespace Zubo::Gamebase::Render
