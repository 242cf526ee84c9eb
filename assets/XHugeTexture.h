#pragma once
// A picture larger than one texture may be (full-screen backgrounds), cut
// into tiles of 256 x 256 pixels, one renderer texture each, drawn side by
// side. It listens to the frame's events: at shutdown (MainLoopEnded) it
// gives its textures back, and when a renderer module is loaded
// (RendererLoaded) the old module's textures are gone already, so it only
// forgets them and waits for SetRenderer and a new Create.
#include <cstdint>
#include <vector>

#include "devices/SectionRecord.h"
#include "devices/XFrameEvent.h"
#include "services/EventProducer.h"

namespace Zubo::Gamebase
{
class XRenderer;
}

namespace Zubo::Graphic
{
class ImageData;
}

namespace Torvex::Asset
{

class XHugeTexture : public Zubo::EventListener<Zubo::Gamebase::tXFrameEvent>
{
public:
    static constexpr int kTileSize = 256;

    XHugeTexture() = default;
    ~XHugeTexture() override;
    XHugeTexture(const XHugeTexture&) = delete;
    XHugeTexture& operator=(const XHugeTexture&) = delete;

    // Listens to eventSource's frame events from now on (null: none).
    void SetRenderer(Zubo::Gamebase::XRenderer* renderer,
                     Zubo::IEventProducer<Zubo::Gamebase::tXFrameEvent>* eventSource);
    // Loads the file through the image service and tiles it. False without a
    // renderer or when the file or the tiling fails.
    bool LoadFromFile(const char* path);
    // Tiles picture (any earlier tiles are given back first). False without a
    // renderer, for an empty picture, or when a texture cannot be made (the
    // tiles made so far are given back).
    bool Create(const Zubo::Graphic::ImageData& picture);
    // Gives every tile's texture back to the renderer.
    void ReleaseTiles();
    // Draws the tiles with their top-left corner at (x, y).
    void Draw(Zubo::Gamebase::XRenderer& renderer, int x, int y) const;

    bool OnEvent(const Zubo::Gamebase::tXFrameEvent& event) override;

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // Tile (column, row); tiles are stored column by column.
    const SectionRecord& Tile(int column, int row) const { return tiles_[static_cast<std::size_t>(column * rows_ + row)]; }
    std::size_t TileCount() const { return tiles_.size(); }
    Zubo::Gamebase::XRenderer* Renderer() const { return renderer_; }

private:
    void Unlisten();

    std::vector<SectionRecord> tiles_;
    Zubo::Gamebase::XRenderer* renderer_ = nullptr;
    Zubo::IEventProducer<Zubo::Gamebase::tXFrameEvent>* eventSource_ = nullptr;
    int tileWidth_ = kTileSize;
    int tileHeight_ = kTileSize;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace Torvex::Asset
