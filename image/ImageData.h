#pragma once
// The engine's in-memory picture: rows of pixels in one of the pixel formats
// of image/PixelFormat.h, a palette for the indexed formats and an optional
// transparent colour. Codecs produce and consume it, assets copy it and the
// renderer uploads it. Conversions between formats: image/PixelConversion.h.
#include <cstddef>
#include <cstdint>

#include "image/Palette.h"
#include "image/PixelFormat.h"

namespace Zubo::Graphic
{

class ImageData
{
public:
    ImageData() = default;
    ImageData(const ImageData& other);
    ImageData& operator=(const ImageData& other);
    ImageData(ImageData&& other) noexcept;
    ImageData& operator=(ImageData&& other) noexcept;
    virtual ~ImageData();

    // Converts the image in place to format (see ConvertInto for the pairs). The
    // new image is width x height (0: the current size) taken from (x, y), with the
    // given pitch (0: the row size). Same format and no key (or a format without
    // alpha): nothing to do, true. On failure the image keeps its contents.
    virtual bool ConvertSelfTo(int format, int pitch = 0, bool useKey = false, std::uint32_t key = 0, int x = 0,
                               int y = 0, int width = 0, int height = 0);
    // Uses pixel memory owned by someone else (it must outlive the image); pitch 0
    // means the row size. Fails (logged) when the size breaks the limit.
    virtual bool Attach(int width, int height, int pitch, int format, void* data);
    // Allocates a zeroed, owned block of height x pitch bytes (pitch 0: the row
    // size) and gives indexed formats their palette of black entries. Fails
    // (logged, image left empty) for an unknown format, a pitch below the row size
    // or a size outside the limit.
    virtual bool CreateData(int width, int height, int format, int pitch = 0);
    // As CreateData with the row size for pitch, but the pixel bytes are left
    // as they are: for decoders that write every row before anything reads it.
    bool CreateDataUnfilled(int width, int height, int format);

    // Converts the rectangle (x, y, width, height) of this image (0 width or
    // height: the whole image) into target's rows 0.. from its left edge, in
    // target's format. The rectangle is clipped to this image and to target.
    bool ConvertInto(ImageData* target, bool useKey, std::uint32_t key, int x = 0, int y = 0, int width = 0,
                     int height = 0) const;

    // Frees an owned block and returns to the empty state (palette kept).
    void Release();

    bool IsEmpty() const { return data_ == nullptr; }
    std::uint8_t* Data() { return data_; }
    const std::uint8_t* Data() const { return data_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return pitch_; }
    int RowSize() const { return rowSize_; }
    int Format() const { return format_; }
    bool OwnsData() const { return ownsData_; }

    Palette& GetPalette() { return palette_; }
    const Palette& GetPalette() const { return palette_; }

    // 0x00RRGGBB, or a palette index for the indexed formats.
    std::uint32_t TransparentColor() const { return transparentColor_; }
    bool HasTransparentColor() const { return hasTransparentColor_; }
    void SetTransparentColor(std::uint32_t color, bool use = true)
    {
        transparentColor_ = color;
        hasTransparentColor_ = use;
    }
    void SetHasTransparentColor(bool use) { hasTransparentColor_ = use; }

    int BitsPerPixel() const { return BitsPerPixelOf(format_); }
    // 0 for the formats below 8 bits per pixel.
    int BytesPerPixel() const { return BytesPerPixelOf(format_); }

    // Address of pixel (x, y); the first pixel for a coordinate outside the image.
    std::uint8_t* PixelAddress(int x, int y);
    const std::uint8_t* PixelAddress(int x, int y) const;
    // Address of row y; row 0 for y outside the image.
    std::uint8_t* RowAddress(int y);
    const std::uint8_t* RowAddress(int y) const;

    // The raw stored value of pixel (x, y) (the first pixel when outside): the
    // byte for formats 1 and 8, the word for 2, 3, 4 and 9, b0 | b1 << 8 | b2 << 16
    // for 5, the 32-bit word for 6 and 7. Other formats log and give 0.
    std::uint32_t GetPixel(int x, int y) const;

    // The format tables (image/PixelFormat.h), reachable through the class.
    static int BitsPerPixelOf(int format) { return Graphic::BitsPerPixelOf(format); }
    static int BytesPerPixelOf(int format) { return Graphic::BytesPerPixelOf(format); }
    static int PaletteSizeOf(int format) { return Graphic::PaletteSizeOf(format); }
    static bool HasAlpha(int format) { return FormatHasAlpha(format); }
    static bool IsKnownFormat(int format) { return Graphic::IsKnownFormat(format); }
    static std::int64_t RowSizeOf(int format, std::int64_t width) { return Graphic::RowSizeOf(format, width); }
    static int FormatForDepth(int bits) { return Graphic::FormatForDepth(bits); }
    static bool FitsLimit(int width, int height, int format, int pitch = 0)
    {
        return FitsImageLimit(width, height, format, pitch);
    }

private:
    void CopyFrom(const ImageData& other);
    bool Allocate(int width, int height, int format, int pitch, bool zeroed);

    std::uint8_t* data_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t pitch_ = 0;
    std::int32_t rowSize_ = 0;
    std::uint32_t transparentColor_ = 0;
    std::int32_t format_ = PF_NONE;
    Palette palette_;
    bool ownsData_ = false;
    bool hasTransparentColor_ = false;
    std::size_t mappedBytes_ = 0; // an owned block taken from the system directly (see CreateData)
};

} // namespace Zubo::Graphic
