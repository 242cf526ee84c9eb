#pragma once
// The engine's in-memory picture: rows of pixels in one of the pixel formats
// below, a palette for the indexed formats and an optional transparent colour.
// Codecs produce and consume it, assets copy it and the renderer uploads it.
#include <cstddef>
#include <cstdint>

#include "image/Palette.h"

namespace Zubo::Graphic
{

// Pixel format numbers. They are stored in the engine's own files and handed
// to the renderer, so they never change. 24- and 32-bit pixels lie in memory
// as blue, green, red(, alpha); 16-bit ones are little-endian words.
enum ePixelFormat : std::int32_t
{
    PF_NONE = 0,
    PF_INDEX8 = 1,    // 8-bit palette index, 256 entries
    PF_A1R5G5B5 = 2,  // bit 15 alpha, 5 bits each of red, green, blue
    PF_X1R5G5B5 = 3,  // as 2, bit 15 carries nothing (depth 15)
    PF_R5G6B5 = 4,    // 5 red, 6 green, 5 blue
    PF_R8G8B8 = 5,    // bytes blue, green, red
    PF_X8R8G8B8 = 6,  // bytes blue, green, red, unused
    PF_A8R8G8B8 = 7,  // bytes blue, green, red, alpha
    PF_A8 = 8,        // alpha only
    PF_A4R4G4B4 = 9,  // 4 bits each of alpha, red, green, blue
    PF_INDEX4 = 11,   // 4-bit palette index, high nibble first, 16 entries
    PF_INDEX1 = 12,   // 1-bit palette index, most significant bit first, 2 entries
    PF_INDEX2 = 13,   // 2-bit palette index, most significant bits first, 4 entries
};

// The one size limit every image obeys, whoever creates it (codecs, converts,
// copies): each side 1..kMaxImageSide pixels, and at most kMaxImageBytes bytes
// of pixel rows (height x pitch).
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImageBytes = std::int64_t(256) * 1024 * 1024;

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

    // Format tables. Unknown formats give 0.
    static int BitsPerPixelOf(int format);
    static int BytesPerPixelOf(int format);
    static int PaletteSizeOf(int format);
    static bool HasAlpha(int format);
    static bool IsKnownFormat(int format);
    // Bytes in a row of width pixels (64-bit, so no size can overflow it).
    static std::int64_t RowSizeOf(int format, std::int64_t width);
    // The default format for a bit depth: 1 -> 12, 2 -> 13, 4 -> 11, 8 -> 1,
    // 15 -> 3, 16 -> 4, 24 -> 5, 32 -> 6; 0 for others.
    static int FormatForDepth(int bits);
    // Whether an image of this size, format and pitch (0: the row size) obeys the
    // size limit. Does not log.
    static bool FitsLimit(int width, int height, int format, int pitch = 0);

private:
    void CopyFrom(const ImageData& other);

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
