/*
 * Fills image assets with a private copy of a decoded picture and points section assets at a
 * rectangle of an image's pixels without copying. Assign and Attach both carry over the palette
 * and colour key, so a section draws like its image.
 */
#include "assets/XAssetImage.h"

#include <cstring>

#include "base/Log.h"

namespace Torvex::Asset
{

using Zubo::Graphic::ImageData;

bool XAssetImage::Clear()
{
    image_.Release();
    return false;
}

void* XAssetImage::Get(const char* what) { return AssetPieceIs(what, "Texture") ? texture_ : nullptr; }

bool XAssetImage::Assign(const ImageData& picture)
{
    // On failure any earlier pixels are released too, so HasPixels then reports false.
    if (picture.IsEmpty() || !image_.CreateData(picture.Width(), picture.Height(), picture.Format(), picture.Pitch()))
    {
        image_.Release();
        return false;
    }
    for (int row = 0; row < picture.Height(); ++row)
        std::memcpy(image_.RowAddress(row), picture.RowAddress(row), static_cast<std::size_t>(picture.RowSize()));
    image_.GetPalette() = picture.GetPalette();
    image_.SetTransparentColor(picture.TransparentColor(), picture.HasTransparentColor());
    return true;
}

void* XAssetImageSection::Get(const char* what) { return AssetPieceIs(what, "Section") ? &section_ : nullptr; }

bool XAssetImageSection::Attach(XAssetImage& image, int x, int y, int width, int height, const char* name)
{
    view_.Release();
    ImageData& picture = image.Image();
    if (picture.IsEmpty())
        return false;
    if (ClampSectionRect(x, y, width, height, picture.Width(), picture.Height()))
        Zubo::LogWarning("XAssetImageSection %s lies partly outside its %dx%d image: using %d,%d %dx%d",
                         name ? name : "", picture.Width(), picture.Height(), x, y, width, height);
    const int bits = picture.BitsPerPixel();
    // Sub-byte pixels need x on a byte boundary: in a 4-bit image x = 4 starts at byte 2, but x =
    // 3 starts mid-byte.
    if (bits < 8 && (static_cast<long long>(x) * bits) % 8 != 0)
    {
        Zubo::LogWarning("XAssetImageSection %s starts inside a byte of its %d-bit image: left empty",
                         name ? name : "", bits);
        return false;
    }
    if (width == 0 || height == 0)
        return false;
    // The view keeps the parent's pitch, so its rows step through the parent's; in a 32-bit image,
    // x = 10 starts 40 bytes into row y.
    std::uint8_t* origin = picture.RowAddress(y) + static_cast<long long>(x) * bits / 8;
    if (!view_.Attach(width, height, picture.Pitch(), picture.Format(), origin))
        return false;
    view_.GetPalette() = picture.GetPalette();
    view_.SetTransparentColor(picture.TransparentColor(), picture.HasTransparentColor());
    return true;
}

} // namespace Torvex::Asset
