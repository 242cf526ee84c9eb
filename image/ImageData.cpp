/*
 * Implements ImageData's storage. Owned blocks come from the Platform allocator and are freed with
 * the byte count it reported; attached memory is only referenced and never freed. Allocate and
 * Attach both start from Release and check the size through CheckImageSize, so a failure leaves an
 * empty image. Copying goes through the virtual CreateData and moving hands the block over.
 * ConvertSelfTo converts into a temporary image and then moves that temporary into place, so a
 * failed conversion changes nothing.
 */
#include "image/ImageData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "image/PixelConversion.h"
#include "platform/memory.h"


namespace Zubo::Graphic
{

// ---------------------------------------------------------------------------
// Life cycle

ImageData::~ImageData()
{
    Release();
}

// During construction the virtual CreateData inside CopyFrom resolves to ImageData's own version,
// whatever the derived type is.
ImageData::ImageData(const ImageData& other)
{
    CopyFrom(other);
}

// CopyFrom calls CreateData virtually, so on a derived object an override such as
// ContextDescriptor's also runs for the new block. The self-check keeps CreateData from releasing
// the very pixels it is about to copy.
ImageData& ImageData::operator=(const ImageData& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// The members start at their defaults (no data, not owned), so the Release inside the move
// assignment frees nothing.
ImageData::ImageData(ImageData&& other) noexcept
{
    *this = std::move(other);
}

ImageData& ImageData::operator=(ImageData&& other) noexcept
{
    if (this == &other)
        return *this;
    // Frees our own block only if it is owned; attached memory is just dropped.
    Release();
    data_ = std::exchange(other.data_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pitch_ = std::exchange(other.pitch_, 0);
    rowSize_ = std::exchange(other.rowSize_, 0);
    transparentColor_ = std::exchange(other.transparentColor_, 0);
    format_ = std::exchange(other.format_, PF_NONE);
    palette_ = std::move(other.palette_);
    // Cleared explicitly so the source ends without a palette, whatever Palette's move leaves
    // behind.
    other.palette_.Clear();
    ownsData_ = std::exchange(other.ownsData_, false);
    hasTransparentColor_ = std::exchange(other.hasTransparentColor_, false);
    mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    return *this;
}

void ImageData::CopyFrom(const ImageData& other)
{
    // An empty source yields an empty image that still takes the source's palette and transparent
    // colour.
    if (other.data_ == nullptr)
    {
        Release();
        palette_ = other.palette_;
        transparentColor_ = other.transparentColor_;
        hasTransparentColor_ = other.hasTransparentColor_;
        return;
    }
    // Pitch 0 gives the copy rows of exactly the row size, whatever padding the source's pitch
    // had. On failure the image stays empty and Allocate has already cleared its palette.
    if (!CreateData(other.width_, other.height_, other.format_))
        return;
    // Overwrites the black palette that Allocate created for indexed formats.
    palette_ = other.palette_;
    transparentColor_ = other.transparentColor_;
    hasTransparentColor_ = other.hasTransparentColor_;
    // Rows are copied one at a time because the two pitches may differ. Only rowSize_ bytes per
    // row are copied, so any padding keeps the zeroes CreateData wrote.
    for (int y = 0; y < height_; ++y)
        std::memcpy(RowAddress(y), other.RowAddress(y), static_cast<std::size_t>(rowSize_));
}

void ImageData::Release()
{
    // FreeBlock gets back the mapped size recorded at allocation, not a size recomputed from the
    // pitch.
    if (ownsData_)
        Platform::FreeBlock(data_, mappedBytes_);
    data_ = nullptr;
    ownsData_ = false;
    mappedBytes_ = 0;
    width_ = height_ = pitch_ = rowSize_ = 0;
    format_ = PF_NONE;
}

bool ImageData::CreateData(int width, int height, int format, int pitch)
{
    return Allocate(width, height, format, pitch, true);
}

bool ImageData::CreateDataUnfilled(int width, int height, int format)
{
    return Allocate(width, height, format, 0, false);
}

bool ImageData::Allocate(int width, int height, int format, int pitch, bool zeroed)
{
    // Releasing first and clearing the palette mean that any failure below leaves an empty image
    // with no palette.
    Release();
    palette_.Clear();
    std::int64_t rowSize = 0;
    std::int64_t usedPitch = 0;
    if (!CheckImageSize("ImageData::CreateData", width, height, format, pitch, rowSize, usedPitch))
        return false;
    // Computed in 64 bits from the pitch CheckImageSize settled on; for example, 10 rows with a
    // pitch of 12 take 120 bytes.
    const std::int64_t bytes = usedPitch * height;
    std::size_t mapped = 0;
    const auto size = static_cast<std::size_t>(bytes);
    auto* block = static_cast<std::uint8_t*>(zeroed ? Platform::AllocateZeroedBlock(size, mapped)
                                                    : Platform::AllocateBlock(size, mapped));
    if (block == nullptr)
    {
        LogError("ImageData::CreateData new failed to alloc %d bytes", static_cast<int>(bytes));
        return false;
    }
    data_ = block;
    ownsData_ = true;
    mappedBytes_ = mapped;
    width_ = width;
    height_ = height;
    format_ = format;
    rowSize_ = static_cast<std::int32_t>(rowSize);
    pitch_ = static_cast<std::int32_t>(usedPitch);
    // Indexed formats get a palette of their entry count; every other format keeps the palette
    // cleared above.
    if (PaletteSizeOf(format) > 0)
        palette_.Create(PaletteSizeOf(format));
    return true;
}

bool ImageData::Attach(int width, int height, int pitch, int format, void* data)
{
    // Released first, so a rejected size or null memory leaves the image empty. Unlike Allocate,
    // this keeps the palette.
    Release();
    std::int64_t rowSize = 0;
    std::int64_t usedPitch = 0;
    if (!CheckImageSize("ImageData::Attach", width, height, format, pitch, rowSize, usedPitch))
        return false;
    if (data == nullptr)
    {
        LogError("ImageData::Attach no pixel memory");
        return false;
    }
    data_ = static_cast<std::uint8_t*>(data);
    // Not owned, so neither Release nor destruction ever frees this memory.
    ownsData_ = false;
    width_ = width;
    height_ = height;
    format_ = format;
    rowSize_ = static_cast<std::int32_t>(rowSize);
    pitch_ = static_cast<std::int32_t>(usedPitch);
    return true;
}

// ---------------------------------------------------------------------------
// Pixel access

std::uint8_t* ImageData::RowAddress(int y)
{
    // One implementation serves both overloads: the const form computes the address, and the cast
    // restores mutability for a non-const image.
    return const_cast<std::uint8_t*>(std::as_const(*this).RowAddress(y));
}

const std::uint8_t* ImageData::RowAddress(int y) const
{
    // An out-of-range row falls back to row 0. With no data, data_ is null and pitch_ is 0, so the
    // result is null.
    if (y < 0 || y >= height_)
        y = 0;
    return data_ + static_cast<std::ptrdiff_t>(y) * pitch_;
}

std::uint8_t* ImageData::PixelAddress(int x, int y)
{
    return const_cast<std::uint8_t*>(std::as_const(*this).PixelAddress(x, y));
}

const std::uint8_t* ImageData::PixelAddress(int x, int y) const
{
    // Out-of-range coordinates give the first pixel instead of failing, so callers must check
    // bounds themselves.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return data_;
    const int bytes = BytesPerPixel();
    // Below 8 bits per pixel, the byte holding the pixel is x * bits / 8. At 4 bits, x = 5 gives
    // byte 2; at 1 bit, x = 13 gives byte 1.
    const std::ptrdiff_t offset =
        bytes > 0 ? static_cast<std::ptrdiff_t>(x) * bytes : static_cast<std::ptrdiff_t>(x) * BitsPerPixel() / 8;
    return data_ + static_cast<std::ptrdiff_t>(y) * pitch_ + offset;
}

std::uint32_t ImageData::GetPixel(int x, int y) const
{
    if (data_ == nullptr)
        return 0;
    const std::uint8_t* p = PixelAddress(x, y);
    // Bytes are assembled low byte first, whatever the host's byte order: the three bytes 0x10,
    // 0x20, 0x30 give 0x302010.
    switch (format_)
    {
    case PF_INDEX8:
    case PF_A8:
        return p[0];
    case PF_A1R5G5B5:
    case PF_X1R5G5B5:
    case PF_R5G6B5:
    case PF_A4R4G4B4:
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
    case PF_R8G8B8:
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    case PF_X8R8G8B8:
    case PF_A8R8G8B8:
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    // Every format not listed above, whatever its depth, logs an error and reads as 0.
    default:
        LogError("ImageData::GetPixel unsupported format %d\n", format_);
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Conversion

bool ImageData::ConvertInto(ImageData* target, bool useKey, std::uint32_t key, int x, int y, int width,
                            int height) const
{
    if (target == nullptr || target->data_ == nullptr)
    {
        LogError("ImageData::ConvertInto no targetdata");
        return false;
    }
    if (!CanConvert(format_, target->format_, useKey))
    {
        LogError("ImageData::ConvertInto missing conversion code from %d to %d", format_, target->format_);
        return false;
    }
    if (data_ == nullptr)
    {
        LogError("ImageData::ConvertInto no source data");
        return false;
    }
    // Either dimension being 0 selects the whole image and also discards x and y.
    if (width == 0 || height == 0)
    {
        x = y = 0;
        width = width_;
        height = height_;
    }
    // Clip to the source, then to the target (whose rows start at its left edge).
    Rect area = Rect{x, y, width, height}.Intersect(Rect{0, 0, width_, height_});
    // Capping at the target's size works because target rows start at its origin: a 20 x 10 area
    // going into a 16 x 16 target converts 16 x 10.
    area.width = std::min(area.width, target->width_);
    area.height = std::min(area.height, target->height_);
    // An area wholly outside the source is not an error: nothing is converted and the call
    // succeeds.
    if (area.IsEmpty())
        return true;
    return ConvertPixels(*this, *target, useKey, key, area);
}

bool ImageData::ConvertSelfTo(int format, int pitch, bool useKey, std::uint32_t key, int x, int y, int width,
                              int height)
{
    // A key only matters for formats with alpha, so the same format without one needs no work.
    // This early true leaves the pixels, palette and key untouched.
    if (format == format_ && (!useKey || !HasAlpha(format)))
        return true;
    ImageData temporary;
    // Width or height 0 keeps the current size; otherwise the new image is cropped to the
    // requested size.
    const int newWidth = width == 0 ? width_ : width;
    const int newHeight = height == 0 ? height_ : height;
    if (!temporary.CreateData(newWidth, newHeight, format, pitch) ||
        !ConvertInto(&temporary, useKey, key, x, y, width, height))
    {
        LogError("ImageData::ConvertSelfTo Unsupported Conversion %d to %d (%d,%x).\n", format_, format,
                 useKey ? 1 : 0, key);
        return false;
    }
    // The temporary's block becomes ours: the same as copying its rows into a
    // fresh block of its pitch, without the second allocation.
    Palette keep = std::move(palette_);
    // The old palette and key flag are saved because the move assignment below replaces them with
    // the temporary's.
    const bool keepHasKey = hasTransparentColor_;
    *this = std::move(temporary);
    // An indexed 8-bit result keeps the temporary's palette; every other format gets the old
    // palette back.
    if (format != PF_INDEX8)
        palette_ = std::move(keep);
    // The key is stored even when useKey was false, while the on/off flag stays as it was.
    transparentColor_ = key;
    hasTransparentColor_ = keepHasKey;
    return true;
}

} // namespace Zubo::Graphic
