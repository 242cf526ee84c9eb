/*
 * Converts a rectangle of one image into another image's pixel format, writing it from the
 * target's top-left corner. ConvertPixels asks CanConvert whether the pair is allowed, then takes
 * one of three paths. Equal formats without a key are copied as they are. Palette sources go to
 * ConvertIndexed, which builds a 256-entry lookup table once. Other sources go to ConvertDirect,
 * which picks a lambda per pair and hands it to the Run template. Loads and stores use memcpy or
 * byte shifts, so pixels need no alignment; 16- and 32-bit values keep the machine's byte order,
 * while 24-bit values are always stored low byte first.
 */
#include "image/PixelConversion.h"

#include <cstring>
#include <vector>

#include "image/ImageData.h"

namespace Zubo::Graphic
{

namespace
{

inline std::uint32_t Load16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
// Bytes 0, 1 and 2 become bits 0-7, 8-15 and 16-23, and the top byte is always 0.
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

// SB is fixed at compile time. Any SB other than 1, 2 or 3 reads four bytes.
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
    // Keeps the top five bits of each channel. Example: 0xFF8040 gives red 31, green 16, blue 8,
    // so (31<<10)|(16<<5)|8 = 0x7E08.
    return (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
}
inline std::uint32_t To565(std::uint32_t rgb)
{
    // Red and blue keep five bits and green keeps six. Example: 0xFF8040 gives 31, 32, 8, so
    // 0xFC08.
    return (((rgb >> 19) & 31) << 11) | (((rgb >> 10) & 63) << 5) | ((rgb >> 3) & 31);
}
inline std::uint32_t To4444(std::uint32_t alpha4, std::uint32_t rgb)
{
    // alpha4 must be 0..15. Each colour channel keeps its top four bits.
    return (alpha4 << 12) | (((rgb >> 20) & 15) << 8) | (((rgb >> 12) & 15) << 4) | ((rgb >> 4) & 15);
}
constexpr std::uint32_t Expand5(std::uint32_t v)
{
    // Maps 0..31 onto 0..255: 0 gives 0, 31 gives 255, 16 gives 4080/31 = 131.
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
    // Rounds green onto the six-bit range: 16 becomes (1008+15)/31 = 33, 31 becomes 63, 0 stays 0.
    return (((p >> 10) & 31) << 11) | (((g * 63 + 15) / 31) << 5) | (p & 31);
}
// 5-6-5 to 5-5-5: green loses its lowest bit.
inline std::uint32_t Narrow565(std::uint32_t p)
{
    // Takes the top five of green's six bits, so green 33 (binary 100001) becomes 16.
    return (((p >> 11) & 31) << 10) | (((p >> 6) & 31) << 5) | (p & 31);
}

using Zubo::Rect;

// Runs op(sourcePixel, targetAddress) over every pixel of the rectangle. SB and
// DB are the bytes per pixel of source and target; op is inlined, so each pair
// compiles to its own tight loop.
template <int SB, int DB, class Op>
void Run(const ImageData& src, ImageData& dst, const Rect& r, Op op)
{
    const int srcPitch = src.Pitch();
    const int dstPitch = dst.Pitch();
    // The source starts at (r.x, r.y). The target always starts at row 0, column 0, so it needs
    // only r.width by r.height pixels. Each row is found again from the pitch, so row padding is
    // skipped.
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
        // Two pixels per byte, with even x in the high nibble. x=3 reads the low nibble of byte 1.
        return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    case PF_INDEX1:
        // The leftmost pixel is the most significant bit. x=10 reads bit 5 of byte 1.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case PF_INDEX2:
        // Four pixels per byte, leftmost in bits 7-6. x=5 reads bits 5-4 of byte 1.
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
        // Only the field of pixel x is cleared, so neighbours sharing the byte survive. The value
        // is masked to the field width, so 17 stored as INDEX4 becomes 1.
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
    // Formats of a byte or more copy each row with one memmove of width * bytes. Packed formats
    // report 0 bytes and take the path below.
    const int bytes = src.BytesPerPixel();
    if (bytes > 0)
    {
        for (int y = 0; y < r.height; ++y)
            std::memmove(dst.RowAddress(y), src.PixelAddress(r.x, r.y + y), static_cast<std::size_t>(r.width) * bytes);
        return;
    }
    const int format = src.Format();
    // A packed row is copied whole only when r.x falls on a byte boundary and the rectangle spans
    // both images' full width. Otherwise each pixel is unpacked and repacked, e.g. INDEX4 with
    // r.x=1 starts mid-byte.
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
    // 256, 16 or 2 entries by source format. Palette::Color gives 0 past the palette's count, so a
    // short palette reads as black, and unused rgb slots stay 0.
    const int entries = PaletteSizeOf(sf);
    const Palette& palette = src.GetPalette();
    std::uint32_t rgb[256] = {};
    for (int i = 0; i < entries; ++i)
        rgb[i] = palette.Color(i);

    // out holds the finished target value for each index, so each row pixel costs one table
    // lookup.
    std::uint32_t out[256] = {};
    int bytes = 0;
    bool keepFourth = false;
    const std::uint32_t key24 = key & 0xFFFFFF;
    // The key is compared after reduction to five bits per channel. Key 0xFF8040 and entry
    // 0xFF8047 both give 0x7E08 and so both match.
    const std::uint32_t key15 = To555(key);
    switch (df)
    {
    case PF_INDEX8: {
        Palette& target = dst.GetPalette();
        // The target palette grows to 256 when it has fewer entries than the source format uses.
        // out is the identity, so indexes pass through unchanged and the source colours are copied
        // into the first entries.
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
            // Entries of the key colour keep bit 15 clear; all others get bit 15 set.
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
        // X8R8G8B8 targets are written with Store24, so byte 3 of each target pixel keeps whatever
        // the target already held.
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

    // s holds one index byte per pixel; bytes picks the store width set by the switch above.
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

    // INDEX8 rows are read straight from the source. Packed sources are unpacked one row at a time
    // into one reused buffer of r.width bytes.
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

// Direct-colour sources. Called only for supported pairs.
void ConvertDirect(const ImageData& src, ImageData& dst, bool useKey, std::uint32_t key, const Rect& r)
{
    const std::uint32_t k24 = key & 0xFFFFFF;
    const std::uint32_t k15 = To555(key);
    const std::uint32_t k16 = To565(key);
    const int sf = src.Format();
    const int df = dst.Format();
    // Each pair becomes one case label, sf * 16 + df, which stays distinct only while every format
    // value is below 16. A pair with no case writes nothing.
    switch (sf * 16 + df)
    {
    // --- from A1R5G5B5
    case PF_A1R5G5B5 * 16 + PF_A1R5G5B5:
        // Same-format pairs arrive here only with a key, because ConvertPixels copies them
        // otherwise, so the key test needs no useKey. Key pixels become 0; all others get bit 15
        // set.
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) {
            Store16(d, (s & 0x7FFF) == k15 ? 0 : s | 0x8000);
        });
        break;
    case PF_A1R5G5B5 * 16 + PF_X1R5G5B5:
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) { Store16(d, (s & 0x7FFF) == k15 ? 0 : s); });
        break;
    case PF_A1R5G5B5 * 16 + PF_R5G6B5:
        Run<2, 2>(src, dst, r, [k15](std::uint32_t s, std::uint8_t* d) {
            // Pixels already transparent (bit 15 clear) or of the key colour become 0; the rest
            // are widened to 5-6-5.
            Store16(d, !(s & 0x8000) || (s & 0x7FFF) == k15 ? 0 : Widen555(s));
        });
        break;
    case PF_A1R5G5B5 * 16 + PF_A8R8G8B8:
        Run<2, 4>(src, dst, r, [k15, useKey](std::uint32_t s, std::uint8_t* d) {
            // Opaque only when the source alpha bit is set and, with useKey, the colour is not the
            // key. The colour is kept either way.
            const bool opaque = (s & 0x8000) && !(useKey && (s & 0x7FFF) == k15);
            Store32(d, (opaque ? 0xFF000000u : 0u) | Rgb555(s));
        });
        break;
    // --- from X1R5G5B5
    case PF_X1R5G5B5 * 16 + PF_A1R5G5B5:
        Run<2, 2>(src, dst, r, [k15, useKey](std::uint32_t s, std::uint8_t* d) {
            // Key pixels keep their colour but leave bit 15 clear.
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
            // Each five-bit channel is halved to four bits (31 to 15), and alpha is forced to 15.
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
            // Only the low 24 bits are compared, so the unused fourth byte never affects keying.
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
            // Key pixels get alpha 0, others 15. The colour keeps the top four bits of each
            // channel.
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
            // The alpha byte itself, or 0 for a key pixel.
            d[0] = useKey && (s & 0xFFFFFF) == k24 ? 0 : static_cast<std::uint8_t>(s >> 24);
        });
        break;
    case PF_A8R8G8B8 * 16 + PF_A4R4G4B4:
        // s >> 28 is the top four bits of alpha.
        Run<4, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, To4444(s >> 28, s)); });
        break;
    // --- from A8
    case PF_A8 * 16 + PF_X1R5G5B5:
        // Any nonzero alpha gives all colour bits set; zero alpha gives 0.
        Run<1, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, s ? 0x7FFF : 0); });
        break;
    case PF_A8 * 16 + PF_R5G6B5:
        Run<1, 2>(src, dst, r, [](std::uint32_t s, std::uint8_t* d) { Store16(d, s ? 0xF81F : 0); });
        break;
    case PF_A8 * 16 + PF_A8R8G8B8:
        // Alpha moves to the top byte and all colour bits are set, so 0x80 becomes 0x80FFFFFF.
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

