#include "image/ImageData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "services/Log.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Zubo::Graphic
{

// ---------------------------------------------------------------------------
// Format tables

int ImageData::BitsPerPixelOf(int format)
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

int ImageData::BytesPerPixelOf(int format)
{
    const int bits = BitsPerPixelOf(format);
    return bits >= 8 ? (bits + 7) / 8 : 0;
}

int ImageData::PaletteSizeOf(int format)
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

bool ImageData::HasAlpha(int format)
{
    return format == PF_A1R5G5B5 || format == PF_A8R8G8B8 || format == PF_A8 || format == PF_A4R4G4B4;
}

bool ImageData::IsKnownFormat(int format)
{
    return BitsPerPixelOf(format) != 0;
}

std::int64_t ImageData::RowSizeOf(int format, std::int64_t width)
{
    const int bits = BitsPerPixelOf(format);
    if (bits == 0 || width < 0)
        return 0;
    const int storedBits = bits == 15 ? 16 : bits;
    return (width * storedBits + 7) / 8;
}

int ImageData::FormatForDepth(int bits)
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
    if (!ImageData::IsKnownFormat(format))
        return SizeCheck::BadFormat;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return SizeCheck::BadSize;
    rowSize = ImageData::RowSizeOf(format, width);
    usedPitch = pitch == 0 ? rowSize : pitch;
    if (usedPitch < rowSize)
        return SizeCheck::BadPitch;
    if (usedPitch * height > kMaxImageBytes)
        return SizeCheck::TooLarge;
    return SizeCheck::Ok;
}

bool ReportSize(const char* who, SizeCheck check, int width, int height, int format, int pitch)
{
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

bool ImageData::FitsLimit(int width, int height, int format, int pitch)
{
    std::int64_t rowSize = 0;
    std::int64_t usedPitch = 0;
    return CheckSize(width, height, format, pitch, rowSize, usedPitch) == SizeCheck::Ok;
}

// ---------------------------------------------------------------------------
// Pixel memory

namespace
{

// Large pictures come straight from the system, aligned to and advised for
// huge pages: first touching a block of small pages costs one fault per 4 KiB,
// which for a 4096 x 4096 texture outweighs decoding it. The memory arrives
// zeroed. Smaller blocks come from calloc, whose heap hands freed blocks out
// again already mapped (blocks from 32 MiB on it would map afresh every time).
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMapFrom = std::size_t(32) << 20;

std::uint8_t* AllocatePixels(std::size_t bytes, std::size_t& mapped)
{
    mapped = 0;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kMapFrom)
    {
        const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED)
        {
            const auto start = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
            if (aligned > start)
                ::munmap(raw, aligned - start);
            const std::uintptr_t tail = start + length + kHugePage - (aligned + length);
            if (tail > 0)
                ::munmap(reinterpret_cast<void*>(aligned + length), tail);
            ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
            mapped = length;
            return reinterpret_cast<std::uint8_t*>(aligned);
        }
    }
#endif
    return static_cast<std::uint8_t*>(std::calloc(bytes, 1));
}

void FreePixels(std::uint8_t* block, std::size_t mapped)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (mapped > 0)
    {
        ::munmap(block, mapped);
        return;
    }
#endif
    (void)mapped;
    std::free(block);
}

} // namespace

// ---------------------------------------------------------------------------
// Life cycle

ImageData::~ImageData()
{
    Release();
}

ImageData::ImageData(const ImageData& other)
{
    CopyFrom(other);
}

