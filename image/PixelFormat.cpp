/*
 * Describes each pixel format by its sizes (bits, bytes, row bytes, palette entries) and whether
 * it has alpha, and checks image dimensions against the limits. CheckSize holds the order of
 * tests: format, then size, then pitch, then total bytes. FitsImageLimit runs it silently, while
 * CheckImageSize also logs the first failure through ReportSize.
 */
#include "image/PixelFormat.h"

#include "base/Log.h"

namespace Zubo::Graphic
{

int BitsPerPixelOf(int format)
{
    switch (format)
    {
    case PF_INDEX8:
    case PF_A8:
        return 8;
    case PF_A1R5G5B5:
    case PF_R5G6B5:
    case PF_A4R4G4B4:
        return 16;
    case PF_X1R5G5B5:
        // Reports 15 bits, though each pixel takes two bytes; BytesPerPixelOf and RowSizeOf both
        // count it as 16.
        return 15;
    case PF_R8G8B8:
        return 24;
    case PF_X8R8G8B8:
    case PF_A8R8G8B8:
        return 32;
    case PF_INDEX4:
        return 4;
    case PF_INDEX1:
        return 1;
    case PF_INDEX2:
        return 2;
    default:
        return 0;
    }
}

int BytesPerPixelOf(int format)
{
    const int bits = BitsPerPixelOf(format);
    // Formats under eight bits give 0, which marks them as packed. 15 bits gives 2 and 24 bits
    // gives 3.
    return bits >= 8 ? (bits + 7) / 8 : 0;
}

int PaletteSizeOf(int format)
{
    switch (format)
    {
    case PF_INDEX8:
        return 256;
    case PF_INDEX4:
        return 16;
    case PF_INDEX1:
        return 2;
    case PF_INDEX2:
        return 4;
    default:
        return 0;
    }
}

bool FormatHasAlpha(int format)
{
    return format == PF_A1R5G5B5 || format == PF_A8R8G8B8 || format == PF_A8 || format == PF_A4R4G4B4;
}

bool IsKnownFormat(int format)
{
    return BitsPerPixelOf(format) != 0;
}

std::int64_t RowSizeOf(int format, std::int64_t width)
{
    const int bits = BitsPerPixelOf(format);
    if (bits == 0 || width < 0)
        return 0;
    // Rounds up to whole bytes. INDEX4 at width 5 is (20+7)/8 = 3 bytes, and X1R5G5B5 at width 3
    // is (48+7)/8 = 6.
    const int storedBits = bits == 15 ? 16 : bits;
    return (width * storedBits + 7) / 8;
}

int FormatForDepth(int bits)
{
    switch (bits)
    {
    case 1:
        return PF_INDEX1;
    case 2:
        return PF_INDEX2;
    case 4:
        return PF_INDEX4;
    case 8:
        return PF_INDEX8;
    case 15:
        return PF_X1R5G5B5;
    case 16:
        return PF_R5G6B5;
    case 24:
        return PF_R8G8B8;
    case 32:
        return PF_X8R8G8B8;
    default:
        // Any other depth gives 0.
        return 0;
    }
}

namespace
{

enum class SizeCheck
{
    Ok,
    BadFormat,
    BadSize,
    BadPitch,
    TooLarge
};

SizeCheck CheckSize(int width, int height, int format, int pitch, std::int64_t& rowSize, std::int64_t& usedPitch)
{
    if (!IsKnownFormat(format))
        return SizeCheck::BadFormat;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return SizeCheck::BadSize;
    rowSize = RowSizeOf(format, width);
    // Pitch 0 means tightly packed rows. A given pitch must cover at least one row, and the total
    // is multiplied in 64 bits. rowSize and usedPitch are written only after the format and size
    // tests pass.
    usedPitch = pitch == 0 ? rowSize : pitch;
    if (usedPitch < rowSize)
        return SizeCheck::BadPitch;
    if (usedPitch * height > kMaxImageBytes)
        return SizeCheck::TooLarge;
    return SizeCheck::Ok;
}

bool ReportSize(const char* who, SizeCheck check, int width, int height, int format, int pitch)
{
    // One log message per failure kind. Only Ok returns true.
    switch (check)
    {
    case SizeCheck::Ok:
        return true;
    case SizeCheck::BadFormat:
        LogError("%s unsupported format %d", who, format);
        break;
    case SizeCheck::BadSize:
        LogError("%s size %d x %d outside 1..%d", who, width, height, kMaxImageSide);
        break;
    case SizeCheck::BadPitch:
        LogError("%s pitch %d below the row size of %d pixels in format %d", who, pitch, width, format);
        break;
    case SizeCheck::TooLarge:
        LogError("%s %d x %d (pitch %d) exceeds the limit of %lld bytes", who, width, height, pitch,
                 static_cast<long long>(kMaxImageBytes));
        break;
    }
    return false;
}

} // namespace

bool FitsImageLimit(int width, int height, int format, int pitch)
{
    std::int64_t rowSize = 0;
    std::int64_t usedPitch = 0;
    return CheckSize(width, height, format, pitch, rowSize, usedPitch) == SizeCheck::Ok;
}

bool CheckImageSize(const char* who, int width, int height, int format, int pitch, std::int64_t& rowSize,
                    std::int64_t& usedPitch)
{
    return ReportSize(who, CheckSize(width, height, format, pitch, rowSize, usedPitch), width, height, format,
                      pitch);
}

} // namespace Zubo::Graphic
