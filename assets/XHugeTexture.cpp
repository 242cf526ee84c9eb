/*
 * Create cuts a picture into 256-pixel tiles, makes one renderer texture per tile, and uploads
 * each tile's pixels through a temporary descriptor; Draw lays the tiles out side by side.
 * SetRenderer must come before LoadFromFile or Create, which both fail without a renderer. Tiles
 * are stored column by column, and columns_ and rows_ describe that layout. Destruction releases
 * the textures when a renderer is still set and stops listening.
 */
#include "assets/XHugeTexture.h"

#include <algorithm>

#include "devices/XRenderer.h"
#include "devices/XTexture.h"
#include "image/ContextDescriptor.h"
#include "image/ImageFormatManager.h"

namespace Torvex::Asset
{

using Zubo::Gamebase::tXFrameEvent;
using Zubo::Gamebase::XRenderer;
using Zubo::Gamebase::XTexture;
using Zubo::Graphic::ContextDescriptor;
using Zubo::Graphic::ImageData;

XHugeTexture::~XHugeTexture()
{
    // ReleaseTiles does nothing to textures without a renderer. After RendererLoaded or
    // MainLoopEnded, renderer_ is already null here.
    if (renderer_)
        ReleaseTiles();
    Unlisten();
}

void XHugeTexture::Unlisten()
{
    if (eventSource_)
        eventSource_->RemoveListener(this);
    // Nulled so a second Unlisten, for example from the destructor after MainLoopEnded, calls
    // nothing.
    eventSource_ = nullptr;
}

void XHugeTexture::SetRenderer(XRenderer* renderer, Zubo::IEventProducer<tXFrameEvent>* eventSource)
{
    // Leaves the previous event source before taking the new one, so this object is never
    // registered with two sources.
    Unlisten();
    renderer_ = renderer;
    eventSource_ = eventSource;
    if (eventSource_)
        eventSource_->AddListener(this);
}

bool XHugeTexture::LoadFromFile(const char* path)
{
    if (!renderer_ || !path)
        return false;
    // The loaded picture is destroyed when this returns; Create has already copied its pixels into
    // textures.
    const std::unique_ptr<ImageData> picture = Zubo::Graphic::GetImageFormatManager().LoadImage(path);
    return picture && Create(*picture);
}

bool XHugeTexture::Create(const ImageData& picture)
{
    if (!renderer_)
        return false;
    ReleaseTiles();
    if (picture.IsEmpty() || picture.Width() <= 0 || picture.Height() <= 0)
        return false;
    tileWidth_ = tileHeight_ = kTileSize;
    // Ceiling division. A 600-pixel-wide picture gives 599 / 256 + 1 = 3 columns of widths 256,
    // 256 and 88.
    const int columns = (picture.Width() - 1) / kTileSize + 1;
    const int rows = (picture.Height() - 1) / kTileSize + 1;
    tiles_.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    // Column outer, row inner, so the push_back order is the column-by-column layout that Tile(c,
    // r) reads as c * rows + r.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
        {
            const int w = std::min(kTileSize, picture.Width() - c * kTileSize);
            const int h = std::min(kTileSize, picture.Height() - r * kTileSize);
            XTexture* texture = renderer_->CreateTexture(w, h, picture.Format(), 0, 0);
            if (!texture)
            {
                ReleaseTiles();
                return false;
            }
            SectionRecord tile;
            tile.texture = texture;
            tile.width = w;
            tile.height = h;
            UpdateTexCoords(tile);
            tiles_.push_back(tile);
        }
    // Set before the upload loop because Tile(c, r) below needs rows_. On a failed texture,
    // ReleaseTiles has already reset both to 0.
    columns_ = columns;
    rows_ = rows;

    // The picture is only read: the descriptor views its pixels in place.
    ContextDescriptor source;
    source.Attach(picture.Width(), picture.Height(), picture.Pitch(), picture.Format(),
                  const_cast<std::uint8_t*>(picture.Data()));
    source.GetPalette() = picture.GetPalette();
    source.SetTransparentColor(picture.TransparentColor(), picture.HasTransparentColor());
    for (int c = 0; c < columns_; ++c)
        for (int r = 0; r < rows_; ++r)
        {
            const SectionRecord& tile = Tile(c, r);
            ContextDescriptor upload;
            // The upload buffer is sized to the texture's own reported size. When it cannot be
            // allocated, that tile stays without pixels and Create still answers true.
            if (!upload.CreateData(tile.texture->GetWidth(), tile.texture->GetHeight(), picture.Format()))
                continue;
            upload.GetPalette() = picture.GetPalette();
            upload.SetTransparentColor(picture.TransparentColor(), picture.HasTransparentColor());
            // Copies the tile's w × h block starting at (c × 256, r × 256) into the buffer's
            // top-left corner.
            source.CopyArea(c * kTileSize, r * kTileSize, tile.width, tile.height, 0, 0, &upload);
            renderer_->UpdateTexture(tile.texture, upload, 0, 0);
        }
    return true;
}

void XHugeTexture::ReleaseTiles()
{
    // Without a renderer the records are only dropped.
    if (renderer_)
        for (const SectionRecord& tile : tiles_)
            renderer_->ReleaseTexture(tile.texture);
    tiles_.clear();
    columns_ = rows_ = 0;
}

void XHugeTexture::Draw(XRenderer& renderer, int x, int y) const
{
    // Tile (c, r) goes at x + 256c, y + 256r; with (x, y) = (10, 20), tile (2, 0) is drawn at
    // (522, 20).
    for (int c = 0; c < columns_; ++c)
        for (int r = 0; r < rows_; ++r)
            renderer.DrawSection(x + tileWidth_ * c, y + tileHeight_ * r, Tile(c, r), Zubo::Gamebase::kOpaqueWhite,
                                 -1, -1, -1, 0);
}

bool XHugeTexture::OnEvent(const tXFrameEvent& event)
{
    switch (event.type)
    {
    case tXFrameEvent::WindowResized:
        return true;
    case tXFrameEvent::RendererLoaded:
        // The module that made the textures has been released with them.
        tiles_.clear();
        // renderer_ is nulled, so Create and LoadFromFile fail until SetRenderer supplies a
        // renderer; the object keeps listening.
        columns_ = rows_ = 0;
        renderer_ = nullptr;
        return false;
    case tXFrameEvent::MainLoopEnded:
        // Released while renderer_ is still set, because ReleaseTiles skips the textures without
        // it.
        ReleaseTiles();
        renderer_ = nullptr;
        Unlisten();
        return false;
    default:
        return false;
    }
}

} // namespace Torvex::Asset