ImageData& ImageData::operator=(const ImageData& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

ImageData::ImageData(ImageData&& other) noexcept
{
    *this = std::move(other);
}

ImageData& ImageData::operator=(ImageData&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    data_ = std::exchange(other.data_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pitch_ = std::exchange(other.pitch_, 0);
    rowSize_ = std::exchange(other.rowSize_, 0);
    transparentColor_ = std::exchange(other.transparentColor_, 0);
    format_ = std::exchange(other.format_, PF_NONE);
    palette_ = std::move(other.palette_);
    other.palette_.Clear();
    ownsData_ = std::exchange(other.ownsData_, false);
    hasTransparentColor_ = std::exchange(other.hasTransparentColor_, false);
    mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    return *this;
}

void ImageData::CopyFrom(const ImageData& other)
{
    if (other.data_ == nullptr)
    {
        Release();
        palette_ = other.palette_;
        transparentColor_ = other.transparentColor_;
        hasTransparentColor_ = other.hasTransparentColor_;
        return;
    }
    if (!CreateData(other.width_, other.height_, other.format_))
        return;
    palette_ = other.palette_;
    transparentColor_ = other.transparentColor_;
    hasTransparentColor_ = other.hasTransparentColor_;
    for (int y = 0; y < height_; ++y)
        std::memcpy(RowAddress(y), other.RowAddress(y), static_cast<std::size_t>(rowSize_));
}

void ImageData::Release()
{
    if (ownsData_)
        FreePixels(data_, mappedBytes_);
    data_ = nullptr;
    ownsData_ = false;
    mappedBytes_ = 0;
    width_ = height_ = pitch_ = rowSize_ = 0;
    format_ = PF_NONE;
}

bool ImageData::CreateData(int width, int height, int format, int pitch)
{
    Release();
    palette_.Clear();
    std::int64_t rowSize = 0;
    std::int64_t usedPitch = 0;
    if (!ReportSize("ImageData::CreateData", CheckSize(width, height, format, pitch, rowSize, usedPitch), width,
                    height, format, pitch))
        return false;
    const std::int64_t bytes = usedPitch * height;
    std::size_t mapped = 0;
    std::uint8_t* block = AllocatePixels(static_cast<std::size_t>(bytes), mapped);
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
    if (PaletteSizeOf(format) > 0)
        palette_.Create(PaletteSizeOf(format));
    return true;
}

bool ImageData::Attach(int width, int height, int pitch, int format, void* data)
{
    Release();
    std::int64_t rowSize = 0;
    std::int64_t usedPitch = 0;
    if (!ReportSize("ImageData::Attach", CheckSize(width, height, format, pitch, rowSize, usedPitch), width, height,
                    format, pitch))
        return false;
    if (data == nullptr)
    {
        LogError("ImageData::Attach no pixel memory");
        return false;
    }
    data_ = static_cast<std::uint8_t*>(data);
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
    return const_cast<std::uint8_t*>(std::as_const(*this).RowAddress(y));
}

const std::uint8_t* ImageData::RowAddress(int y) const
{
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
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return data_;
    const int bytes = BytesPerPixel();
    const std::ptrdiff_t offset =
        bytes > 0 ? static_cast<std::ptrdiff_t>(x) * bytes : static_cast<std::ptrdiff_t>(x) * BitsPerPixel() / 8;
    return data_ + static_cast<std::ptrdiff_t>(y) * pitch_ + offset;
}

std::uint32_t ImageData::GetPixel(int x, int y) const
{
    if (data_ == nullptr)
        return 0;
    const std::uint8_t* p = PixelAddress(x, y);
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
    default:
        LogError("ImageData::GetPixel unsupported format %d\n", format_);
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Conversion

namespace
{

inline std::uint32_t Load16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline std::uint32_t Load24(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}
inline std::uint32_t Load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store16(std::uint8_t* p, std::uint32_t v)
{
    const auto w = static_cast<std::uint16_t>(v);
    std::memcpy(p, &w, 2);
}
inline void Store24(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline void Store32(std::uint8_t* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

template <int SB> inline std::uint32_t LoadPixel(const std::uint8_t* p)
{
    if constexpr (SB == 1)
        return p[0];
    else if constexpr (SB == 2)
        return Load16(p);
    else if constexpr (SB == 3)
        return Load24(p);
    else
        return Load32(p);
}

// Colour helpers. rgb is 0x00RRGGBB (the upper byte is ignored).
inline std::uint32_t To555(std::uint32_t rgb)
{
    return (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
}
inline std::uint32_t To565(std::uint32_t rgb)
{
    return (((rgb >> 19) & 31) << 11) | (((rgb >> 10) & 63) << 5) | ((rgb >> 3) & 31);
}
inline std::uint32_t To4444(std::uint32_t alpha4, std::uint32_t rgb)
{
    return (alpha4 << 12) | (((rgb >> 20) & 15) << 8) | (((rgb >> 12) & 15) << 4) | ((rgb >> 4) & 15);
}
constexpr std::uint32_t Expand5(std::uint32_t v)
{
    return v * 255 / 31;
}
// 5-5-5 word to 0x00RRGGBB, each channel expanded by v * 255 / 31.
inline std::uint32_t Rgb555(std::uint32_t p)
{
    return (Expand5((p >> 10) & 31) << 16) | (Expand5((p >> 5) & 31) << 8) | Expand5(p & 31);
}
// 5-5-5 to 5-6-5: red and blue kept, green widened to six bits.
inline std::uint32_t Widen555(std::uint32_t p)
{
    const std::uint32_t g = (p >> 5) & 31;
    return (((p >> 10) & 31) << 11) | (((g * 63 + 15) / 31) << 5) | (p & 31);
}
// 5-6-5 to 5-5-5: green loses its lowest bit.
inline std::uint32_t Narrow565(std::uint32_t p)
{
    return (((p >> 11) & 31) << 10) | (((p >> 6) & 31) << 5) | (p & 31);
}

struct Rect
{
    int x;
    int y;
    int width;
    int height;
};

// Runs op(sourcePixel, targetAddress) over every pixel of the rectangle. SB and
// DB are the bytes per pixel of source and target; op is inlined, so each pair
// compiles to its own tight loop.
template <int SB, int DB, class Op>
void Run(const ImageData& src, ImageData& dst, const Rect& r, Op op)
{
    const int srcPitch = src.Pitch();
    const int dstPitch = dst.Pitch();
    const std::uint8_t* s0 = src.Data() + static_cast<std::ptrdiff_t>(r.y) * srcPitch + r.x * SB;
    std::uint8_t* d0 = dst.Data();
    for (int y = 0; y < r.height; ++y)
    {
        const std::uint8_t* s = s0 + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint8_t* d = d0 + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x = 0; x < r.width; ++x, s += SB, d += DB)
            op(LoadPixel<SB>(s), d);
    }
}

inline int GetIndex(int format, const std::uint8_t* row, int x)
{
    switch (format)
    {
    case PF_INDEX4:
        return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    case PF_INDEX1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case PF_INDEX2:
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    default:
        return row[x];
    }
}

inline void SetIndex(int format, std::uint8_t* row, int x, int value)
{
    switch (format)
    {
    case PF_INDEX4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(15 << shift)) | ((value & 15) << shift));
        break;
    }
    case PF_INDEX1: {
        const int shift = 7 - (x & 7);
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((value & 1) << shift));
        break;
    }
    case PF_INDEX2: {
        const int shift = 6 - 2 * (x & 3);
        row[x >> 2] = static_cast<std::uint8_t>((row[x >> 2] & ~(3 << shift)) | ((value & 3) << shift));
        break;
    }
    default:
        row[x] = static_cast<std::uint8_t>(value);
        break;
    }
}

// Same format, no key: the pixels of the rectangle are copied as they are.
void CopySameFormat(const ImageData& src, ImageData& dst, const Rect& r)
{
    const int bytes = src.BytesPerPixel();
    if (bytes > 0)
    {
        for (int y = 0; y < r.height; ++y)
            std::memmove(dst.RowAddress(y), src.PixelAddress(r.x, r.y + y), static_cast<std::size_t>(r.width) * bytes);
        return;
    }
    const int format = src.Format();
    const bool aligned = (static_cast<std::int64_t>(r.x) * src.BitsPerPixel()) % 8 == 0;
    for (int y = 0; y < r.height; ++y)
    {
        const std::uint8_t* s = src.RowAddress(r.y + y);
        std::uint8_t* d = dst.RowAddress(y);
        if (aligned && r.width == src.Width() && r.width == dst.Width())
        {
            std::memmove(d, s, static_cast<std::size_t>(src.RowSize()));
            continue;
        }
        for (int x = 0; x < r.width; ++x)
            SetIndex(format, d, x, GetIndex(format, s, r.x + x));
    }
}

// Sources 1, 11 and 12: every pixel goes through a table built from the
// source palette, so the row loops are one lookup each.
bool ConvertIndexed(const ImageData& src, ImageData& dst, bool useKey, std::uint32_t key, const Rect& r)
{
    const int sf = src.Format();
    const int df = dst.Format();
    const int entries = ImageData::PaletteSizeOf(sf);
    const Palette& palette = src.GetPalette();
    std::uint32_t rgb[256] = {};
    for (int i = 0; i < entries; ++i)
        rgb[i] = palette.Color(i);

    std::uint32_t out[256] = {};
    int bytes = 0;
    bool keepFourth = false;
    const std::uint32_t key24 = key & 0xFFFFFF;
    const std::uint32_t key15 = To555(key);
    switch (df)
    {
    case PF_INDEX8: {
        Palette& target = dst.GetPalette();
        if (target.Count() < entries)
            target.Create(256);
        for (int i = 0; i < entries; ++i)
        {
            out[i] = static_cast<std::uint32_t>(i);
            target.SetColor(i, (rgb[i] >> 16) & 0xFF, (rgb[i] >> 8) & 0xFF, rgb[i] & 0xFF);
        }
        bytes = 1;
        break;
    }
    case PF_A1R5G5B5:
        for (int i = 0; i < entries; ++i)
        {
            const std::uint32_t v = To555(rgb[i]);
            out[i] = useKey && v == key15 ? v : v | 0x8000;
        }
        bytes = 2;
        break;
    case PF_X1R5G5B5:
        for (int i = 0; i < entries; ++i)
            out[i] = To555(rgb[i]);
        bytes = 2;
        break;
    case PF_R5G6B5:
        for (int i = 0; i < entries; ++i)
            out[i] = To565(rgb[i]);
        bytes = 2;
        break;
    case PF_R8G8B8:
        for (int i = 0; i < entries; ++i)
            out[i] = rgb[i];
        bytes = 3;
        break;
    case PF_X8R8G8B8:
        for (int i = 0; i < entries; ++i)
            out[i] = rgb[i];
        bytes = 4;
        keepFourth = true;
        break;
    case PF_A8R8G8B8: {
        for (int i = 0; i < entries; ++i)
            out[i] = rgb[i] | 0xFF000000u;
        if (useKey)
        {
            // Only the first entry of the key colour turns transparent.
            const int count = std::min(entries, palette.Count());
            for (int i = 0; i < count; ++i)
                if (rgb[i] == key24)
                {
                    out[i] = rgb[i];
                    break;
                }
        }
        bytes = 4;
        break;
    }
    default:
        return false;
    }

    auto runRow = [&](const std::uint8_t* s, std::uint8_t* d, int width) {
        switch (bytes)
        {
        case 1:
            for (int x = 0; x < width; ++x)
                d[x] = static_cast<std::uint8_t>(out[s[x]]);
            break;
        case 2:
            for (int x = 0; x < width; ++x)
                Store16(d + 2 * x, out[s[x]]);
            break;
        case 3:
            for (int x = 0; x < width; ++x)
                Store24(d + 3 * x, out[s[x]]);
            break;
        default:
            if (keepFourth)
                for (int x = 0; x < width; ++x)
                    Store24(d + 4 * x, out[s[x]]);
            else
                for (int x = 0; x < width; ++x)
                    Store32(d + 4 * x, out[s[x]]);
            break;
        }
    };

    if (sf == PF_INDEX8)
    {
        for (int y = 0; y < r.height; ++y)
            runRow(src.PixelAddress(r.x, r.y + y), dst.RowAddress(y), r.width);
        return true;
    }
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(r.width));
    for (int y = 0; y < r.height; ++y)
    {
        const std::uint8_t* s = src.RowAddress(r.y + y);
        for (int x = 0; x < r.width; ++x)
            indexes[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(GetIndex(sf, s, r.x + x));
        runRow(indexes.data(), dst.RowAddress(y), r.width);
    }
    return true;
}

bool IsSupported(int sf, int df, bool useKey)
{
    if (sf == df)
    {
        if (!useKey)
            return true;
        return sf == PF_A1R5G5B5 || sf == PF_X1R5G5B5 || sf == PF_A8R8G8B8 || sf == PF_A8;
    }
    switch (sf)
    {
    case PF_INDEX8:
        return df >= PF_A1R5G5B5 && df <= PF_A8R8G8B8;
    case PF_A1R5G5B5:
        return df == PF_X1R5G5B5 || df == PF_R5G6B5 || df == PF_A8R8G8B8;
    case PF_X1R5G5B5:
        return df == PF_A1R5G5B5 || df == PF_R5G6B5 || df == PF_R8G8B8 || df == PF_X8R8G8B8 ||
               df == PF_A8R8G8B8 || df == PF_A4R4G4B4;
    case PF_R5G6B5:
        return df == PF_A1R5G5B5 || df == PF_X1R5G5B5;
    case PF_R8G8B8:
        return df == PF_A1R5G5B5 || df == PF_X1R5G5B5 || df == PF_R5G6B5 || df == PF_X8R8G8B8 ||
               df == PF_A8R8G8B8;
    case PF_X8R8G8B8:
        return (df >= PF_A1R5G5B5 && df <= PF_R8G8B8) || df == PF_A8R8G8B8 || df == PF_A8 || df == PF_A4R4G4B4;
    case PF_A8R8G8B8:
        return (df >= PF_A1R5G5B5 && df <= PF_R8G8B8) || df == PF_A8 || df == PF_A4R4G4B4;
    case PF_A8:
        return df == PF_X1R5G5B5 || df == PF_R5G6B5 || df == PF_A8R8G8B8;
    case PF_INDEX4:
    case PF_INDEX1:
        return df == PF_INDEX8 || df == PF_X1R5G5B5 || df == PF_R5G6B5 || df == PF_R8G8B8 || df == PF_X8R8G8B8;
    default:
        return false;
    }
}

// Direct-colour sources. Called only for supported pairs.
void ConvertDirect(const ImageData& src, ImageData& dst, bool useKey, std::uint32_t key, const Rect& r)
{
    const std::uint32_t k24 = key & 0xFFFFFF;
    const std::uint32_t k15 = To555(key);
    const std::uint32_t k16 = To565(key);
    const int sf = src.Format();
    const int df = dst.Format();
    switch (sf * 16 + df)
    {
    // --- from A1R5G5B5
    case PF_A1R5G5B5 * 16 + PF_A1R5G5B5:
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) {
            Store16(d, (s & 0x7FFF) == k15 ? 0 : s | 0x8000);
        });
        break;
    case PF_A1R5G5B5 * 16 + PF_X1R5G5B5:
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) { Store16(d, (s & 0x7FFF) == k15 ? 0 : s); });
        break;
    case PF_A1R5G5B5 * 16 + PF_R5G6B5:
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) {
            Store16(d, !(s & 0x8000) || (s & 0x7FFF) == k15 ? 0 : Widen555(s));
        });
        break;
    case PF_A1R5G5B5 * 16 + PF_A8R8G8B8:
        Run<2, 4>(src, dst, r, [k15, useKey](std::uint32_t s, std::uint8_t* d) {
            const bool opaque = (s & 0x8000) && !(useKey && (s & 0x7FFF) == k15);
            Store32(d, (opaque ? 0xFF000000u : 0u) | Rgb555(s));
        });
        break;
    // --- from X1R5G5B5
    case PF_X1R5G5B5 * 16 + PF_A1R5G5B5:
        Run<2, 2>(src, dst, r, [k15, useKey](std::uint32_t s, std::uint8_t* d) {
            Store16(d, useKey && (s & 0x7FFF) == k15 ? s : s | 0x8000);
        });
        break;
    case PF_X1R5G5B5 * 16 + PF_X1R5G5B5:
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) { Store16(d, (s & 0x7FFF) == k15 ? 0 : s); });
        break;
    case PF_X1R5G5B5 * 16 + PF_R5G6B5:
        Run<2, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, Widen555(s)); });
        break;
    case PF_X1R5G5B5 * 16 + PF_R8G8B8:
        Run<2, 3>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store24(d, Rgb555(s)); });
        break;
    case PF_X1R5G5B5 * 16 + PF_X8R8G8B8:
        if (useKey)
            Run<2, 4>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) {
                Store32(d, s == k15 ? 0 : 0xFF000000u | Rgb555(s));
            });
        else
            Run<2, 4>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store24(d, Rgb555(s)); });
        break;
    case PF_X1R5G5B5 * 16 + PF_A8R8G8B8:
        Run<2, 4>(src, dst, r, [k15, useKey](std::uint32_t s, std::uint8_t* d) {
            Store32(d, useKey && s == k15 ? 0 : 0xFF000000u | Rgb555(s));
        });
        break;
    case PF_X1R5G5B5 * 16 + PF_A4R4G4B4:
        Run<2, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) {
            Store16(d, 0xF000 | ((((s >> 10) & 31) >> 1) << 8) | ((((s >> 5) & 31) >> 1) << 4) | ((s & 31) >> 1));
        });
        break;
    // --- from R5G6B5
    case PF_R5G6B5 * 16 + PF_A1R5G5B5:
        Run<2, 2>(src, dst, r, [k16, useKey](std::uint32_t s, std::uint8_t* d) {
            if (!(useKey && s == k16))
                Store16(d, Narrow565(s) | 0x8000);
        });
        break;
    case PF_R5G6B5 * 16 + PF_X1R5G5B5:
        Run<2, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, Narrow565(s)); });
        break;
    // --- from R8G8B8
    case PF_R8G8B8 * 16 + PF_A1R5G5B5:
        Run<3, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) {
            const std::uint32_t v = To555(s);
            Store16(d, v == k15 ? v : v | 0x8000);
        });
        break;
    case PF_R8G8B8 * 16 + PF_X1R5G5B5:
        Run<3, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, To555(s)); });
        break;
    case PF_R8G8B8 * 16 + PF_R5G6B5:
        Run<3, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, To565(s)); });
        break;
    case PF_R8G8B8 * 16 + PF_X8R8G8B8:
        Run<3, 4>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store32(d, s | 0xFF000000u); });
        break;
    case PF_R8G8B8 * 16 + PF_A8R8G8B8:
        if (useKey)
            Run<3, 4>(src, dst, r,
                      [k24](std::uint32_t s, std::uint8_t* d) { Store32(d, s == k24 ? s : s | 0xFF000000u); });
        else
            Run<3, 4>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store32(d, s | 0xFF000000u); });
        break;
    // --- from X8R8G8B8
    case PF_X8R8G8B8 * 16 + PF_A1R5G5B5:
        Run<4, 2>(src, dst, r, [k24, useKey](std::uint32_t s, std::uint8_t* d) {
            const std::uint32_t v = To555(s);
            Store16(d, useKey && (s & 0xFFFFFF) == k24 ? v : v | 0x8000);
        });
        break;
    case PF_X8R8G8B8 * 16 + PF_X1R5G5B5:
    case PF_A8R8G8B8 * 16 + PF_X1R5G5B5:
        Run<4, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, To555(s)); });
        break;
    case PF_X8R8G8B8 * 16 + PF_R5G6B5:
    case PF_A8R8G8B8 * 16 + PF_R5G6B5:
        Run<4, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, To565(s)); });
        break;
    case PF_X8R8G8B8 * 16 + PF_R8G8B8:
    case PF_A8R8G8B8 * 16 + PF_R8G8B8:
        Run<4, 3>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store24(d, s); });
        break;
    case PF_X8R8G8B8 * 16 + PF_A8R8G8B8:
        if (useKey)
            Run<4, 4>(src, dst, r, [k24](std::uint32_t s, std::uint8_t* d) {
                // The unused byte of other pixels is taken over as their alpha.
                Store32(d, (s & 0xFFFFFF) == k24 ? s & 0xFFFFFF : s);
            });
        else
            Run<4, 4>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store32(d, s | 0xFF000000u); });
        break;
    case PF_X8R8G8B8 * 16 + PF_A8:
        Run<4, 1>(src, dst, r, [k24, useKey](std::uint32_t s, std::uint8_t* d) {
            d[0] = useKey && (s & 0xFFFFFF) == k24 ? 0 : 255;
        });
        break;
    case PF_X8R8G8B8 * 16 + PF_A4R4G4B4:
        Run<4, 2>(src, dst, r, [k24, useKey](std::uint32_t s, std::uint8_t* d) {
            Store16(d, To4444(useKey && (s & 0xFFFFFF) == k24 ? 0 : 15, s));
        });
        break;
    // --- from A8R8G8B8
    case PF_A8R8G8B8 * 16 + PF_A1R5G5B5:
        if (useKey)
            Run<4, 2>(src, dst, r, [k24](std::uint32_t s, std::uint8_t* d) {
                const std::uint32_t v = To555(s);
                Store16(d, (s & 0xFFFFFF) == k24 ? v : v | 0x8000);
            });
        else // the alpha bit follows the top bit of the alpha byte
            Run<4, 2>(src, dst, r,
                      [](std::uint32_t s, std::uint8_t* d) { Store16(d, To555(s) | ((s >> 31) << 15)); });
        break;
    case PF_A8R8G8B8 * 16 + PF_A8R8G8B8:
        Run<4, 4>(src, dst, r,
                  [k24](std::uint32_t s, std::uint8_t* d) { Store32(d, (s & 0xFFFFFF) == k24 ? s & 0xFFFFFF : s); });
        break;
    case PF_A8R8G8B8 * 16 + PF_A8:
        Run<4, 1>(src, dst, r, [k24, useKey](std::uint32_t s, std::uint8_t* d) {
            d[0] = useKey && (s & 0xFFFFFF) == k24 ? 0 : static_cast<std::uint8_t>(s >> 24);
        });
        break;
    case PF_A8R8G8B8 * 16 + PF_A4R4G4B4:
        Run<4, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, To4444(s >> 28, s)); });
        break;
    // --- from A8
    case PF_A8 * 16 + PF_X1R5G5B5:
        Run<1, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, s ? 0x7FFF : 0); });
        break;
    case PF_A8 * 16 + PF_R5G6B5:
        Run<1, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, s ? 0xF81F : 0); });
        break;
    case PF_A8 * 16 + PF_A8R8G8B8:
        Run<1, 4>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store32(d, (s << 24) | 0xFFFFFF); });
        break;
    case PF_A8 * 16 + PF_A8:
        CopySameFormat(src, dst, r);
        break;
    default:
        break;
    }
}

} // namespace

