/*
 * Adds per-depth pixel routines, a clip rectangle and cached state to ImageData, to read, write,
 * copy and fill pixels of 1, 4, 8, 15, 16, 24 or 32 bits. Each call that replaces the pixel buffer
 * (copying, assignment, Attach, CreateData, conversion) is followed by Follow. It refreshes the
 * empty flag, the depth and the routine table, and resets the clip to the whole image. SetClipRect
 * then narrows the clip to its intersection with the image. Copies are clipped against both the
 * source and destination rectangles and fills against this clip, then one routine runs per row.
 * Copies that overlap within one image run in an order that reads each source pixel before
 * overwriting it.
 */
#include "image/ContextDescriptor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Log.h"

namespace Zubo::Graphic
{

// The pixel routines of one depth; x counts pixels from the row start.
struct PixelRoutines
{
    // The table is searched by this depth, and a depth with no entry leaves routines_ null.
    int depth;
    std::uint32_t (*get)(const std::uint8_t* row, int x);
    void (*put)(std::uint8_t* row, int x, std::uint32_t value);
    void (*copyRun)(const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count);
    void (*copyRunSkip)(const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count, std::uint32_t skip);
    void (*fillRun)(std::uint8_t* row, int x, int count, std::uint32_t value);
};

namespace
{

template <int D> std::uint32_t GetAt(const std::uint8_t* row, int x)
{
    // One-bit pixels go most significant bit first: x = 10 is byte 1, shift 7 - 2 = 5. Four-bit
    // pixels put even x in the high nibble.
    if constexpr (D == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    else if constexpr (D == 4)
        return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    else if constexpr (D == 8)
        return row[x];
    else if constexpr (D == 15 || D == 16)
    {
        std::uint16_t v;
        // memcpy reads the value without needing an aligned address.
        std::memcpy(&v, row + 2 * x, 2);
        return v;
    }
    else if constexpr (D == 24)
    {
        const std::uint8_t* p = row + 3 * x;
        // Three bytes, low byte first, packed into the low 24 bits of the result.
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    else
    {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
}

template <int D> void PutAt(std::uint8_t* row, int x, std::uint32_t value)
{
    if constexpr (D == 1)
    {
        const int shift = 7 - (x & 7);
        // Clears the target bit, then sets it from bit 0 of value; the other seven pixels in the
        // byte are kept.
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((value & 1) << shift));
    }
    else if constexpr (D == 4)
    {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(15 << shift)) | ((value & 15) << shift));
    }
    else if constexpr (D == 8)
        row[x] = static_cast<std::uint8_t>(value);
    else if constexpr (D == 15 || D == 16)
    {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(row + 2 * x, &v, 2);
    }
    else if constexpr (D == 24)
    {
        std::uint8_t* p = row + 3 * x;
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
    }
    else
        std::memcpy(row + 4 * x, &value, 4);
}

constexpr int StoredBytes(int depth)
{
    // Sub-byte depths give 0 and are only used in CopyRun's whole-byte branch; 15 gives 2.
    return depth >= 8 ? (depth + 7) / 8 : 0;
}

template <int D> void CopyRun(const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count)
{
    if constexpr (D >= 8)
    {
        constexpr int B = StoredBytes(D);
        // memmove keeps overlapping copies within one row correct for whole-byte pixels.
        std::memmove(dst + static_cast<std::ptrdiff_t>(dx) * B, src + static_cast<std::ptrdiff_t>(sx) * B,
                     static_cast<std::size_t>(count) * B);
    }
    else if (src == dst && dx > sx) // same row, moving right: back to front
    {
        for (int i = count - 1; i >= 0; --i)
            PutAt<D>(dst, dx + i, GetAt<D>(src, sx + i));
    }
    else
    {
        for (int i = 0; i < count; ++i)
            PutAt<D>(dst, dx + i, GetAt<D>(src, sx + i));
    }
}

template <int D>
void CopyRunSkip(const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count, std::uint32_t skip)
{
    auto one = [&](int i) {
        const std::uint32_t v = GetAt<D>(src, sx + i);
        // Source pixels equal to skip leave the destination pixel unchanged.
        if (v != skip)
            PutAt<D>(dst, dx + i, v);
    };
    if (src == dst && dx > sx)
        for (int i = count - 1; i >= 0; --i)
            one(i);
    else
        for (int i = 0; i < count; ++i)
            one(i);
}

template <int D> void FillRun(std::uint8_t* row, int x, int count, std::uint32_t value)
{
    if constexpr (D == 8)
        std::memset(row + x, static_cast<int>(value & 0xFF), static_cast<std::size_t>(count));
    else
        for (int i = 0; i < count; ++i)
            PutAt<D>(row, x + i, value);
}

template <int D> constexpr PixelRoutines MakeRoutines()
{
    return PixelRoutines{D, &GetAt<D>, &PutAt<D>, &CopyRun<D>, &CopyRunSkip<D>, &FillRun<D>};
}

constexpr PixelRoutines kRoutines[] = {MakeRoutines<1>(),  MakeRoutines<4>(),  MakeRoutines<8>(), MakeRoutines<15>(),
                                       MakeRoutines<16>(), MakeRoutines<24>(), MakeRoutines<32>()};

// Linear search over the seven entries of kRoutines; any other depth gives nullptr.
const PixelRoutines* RoutinesFor(int depth)
{
    for (const PixelRoutines& r : kRoutines)
        if (r.depth == depth)
            return &r;
    return nullptr;
}

} // namespace

ContextDescriptor::ContextDescriptor() = default;
ContextDescriptor::~ContextDescriptor() = default;

ContextDescriptor::ContextDescriptor(const ContextDescriptor& other) : ImageData(other), clip_(other.clip_)
{
    // Follow resets the clip to the full image, so the other's clip is applied again afterwards,
    // clamped to this image.
    Follow();
    SetClipRect(other.clip_);
}

ContextDescriptor& ContextDescriptor::operator=(const ContextDescriptor& other)
{
    if (this != &other)
    {
        ImageData::operator=(other);
        Follow();
        SetClipRect(other.clip_);
    }
    return *this;
}

void ContextDescriptor::Follow()
{
    empty_ = Data() == nullptr;
    depth_ = BitsPerPixel();
    routines_ = RoutinesFor(depth_);
    // An image of width 0 gets right = -1, so every clip test fails and nothing is drawn.
    clip_ = ClipRect{0, 0, Width() - 1, Height() - 1};
}

void ContextDescriptor::SetClipRect(const ClipRect& clip)
{
    // Values are only clamped, with no check of left against right; on width 640, right 900
    // becomes 639, and a rectangle that ends up inverted clips everything away.
    clip_.left = std::max(clip.left, 0);
    clip_.top = std::max(clip.top, 0);
    clip_.right = std::min(clip.right, Width() - 1);
    clip_.bottom = std::min(clip.bottom, Height() - 1);
}

bool ContextDescriptor::ConvertSelfTo(int format, int pitch, bool useKey, std::uint32_t key, int x, int y, int width,
                                      int height)
{
    if (!ImageData::ConvertSelfTo(format, pitch, useKey, key, x, y, width, height))
        return false;
    // The clip is kept across the conversion because Follow resets it.
    const ClipRect keep = clip_;
    Follow();
    SetClipRect(keep);
    return true;
}

bool ContextDescriptor::Attach(int width, int height, int pitch, int format, void* data)
{
    const bool ok = ImageData::Attach(width, height, pitch, format, data);
    // Follow runs even when Attach fails, so the cached state matches whatever the base class now
    // holds.
    Follow();
    return ok;
}

bool ContextDescriptor::CreateData(int width, int height, int format, int pitch)
{
    const bool ok = ImageData::CreateData(width, height, format, pitch);
    Follow();
    return ok;
}

bool ContextDescriptor::AttachSurface(const SurfaceDesc& desc)
{
    if (!Attach(desc.width, desc.height, desc.pitch, FormatForDepth(desc.depth), desc.pixels))
        return false;
    SetTransparentColor(desc.colorKey, desc.hasColorKey);
    return true;
}

bool ContextDescriptor::AttachSurfaceDesc(const SurfaceDesc& desc, const ClipRect& clip, int originX, int originY)
{
    const int format = FormatForDepth(desc.depth);
    // Bit offset of the origin column, with 15-bit counted as 16; depth 4 with originX 3 gives 12
    // bits, which is not byte-aligned and is refused.
    const std::int64_t bitOffset = std::int64_t(originX) * (desc.depth == 15 ? 16 : desc.depth);
    if (originX < 0 || originY < 0 || originX >= desc.width || originY >= desc.height || format == 0 ||
        bitOffset % 8 != 0 || desc.pixels == nullptr)
    {
        // On rejection the descriptor is released and left empty.
        Release();
        Follow();
        return false;
    }
    // Pitch 0 means rows follow each other with no padding, sized from the format and width.
    const int pitch = desc.pitch != 0 ? desc.pitch : static_cast<int>(RowSizeOf(format, desc.width));
    auto* origin = static_cast<std::uint8_t*>(desc.pixels) + std::int64_t(originY) * pitch + bitOffset / 8;
    if (!Attach(desc.width - originX, desc.height - originY, pitch, format, origin))
        return false;
    SetTransparentColor(desc.colorKey, desc.hasColorKey);
    // The clip is moved into the sub-image's coordinates: clip left 50 with originX 20 becomes 30.
    SetClipRect(ClipRect{clip.left - originX, clip.top - originY, clip.right - originX, clip.bottom - originY});
    return true;
}

std::uint32_t ContextDescriptor::GetDirectPixel(int x, int y) const
{
    // Coordinates outside the image, or an empty image, give 0 without touching memory.
    if (empty_ || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    if (routines_ == nullptr)
    {
        LogError("ContextDescriptor::GetDirectPixel unsupported depth %d\n", depth_);
        return 0;
    }
    return routines_->get(RowAddress(y), x);
}

void ContextDescriptor::PutDirectPixel(int x, int y, std::uint32_t value)
{
    if (empty_ || x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    if (routines_ == nullptr)
    {
        LogError("ContextDescriptor::PutDirectPixel unsupported depth %d\n", depth_);
        return;
    }
    routines_->put(RowAddress(y), x, value);
}

std::uint32_t ContextDescriptor::GetPixelRGB(int x, int y) const
{
    const std::uint32_t v = GetDirectPixel(x, y);
    switch (depth_)
    {
    case 15:
        // Each 5-bit channel is scaled to 8 bits: 31 gives 255, 16 gives 16 * 255 / 31 = 131.
        return (((v >> 10) & 31) * 255 / 31 << 16) | (((v >> 5) & 31) * 255 / 31 << 8) | ((v & 31) * 255 / 31);
    case 16:
        // Green has 6 bits here, so it is scaled by 255 / 63.
        return (((v >> 11) & 31) * 255 / 31 << 16) | (((v >> 5) & 63) * 255 / 63 << 8) | ((v & 31) * 255 / 31);
    case 24:
    case 32:
        return v & 0xFFFFFF;
    default:
        // Depths below 15 are palette indexes, looked up in the palette.
        return GetPalette().Color(static_cast<int>(v));
    }
}

std::uint32_t ContextDescriptor::MapColor(std::uint32_t rgb) const
{
    const std::uint32_t r = (rgb >> 16) & 0xFF;
    const std::uint32_t g = (rgb >> 8) & 0xFF;
    const std::uint32_t b = rgb & 0xFF;
    switch (depth_)
    {
    case 15:
        // Channels are truncated: red 0xFF gives 31, red 0x07 gives 0.
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case 16:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case 24:
        return rgb & 0xFFFFFF;
    case 32:
        return rgb;
    default:
        // Palette depths map to the index of the nearest palette colour.
        return static_cast<std::uint32_t>(GetPalette().FindNearest(rgb));
    }
}

bool ContextDescriptor::ClipCopy(int& x, int& y, int& width, int& height, int& destX, int& destY,
                                 const ContextDescriptor& destination) const
{
    // Computed in 64 bits so that a + size cannot overflow int.
    std::int64_t sx = x, sy = y, w = width, h = height, dx = destX, dy = destY;
    // Moving the start up to low moves the paired coordinate by the same amount: x -5, width 20,
    // destX 10 and left 0 give x 0, destX 15, width 15.
    auto clip = [&](std::int64_t& a, std::int64_t& b, std::int64_t& size, std::int64_t low, std::int64_t high) {
        if (a < low)
        {
            const std::int64_t cut = low - a;
            a += cut;
            b += cut;
            size -= cut;
        }
        if (a + size - 1 > high)
            size = high - a + 1;
    };
    clip(sx, dx, w, clip_.left, clip_.right);
    clip(sy, dy, h, clip_.top, clip_.bottom);
    const ClipRect& dc = destination.clip_;
    // Clipped against the destination next, with source and destination swapping roles.
    clip(dx, sx, w, dc.left, dc.right);
    clip(dy, sy, h, dc.top, dc.bottom);
    if (w <= 0 || h <= 0)
        return false;
    x = static_cast<int>(sx);
    y = static_cast<int>(sy);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    destX = static_cast<int>(dx);
    destY = static_cast<int>(dy);
    return true;
}

void ContextDescriptor::CopyArea(int x, int y, int width, int height, int destX, int destY,
                                 ContextDescriptor* destination)
{
    // A null destination copies within this image.
    ContextDescriptor& dest = destination != nullptr ? *destination : *this;
    // A format mismatch is resolved by converting this image in place to the destination's format.
    if (dest.Format() != Format() && !ConvertSelfTo(dest.Format()))
    {
        LogError("CopyArea: ConvertSelfTo failed");
        LogError("Format not matching  (%d != %d)", Format(), dest.Format());
        return;
    }
    if (empty_ || dest.empty_ || routines_ == nullptr)
        return;
    if (!ClipCopy(x, y, width, height, destX, destY, dest))
        return;
    // A copy within one image that moves down goes last row first, so no source row is overwritten
    // before it is read.
    const bool upwards = &dest == this && destY > y; // overlapping self copy: last row first
    for (int i = 0; i < height; ++i)
    {
        const int row = upwards ? height - 1 - i : i;
        routines_->copyRun(RowAddress(y + row), x, dest.RowAddress(destY + row), destX, width);
    }
}

void ContextDescriptor::CopyAreaSkip(int x, int y, int width, int height, int destX, int destY,
                                     ContextDescriptor* destination, std::uint32_t skipValue)
{
    ContextDescriptor& dest = destination != nullptr ? *destination : *this;
    // Unlike CopyArea, formats must already match; nothing is converted.
    if (dest.Format() != Format())
    {
        LogError("Format not matching  (%d != %d)", Format(), dest.Format());
        return;
    }
    if (empty_ || dest.empty_ || routines_ == nullptr)
        return;
    if (!ClipCopy(x, y, width, height, destX, destY, dest))
        return;
    const bool upwards = &dest == this && destY > y;
    for (int i = 0; i < height; ++i)
    {
        const int row = upwards ? height - 1 - i : i;
        routines_->copyRunSkip(RowAddress(y + row), x, dest.RowAddress(destY + row), destX, width, skipValue);
    }
}

void ContextDescriptor::FillArea(int x, int y, int width, int height, std::uint32_t value)
{
    if (empty_ || routines_ == nullptr)
        return;
    // Only this image's clip applies: x -10, width 30 and clip left 0 give columns 0 to 19.
    const std::int64_t x0 = std::max<std::int64_t>(x, clip_.left);
    const std::int64_t y0 = std::max<std::int64_t>(y, clip_.top);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + width - 1, clip_.right);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + height - 1, clip_.bottom);
    if (x1 < x0 || y1 < y0)
        return;
    for (std::int64_t row = y0; row <= y1; ++row)
        routines_->fillRun(RowAddress(static_cast<int>(row)), static_cast<int>(x0), static_cast<int>(x1 - x0 + 1),
                           value);
}

} // namespace Zubo::Graphic
