#pragma once
// Pixel formats: the format numbers, what each stores, and the one size limit
// every image obeys. Pure tables; the image class (ImageData) and the
// conversions (PixelConversion) build on them.
#include <cstdint>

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

// Format tables. Unknown formats give 0 (false).
int BitsPerPixelOf(int format);
// 0 for the formats below 8 bits per pixel.
int BytesPerPixelOf(int format);
int PaletteSizeOf(int format);
bool FormatHasAlpha(int format);
bool IsKnownFormat(int format);
// Bytes in a row of width pixels (64-bit, so no size can overflow it).
std::int64_t RowSizeOf(int format, std::int64_t width);
// The default format for a bit depth: 1 -> 12, 2 -> 13, 4 -> 11, 8 -> 1,
// 15 -> 3, 16 -> 4, 24 -> 5, 32 -> 6; 0 for others.
int FormatForDepth(int bits);

// Whether an image of this size, format and pitch (0: the row size) obeys the
// size limit. Does not log.
bool FitsImageLimit(int width, int height, int format, int pitch = 0);
// The same check for an image about to be made: logs why it fails, naming
// who; on success gives the row size and the pitch to use.
bool CheckImageSize(const char* who, int width, int height, int format, int pitch, std::int64_t& rowSize,
                    std::int64_t& usedPitch);

} // namespace Zubo::Graphic