bool ImageData::ConvertInto(ImageData* target, bool useKey, std::uint32_t key, int x, int y, int width,
                            int height) const
{
    if (target == nullptr || target->data_ == nullptr)
    {
        LogError("ImageData::ConvertInto no targetdata");
        return false;
    }
    if (!IsSupported(format_, target->format_, useKey))
    {
        LogError("ImageData::ConvertInto missing conversion code from %d to %d", format_, target->format_);
        return false;
    }
    if (data_ == nullptr)
    {
        LogError("ImageData::ConvertInto no source data");
        return false;
    }
    if (width == 0 || height == 0)
    {
        x = y = 0;
        width = width_;
        height = height_;
    }
    // Clip to the source, then to the target (whose rows start at its left edge).
    const std::int64_t x0 = std::max<std::int64_t>(x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + width, width_);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + height, height_);
    const std::int64_t w = std::min<std::int64_t>(x1 - x0, target->width_);
    const std::int64_t h = std::min<std::int64_t>(y1 - y0, target->height_);
    if (w <= 0 || h <= 0)
        return true;
    const Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h)};

    if (format_ == target->format_ && !useKey)
    {
        CopySameFormat(*this, *target, r);
        if (PaletteSizeOf(format_) > 0)
            target->palette_ = palette_;
        return true;
    }
    if (format_ == PF_INDEX8 || format_ == PF_INDEX4 || format_ == PF_INDEX1)
        return ConvertIndexed(*this, *target, useKey, key, r);
    ConvertDirect(*this, *target, useKey, key, r);
    return true;
}

bool ImageData::ConvertSelfTo(int format, int pitch, bool useKey, std::uint32_t key, int x, int y, int width,
                              int height)
{
    if (format == format_ && (!useKey || !HasAlpha(format)))
        return true;
    ImageData temporary;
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
    const bool keepHasKey = hasTransparentColor_;
    *this = std::move(temporary);
    if (format != PF_INDEX8)
        palette_ = std::move(keep);
    transparentColor_ = key;
    hasTransparentColor_ = keepHasKey;
    return true;
}

} // namespace Zubo::Graphic