bool CanConvert(int sf, int df, bool useKey)
{
    // The same format without a key is always allowed as a plain copy. With a key, only these four
    // formats have a keyed self-conversion in ConvertDirect.
    if (sf == df)
    {
        if (!useKey)
            return true;
        return sf == PF_A1R5G5B5 || sf == PF_X1R5G5B5 || sf == PF_A8R8G8B8 || sf == PF_A8;
    }
    switch (sf)
    {
    case PF_INDEX8:
        // Range tests such as this one depend on the numeric order of the PF_ constants.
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
        // PF_INDEX2 has no case here, so it falls to default and cannot be converted into another
        // format.
        return df == PF_INDEX8 || df == PF_X1R5G5B5 || df == PF_R5G6B5 || df == PF_R8G8B8 || df == PF_X8R8G8B8;
    default:
        return false;
    }
}

bool ConvertPixels(const ImageData& source, ImageData& target, bool useKey, std::uint32_t key, const Rect& area)
{
    const int format = source.Format();
    if (!CanConvert(format, target.Format(), useKey))
        return false;
    // The palette is copied as well for indexed formats, so the copied indexes keep their colours.
    if (format == target.Format() && !useKey)
    {
        CopySameFormat(source, target, area);
        if (PaletteSizeOf(format) > 0)
            target.GetPalette() = source.GetPalette();
        return true;
    }
    // Indexed sources return ConvertIndexed's result. Direct sources always give true because
    // CanConvert has already admitted the pair.
    if (format == PF_INDEX8 || format == PF_INDEX4 || format == PF_INDEX1)
        return ConvertIndexed(source, target, useKey, key, area);
    ConvertDirect(source, target, useKey, key, area);
    return true;
}

} // namespace Zubo::Graphic
