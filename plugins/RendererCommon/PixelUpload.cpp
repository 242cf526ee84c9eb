/*
 * Converts an image in any known pixel format into 0xAARRGGBB words for upload. Indexed formats
 * are read through a palette forced opaque; direct formats are decoded by DecodeRow. Each row then
 * has its transparent colour keyed out and, on request, its colours premultiplied. Only the
 * overlap of image and target is written.
 */
#include "plugins/RendererCommon/PixelUpload.h"

#include <algorithm>

#include "base/Log.h"
#include "image/ImageData.h"

namespace Zubo::Gamebase::Render
{

namespace
{

using Graphic::ImageData;

constexpr std::uint32_t kOpaque = 0xFF000000u;

// The top bits repeat into the bottom ones: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 =
// 132.
constexpr std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }
// 63 becomes 252 | 3 = 255.
constexpr std::uint32_t Widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }
// Times 17 repeats the nibble: 15 becomes 255 and 8 becomes 136.
constexpr std::uint32_t Widen4(std::uint32_t v) { return v * 17; }

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// 16-bit pixels are read low byte first.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The palette index of pixel x in a row of an indexed format.
int IndexAt(const std::uint8_t* row, int x, int format)
{
    switch (format)
    {
    case Graphic::PF_INDEX8:
        return row[x];
    case Graphic::PF_INDEX4:
        // The even pixel sits in the high nibble: x = 3 reads byte 1's low nibble.
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    case Graphic::PF_INDEX2:
        // The leftmost pixel sits in the top two bits: x = 5 reads byte 1 shifted right by 4.
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 0x03;
    default: // PF_INDEX1
        // Every format other than the three above is read as 1 bit per pixel. This function is
        // only called after IsIndexed has confirmed an indexed format.
        return (row[x >> 3] >> (7 - (x & 7))) & 0x01;
    }
}

bool IsIndexed(int format)
{
    return format == Graphic::PF_INDEX8 || format == Graphic::PF_INDEX4 || format == Graphic::PF_INDEX2 ||
           format == Graphic::PF_INDEX1;
}

// One row of a direct-colour format as straight 0xAARRGGBB words.
void DecodeRow(const std::uint8_t* row, int format, int count, std::uint32_t* out)
{
    switch (format)
    {
    case Graphic::PF_A1R5G5B5:
    case Graphic::PF_X1R5G5B5:
        for (int x = 0; x < count; ++x)
        {
            const std::uint32_t v = Word(row + 2 * x);
            // The X1 format is always opaque. In A1R5G5B5, bit 15 gives either full or zero alpha.
            const std::uint32_t a = (format == Graphic::PF_X1R5G5B5 || (v & 0x8000)) ? kOpaque : 0;
            out[x] = a | Rgb(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
        }
        break;
    case Graphic::PF_R5G6B5:
        for (int x = 0; x < count; ++x)
        {
            const std::uint32_t v = Word(row + 2 * x);
            out[x] = kOpaque | Rgb(Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31));
        }
        break;
    case Graphic::PF_A4R4G4B4:
        for (int x = 0; x < count; ++x)
        {
            const std::uint32_t v = Word(row + 2 * x);
            out[x] = (Widen4(v >> 12) << 24) | Rgb(Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15));
        }
        break;
    case Graphic::PF_R8G8B8:
        for (int x = 0; x < count; ++x)
            out[x] = kOpaque | Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
    case Graphic::PF_X8R8G8B8:
    case Graphic::PF_A8R8G8B8:
        for (int x = 0; x < count; ++x)
        {
            const std::uint8_t* p = row + 4 * x;
            // The X8 format ignores its fourth byte and stays opaque.
            const std::uint32_t a = format == Graphic::PF_X8R8G8B8 ? 255u : p[3];
            out[x] = (a << 24) | Rgb(p[2], p[1], p[0]);
        }
        break;
    case Graphic::PF_A8:
        for (int x = 0; x < count; ++x)
            out[x] = (std::uint32_t(row[x]) << 24) | 0x00FFFFFFu;
        break;
    // Any other format writes nothing to out.
    default:
        break;
    }
}

} // namespace

bool ConvertForUpload(const Graphic::ImageData& image, std::uint32_t* target, int width, int height,
                      int pitchPixels, AlphaStorage alpha)
{
    const int format = image.Format();
    if (image.IsEmpty() || !ImageData::IsKnownFormat(format))
    {
        LogError("ConvertForUpload: no pixels or unknown pixel format %d", format);
        return false;
    }
    // A pitch below the width is refused, because target rows would otherwise overlap.
    if (!target || width < 0 || height < 0 || pitchPixels < width)
    {
        LogError("ConvertForUpload: bad target");
        return false;
    }
    // Only the overlap of image and target is converted; the rest of the target stays as it was.
    const int w = std::min(width, image.Width());
    const int h = std::min(height, image.Height());
    const bool indexed = IsIndexed(format);
    // Alpha-only images have no colour to key.
    const bool keyed = image.HasTransparentColor() && format != Graphic::PF_A8;
    // Indexed images compare the key with the whole palette index. Direct images compare only the
    // RGB bits, so alpha plays no part in matching.
    const std::uint32_t key = image.TransparentColor() & (indexed ? 0xFFFFFFFFu : 0x00FFFFFFu);

    std::uint32_t palette[256];
    if (indexed)
    {
        const int entries = ImageData::PaletteSizeOf(format);
        for (int i = 0; i < entries; ++i)
            palette[i] = kOpaque | image.GetPalette().Color(i);
    }

    for (int y = 0; y < h; ++y)
    {
        // Image rows are stepped by Pitch bytes, target rows by pitchPixels words.
        const std::uint8_t* row = image.Data() + static_cast<std::ptrdiff_t>(y) * image.Pitch();
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        if (indexed)
        {
            for (int x = 0; x < w; ++x)
            {
                const int index = IndexAt(row, x, format);
                // A keyed index becomes transparent black (0) instead of its palette colour.
                out[x] = (keyed && static_cast<std::uint32_t>(index) == key) ? 0u : palette[index];
            }
        }
        else
        {
            DecodeRow(row, format, w, out);
            if (keyed)
                for (int x = 0; x < w; ++x)
                    if ((out[x] & 0x00FFFFFFu) == key)
                        out[x] = 0;
        }
        // Premultiplying comes after keying, and keyed pixels stay 0 because Premultiply maps 0 to
        // 0.
        if (alpha == AlphaStorage::Premultiplied)
            for (int x = 0; x < w; ++x)
                out[x] = Premultiply(out[x]);
    }
    return true;
}

} // namespace Zubo::Gamebase::Render
