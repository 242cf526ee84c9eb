/*
 * Turns resolved draw calls into pixel writes on a 32-bit picture. Each call is reduced once to a
 * Shade: an Op for how a pixel lands and a Mod for how a texel is scaled by the colour. For blits,
 * PickRow turns Op, Mod and Walk into one templated row kernel, so the inner loop never branches
 * on the mode. FillRect draws solid or corner-interpolated rectangles, and Blit copies a texture
 * rectangle with nearest-texel scaling and flips. Quad clips huge coordinates and splits into
 * triangles rasterised with fixed-point edge functions and perspective-correct attributes.
 * SetSurface must come first; it resets the clip box that every draw except Clear respects.
 */
#include "plugins/RendererSoft/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "plugins/RendererCommon/BlendColour.h"
#include "plugins/RendererCommon/PixelUpload.h"
#include "plugins/RendererCommon/PolygonClip.h"

namespace Zubo::Gamebase::Render::Soft
{

namespace
{

using u32 = std::uint32_t;
using i64 = long long;

// What a draw call does with each source pixel once it is modulated.
enum class Op
{
    Skip,  // nothing can show (fully transparent colour)
    Copy,  // replace
    Test,  // replace where alpha >= 128
    Blend, // premultiplied source over the picture
    Add    // saturating add of the premultiplied source
};

// How a texel is modulated by the call's colour.
enum class Mod
{
    None,        // colour is white: texels as they are
    Colour,      // every channel times its factor
    ReplaceAlpha // colour channels times their factors, alpha = the colour's
};

// A draw call's blend mode and colour, resolved once.
struct Shade
{
    Op op = Op::Blend;
    Mod mod = Mod::None;
    // Factors are 0..255. In the non-opaque modes fr, fg and fb are premultiplied by fa, so none
    // exceeds fa; Opaque leaves fa at 255.
    u32 fa = 255;
    u32 fr = 255;
    u32 fg = 255;
    u32 fb = 255;
};

constexpr u32 Ch(u32 c, int shift) { return (c >> shift) & 0xFF; }

// Opaque ignores the colour's alpha and becomes Test for coverage draws, so gaps in a glyph stay
// untouched. OpaqueTested skips the whole draw below alpha 128. Every other mode premultiplies the
// colour, and alpha 0 gives Skip.
Shade ShadeFor(int mode, u32 colour, u32 tint, bool coverage)
{
    if (mode == BlendMode::Tinted)
        colour = ApplyTint(colour, tint);
    const u32 a = Ch(colour, 24);
    const u32 r = Ch(colour, 16);
    const u32 g = Ch(colour, 8);
    const u32 b = Ch(colour, 0);
    Shade s;
    switch (mode)
    {
    case BlendMode::Opaque:
        s.op = coverage ? Op::Test : Op::Copy;
        s.fr = r;
        s.fg = g;
        s.fb = b;
        break;
    case BlendMode::OpaqueTested:
        s.op = a < 128 ? Op::Skip : Op::Test;
        s.fa = a;
        s.fr = r;
        s.fg = g;
        s.fb = b;
        break;
    default:
        s.op = mode == BlendMode::Additive ? Op::Add : Op::Blend;
        if (a == 0)
            s.op = Op::Skip;
        s.fa = a;
        s.fr = MulDiv255(r, a);
        s.fg = MulDiv255(g, a);
        s.fb = MulDiv255(b, a);
        // Returning here keeps ReplaceAlpha even for opaque white; falling through would turn it
        // into Mod::None and keep the texel's own alpha.
        if (mode == BlendMode::ColourAlpha && !coverage)
        {
            s.mod = Mod::ReplaceAlpha;
            return s;
        }
        break;
    }
    // The AND of the four factor bytes is 255 only when every one of them is 255, the one case
    // where modulation changes nothing.
    s.mod = (s.fa & s.fr & s.fg & s.fb) == 255 ? Mod::None : Mod::Colour;
    return s;
}

template <Mod M> inline u32 Modulate(u32 t, const Shade& s)
{
    if constexpr (M == Mod::None)
        return t;
    else
    {
        // ReplaceAlpha takes the colour's alpha as the result, while Colour scales the texel's
        // alpha by it.
        const u32 a = M == Mod::ReplaceAlpha ? s.fa : MulDiv255(t >> 24, s.fa);
        return (a << 24) | (MulDiv255(Ch(t, 16), s.fr) << 16) | (MulDiv255(Ch(t, 8), s.fg) << 8) |
               MulDiv255(t & 0xFF, s.fb);
    }
}

u32 ModulateAny(u32 t, const Shade& s)
{
    switch (s.mod)
    {
    case Mod::None:
        return t;
    case Mod::Colour:
        return Modulate<Mod::Colour>(t, s);
    default:
        return Modulate<Mod::ReplaceAlpha>(t, s);
    }
}

// Premultiplied s over d: s + d * (255 - alpha) / 255, two channels per
// multiplication, rounded exactly. s's channels never exceed its alpha, so
// no channel can overflow.
inline u32 Over(u32 s, u32 d)
{
    const u32 ia = 255 - (s >> 24);
    // Red and blue share one multiply in two 16-bit lanes. Adding 0x80 and then the lane's high
    // byte before the shift divides each lane by 255 with rounding.
    u32 rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    u32 ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    // Alpha and green come out already in the high byte of each lane, their place in the word, so
    // no shift back is needed.
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return s + rb + ag;
}

// d + s per colour channel, saturating; d keeps its alpha.
inline u32 AddSaturated(u32 s, u32 d)
{
    u32 rb = (d & 0x00FF00FFu) + (s & 0x00FF00FFu);
    // A lane over 255 has bit 8 set, and subtracting that bit from 0x100 leaves 0xFF, which the OR
    // saturates the lane with; a lane without carry gets 0x100, which the mask drops. Example: 200
    // + 100 = 0x12C becomes 0x1FF, then 0xFF.
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    u32 g = (d & 0x0000FF00u) + (s & 0x0000FF00u);
    g = g > 0xFF00u ? 0xFF00u : g;
    return (d & 0xFF000000u) | (rb & 0x00FF00FFu) | g;
}

template <Op O> inline void Put(u32& d, u32 s)
{
    if constexpr (O == Op::Copy)
        d = s;
    else if constexpr (O == Op::Test)
    {
        // Alpha >= 128 is exactly the top bit of the word being set.
        if (s >= 0x80000000u)
            d = s;
    }
    else if constexpr (O == Op::Blend)
    {
        // Opaque texels overwrite and fully transparent ones leave d alone, skipping the
        // arithmetic in both cases.
        const u32 a = s >> 24;
        if (a == 255)
            d = s;
        else if (a != 0)
            d = Over(s, d);
    }
    else if constexpr (O == Op::Add)
    {
        // A source whose colour channels are all zero would add nothing.
        if (s & 0x00FFFFFFu)
            d = AddSaturated(s, d);
    }
}

void PutAny(Op op, u32& d, u32 s)
{
    switch (op)
    {
    case Op::Copy:
        Put<Op::Copy>(d, s);
        break;
    case Op::Test:
        Put<Op::Test>(d, s);
        break;
    case Op::Blend:
        Put<Op::Blend>(d, s);
        break;
    case Op::Add:
        Put<Op::Add>(d, s);
        break;
    case Op::Skip:
        break;
    }
}

// ---------------------------------------------------------------- rows

// How a row walks its source texels.
enum class Walk
{
    Forward,  // s[i]
    Backward, // s[-i] (mirrored, unscaled)
    Indexed   // s[columns[i]] (scaled)
};

using RowFunction = void (*)(u32* d, const u32* s, const int* columns, int n, const Shade& shade);

// There is one kernel per Op, Mod and Walk; the unmodulated forward copy is a plain memcpy. For
// Backward, s points at the run's last texel and is read leftwards, and columns is read only when
// Indexed.
template <Op O, Mod M, Walk W> void Row(u32* d, const u32* s, const int* columns, int n, const Shade& shade)
{
    if constexpr (O == Op::Copy && M == Mod::None && W == Walk::Forward)
    {
        std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(u32));
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            u32 t;
            if constexpr (W == Walk::Forward)
                t = s[i];
            else if constexpr (W == Walk::Backward)
                t = s[-i];
            else
                t = s[columns[i]];
            Put<O>(d[i], Modulate<M>(t, shade));
        }
    }
}

template <Op O, Mod M> RowFunction PickWalk(Walk walk)
{
    switch (walk)
    {
    case Walk::Forward:
        return &Row<O, M, Walk::Forward>;
    case Walk::Backward:
        return &Row<O, M, Walk::Backward>;
    default:
        return &Row<O, M, Walk::Indexed>;
    }
}

template <Op O> RowFunction PickMod(Mod mod, Walk walk)
{
    switch (mod)
    {
    case Mod::None:
        return PickWalk<O, Mod::None>(walk);
    case Mod::Colour:
        return PickWalk<O, Mod::Colour>(walk);
    default:
        return PickWalk<O, Mod::ReplaceAlpha>(walk);
    }
}

// Op::Skip maps to the Blend kernels, but Blit returns before asking for a kernel when the op is
// Skip.
RowFunction PickRow(Op op, Mod mod, Walk walk)
{
    switch (op)
    {
    case Op::Copy:
        return PickMod<Op::Copy>(mod, walk);
    case Op::Test:
        return PickMod<Op::Test>(mod, walk);
    case Op::Add:
        return PickMod<Op::Add>(mod, walk);
    default:
        return PickMod<Op::Blend>(mod, walk);
    }
}

// One colour over a run of pixels.
void Span(Op op, u32* d, int n, u32 s)
{
    // Test and Blend check the single colour once, not per pixel.
    switch (op)
    {
    case Op::Copy:
        std::fill_n(d, n, s);
        break;
    case Op::Test:
        if (s >= 0x80000000u)
            std::fill_n(d, n, s);
        break;
    case Op::Blend:
        if ((s >> 24) == 255)
            std::fill_n(d, n, s);
        else
            for (int i = 0; i < n; ++i)
                d[i] = Over(s, d[i]);
        break;
    case Op::Add:
        for (int i = 0; i < n; ++i)
            d[i] = AddSaturated(s, d[i]);
        break;
    case Op::Skip:
        break;
    }
}

// An interpolated colour channel as a byte; NaN becomes 0.
u32 ToChannel(float value)
{
    // The negated comparison sends NaN and negatives to 0, and lround rounds halves away from
    // zero, so 127.5 gives 128.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : static_cast<u32>(std::lround(value));
}

// The modulated white texel: what a draw without texture puts down.
u32 SolidSource(const Shade& shade) { return ModulateAny(0xFFFFFFFFu, shade); }

// C++ division truncates toward zero. This rounds toward negative infinity, so -3 / 256 gives -1,
// putting a sub-pixel position left of 0 in pixel -1.
i64 FloorDiv(i64 a, i64 b)
{
    i64 q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Example with size 4: 1.25 gives 5, which wraps to 1 or clamps to 3; -0.1 gives -1, which wraps
// to 3 or clamps to 0.
int TexelIndex(float coordinate, int size, bool wrap)
{
    const double f = std::floor(static_cast<double>(coordinate) * size);
    if (!std::isfinite(f))
        return f > 0 ? size - 1 : 0; // NaN lands on the first texel
    if (wrap)
    {
        double m = std::fmod(f, static_cast<double>(size));
        if (m < 0)
            m += size;
        return std::min(static_cast<int>(m), size - 1);
    }
    return static_cast<int>(std::clamp(f, 0.0, static_cast<double>(size - 1)));
}

} // namespace

// ---------------------------------------------------------------- set-up

void SoftRaster::SetSurface(const Surface& surface)
{
    // Any earlier clip is dropped, so SetClip must follow SetSurface.
    surface_ = surface;
    clip_ = Box{0, 0, surface.width, surface.height};
}

void SoftRaster::SetClip(const Box& clip)
{
    // Each edge is clamped into the picture, and x1 and y1 never fall below x0 and y0, so a
    // reversed clip becomes an empty box.
    clip_.x0 = std::clamp(clip.x0, 0, surface_.width);
    clip_.y0 = std::clamp(clip.y0, 0, surface_.height);
    clip_.x1 = std::clamp(clip.x1, clip_.x0, surface_.width);
    clip_.y1 = std::clamp(clip.y1, clip_.y0, surface_.height);
}

void SoftRaster::Clear(u32 argb)
{
    if (!surface_.pixels)
        return;
    // Alpha is forced to 255 whatever argb holds.
    const u32 value = argb | 0xFF000000u;
    for (int y = 0; y < surface_.height; ++y)
        std::fill_n(surface_.pixels + static_cast<std::ptrdiff_t>(y) * surface_.pitch, surface_.width, value);
}

// ---------------------------------------------------------------- fills and lines

void SoftRaster::FillRect(i64 x, i64 y, i64 width, i64 height, u32 topLeft, u32 topRight, u32 bottomLeft,
                          u32 bottomRight)
{
    if (!surface_.pixels || width <= 0 || height <= 0)
        return;
    // The bounds are worked out in 64 bits, so x + width cannot overflow before clipping.
    const i64 bx0 = std::max<i64>(x, clip_.x0);
    const i64 by0 = std::max<i64>(y, clip_.y0);
    const i64 bx1 = std::min<i64>(x + width, clip_.x1);
    const i64 by1 = std::min<i64>(y + height, clip_.y1);
    if (bx0 >= bx1 || by0 >= by1)
        return;
    const int n = static_cast<int>(bx1 - bx0);

    // With one colour, the Shade and its source word are computed once and each row is a Span.
    if (topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight)
    {
        const Shade shade = ShadeFor(mode_, topLeft, tint_, false);
        if (shade.op == Op::Skip)
            return;
        const u32 s = SolidSource(shade);
        for (i64 row = by0; row < by1; ++row)
            Span(shade.op, surface_.pixels + row * surface_.pitch + bx0, n, s);
        return;
    }

    // Channels in 16.16 fixed point, interpolated down the left and right
    // edges, then across each row; the corner pixels meet their colours
    // exactly.
    const int shifts[4] = {24, 16, 8, 0};
    for (i64 row = by0; row < by1; ++row)
    {
        const i64 j = row - y;
        i64 left[4];
        i64 step[4];
        for (int k = 0; k < 4; ++k)
        {
            const i64 tl = i64(Ch(topLeft, shifts[k])) << 16;
            const i64 bl = i64(Ch(bottomLeft, shifts[k])) << 16;
            const i64 tr = i64(Ch(topRight, shifts[k])) << 16;
            const i64 br = i64(Ch(bottomRight, shifts[k])) << 16;
            // Row j of height h takes j/(h-1) of the bottom colour, so the first and last rows get
            // exactly the top and bottom colours. Example: height 3, top 0 and bottom 255 give
            // 127.5 in 16.16 at j = 1.
            const i64 l = height > 1 ? tl + (bl - tl) * j / (height - 1) : tl;
            const i64 r = height > 1 ? tr + (br - tr) * j / (height - 1) : tr;
            left[k] = l;
            step[k] = width > 1 ? (r - l) / (width - 1) : 0;
        }
        u32* d = surface_.pixels + row * surface_.pitch;
        for (i64 column = bx0; column < bx1; ++column)
        {
            const i64 i = column - x;
            u32 colour = 0;
            for (int k = 0; k < 4; ++k)
            {
                // Adding 32768 rounds to nearest before the fraction is dropped.
                const i64 v = (left[k] + step[k] * i + 32768) >> 16;
                colour |= static_cast<u32>(std::clamp<i64>(v, 0, 255)) << shifts[k];
            }
            // Each pixel's colour can differ, so the Shade is resolved per pixel here.
            const Shade shade = ShadeFor(mode_, colour, tint_, false);
            PutAny(shade.op, d[column], SolidSource(shade));
        }
    }
}

// ---------------------------------------------------------------- textured rectangles

void SoftRaster::Blit(const Texels& texture, const Box& source, i64 x, i64 y, i64 width, i64 height, bool flipX,
                      bool flipY, u32 colour, bool coverage)
{
    if (!surface_.pixels || !texture.pixels || width <= 0 || height <= 0 || source.Empty())
        return;
    // A source rectangle reaching outside the texture draws nothing rather than being cut.
    if (source.x0 < 0 || source.y0 < 0 || source.x1 > texture.width || source.y1 > texture.height)
        return;
    // i and j are offsets inside the destination rectangle; i0..i1 and j0..j1 are the part of it
    // inside the clip box.
    const i64 i0 = std::max<i64>(0, clip_.x0 - x);
    const i64 i1 = std::min<i64>(width, clip_.x1 - x);
    const i64 j0 = std::max<i64>(0, clip_.y0 - y);
    const i64 j1 = std::min<i64>(height, clip_.y1 - y);
    if (i0 >= i1 || j0 >= j1)
        return;
    const Shade shade = ShadeFor(mode_, colour, tint_, coverage);
    if (shade.op == Op::Skip)
        return;

    const i64 sw = source.x1 - source.x0;
    const i64 sh = source.y1 - source.y0;
    const int n = static_cast<int>(i1 - i0);
    Walk walk = Walk::Indexed;
    i64 first = 0;
    // With equal widths there is no scaling across. Rows read straight or mirrored from first,
    // skipping the i0 columns clipped away on the left.
    if (width == sw)
    {
        walk = flipX ? Walk::Backward : Walk::Forward;
        first = flipX ? source.x0 + sw - 1 - i0 : source.x0 + i0;
    }
    else
    {
        // Nearest texel to each destination pixel's centre.
        columns_.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
        {
            // Column i's centre, (i + 0.5) * sw / width, is floored to a source column. Example:
            // sw 2 and width 4 give 0, 0, 1, 1.
            const i64 c = ((2 * (i0 + k) + 1) * sw) / (2 * width);
            columns_[static_cast<std::size_t>(k)] = static_cast<int>(source.x0 + (flipX ? sw - 1 - c : c));
        }
    }
    const RowFunction row = PickRow(shade.op, shade.mod, walk);
    for (i64 j = j0; j < j1; ++j)
    {
        // Rows are picked the same way by their centres unless the heights match.
        i64 r = height == sh ? j : ((2 * j + 1) * sh) / (2 * height);
        if (flipY)
            r = sh - 1 - r;
        const u32* s = texture.pixels + (source.y0 + r) * texture.pitch;
        u32* d = surface_.pixels + (y + j) * surface_.pitch + x + i0;
        // Indexed kernels get the row start because columns_ already holds absolute source
        // columns.
        row(d, walk == Walk::Indexed ? s : s + first, columns_.data(), n, shade);
    }
}

// ---------------------------------------------------------------- quads

// A corner with its attributes multiplied by q, so that they interpolate
// linearly across the picture.
struct SoftRaster::Corner
{
    double x = 0.0;
    double y = 0.0;
    float q = 1.0f;
    float uq = 0.0f;
    float vq = 0.0f;
    float cq[4] = {}; // alpha, red, green, blue
};

namespace
{

// Corners beyond this distance from the picture are cut off first, so
// fixed-point edge arithmetic cannot overflow.
constexpr double kGuard = 1 << 20;
// Positions snap to 1/256 pixel for the integer edge functions.
constexpr int kSubPixelBits = 8;

// Positions are mixed in double and the q-multiplied attributes in float; a straight mix is right
// for them because they vary linearly across the picture.
template <class C> C Lerp(const C& a, const C& b, double t)
{
    C r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    const float f = static_cast<float>(t);
    r.q = a.q + (b.q - a.q) * f;
    r.uq = a.uq + (b.uq - a.uq) * f;
    r.vq = a.vq + (b.vq - a.vq) * f;
    for (int k = 0; k < 4; ++k)
        r.cq[k] = a.cq[k] + (b.cq[k] - a.cq[k]) * f;
    return r;
}

} // namespace

void SoftRaster::Quad(const RasterVertex (&corners)[4], const Texels* texture, bool wrap, bool coverage)
{
    if (!surface_.pixels || clip_.Empty())
        return;
    if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0))
        return;
    Corner c[4];
    bool needsGuard = false;
    for (int i = 0; i < 4; ++i)
    {
        const RasterVertex& v = corners[i];
        // A non-finite value or a q that is not positive drops the whole quad; q later divides the
        // interpolated attributes.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.q) || !std::isfinite(v.u) ||
            !std::isfinite(v.v) || !(v.q > 0.0f))
            return;
        c[i].x = v.x;
        c[i].y = v.y;
        c[i].q = v.q;
        c[i].uq = v.u * v.q;
        c[i].vq = v.v * v.q;
        const int shifts[4] = {24, 16, 8, 0};
        for (int k = 0; k < 4; ++k)
            c[i].cq[k] = static_cast<float>(Ch(v.colour, shifts[k])) * v.q;
        // Only a quad with a corner beyond kGuard takes the clipping path below.
        needsGuard = needsGuard || std::fabs(v.x) > kGuard || std::fabs(v.y) > kGuard;
    }
    // When all corners share one colour, Triangle can resolve the Shade once per triangle.
    const bool flatColour = corners[0].colour == corners[1].colour && corners[0].colour == corners[2].colour &&
                            corners[0].colour == corners[3].colour;
    if (!needsGuard)
    {
        Polygon(c, 4, texture, wrap, coverage, flatColour);
        return;
    }
    Corner a[8];
    Corner b[8];
    const auto mix = [](const Corner& p, const Corner& q, double t) { return Lerp(p, q, t); };
    // The polygon is cut against the four guard lines in turn, alternating between the two
    // buffers. Each line adds at most one corner to a convex polygon, so 8 suffices.
    int n = KeepInside(c, 4, a, 8, [](const Corner& p) { return p.x + kGuard; }, mix);
    n = KeepInside(a, n, b, 8, [](const Corner& p) { return kGuard - p.x; }, mix);
    n = KeepInside(b, n, a, 8, [](const Corner& p) { return p.y + kGuard; }, mix);
    n = KeepInside(a, n, b, 8, [](const Corner& p) { return kGuard - p.y; }, mix);
    if (n >= 3)
        Polygon(b, n, texture, wrap, coverage, flatColour);
}

void SoftRaster::Polygon(const Corner* corners, int count, const Texels* texture, bool wrap, bool coverage,
                         bool flatColour)
{
    // A fan from the first corner: for a quad, 0-1-2 and 0-2-3.
    for (int i = 1; i + 1 < count; ++i)
        Triangle(corners[0], corners[i], corners[i + 1], texture, wrap, coverage, flatColour);
}

void SoftRaster::Triangle(const Corner& a, const Corner& b, const Corner& c, const Texels* texture, bool wrap,
                          bool coverage, bool flatColour)
{
    constexpr double kScale = 1 << kSubPixelBits;
    constexpr i64 kOne = i64(1) << kSubPixelBits;
    const Corner* v[3] = {&a, &b, &c};
    i64 X[3];
    i64 Y[3];
    for (int i = 0; i < 3; ++i)
    {
        X[i] = std::llround(v[i]->x * kScale);
        Y[i] = std::llround(v[i]->y * kScale);
    }
    // This is twice the signed area in sub-pixel units; zero is degenerate. A negative value, the
    // other winding, is fixed by swapping two corners so that inside is always positive.
    i64 area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0)
        return;
    if (area < 0)
    {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    // The triangle's pixel bounding box is cut to the clip box; FloorDiv sends negative
    // coordinates down.
    const i64 minX = std::max<i64>(clip_.x0, FloorDiv(std::min({X[0], X[1], X[2]}), kOne));
    const i64 maxX = std::min<i64>(clip_.x1 - 1, FloorDiv(std::max({X[0], X[1], X[2]}), kOne));
    const i64 minY = std::max<i64>(clip_.y0, FloorDiv(std::min({Y[0], Y[1], Y[2]}), kOne));
    const i64 maxY = std::min<i64>(clip_.y1 - 1, FloorDiv(std::max({Y[0], Y[1], Y[2]}), kOne));
    if (minX > maxX || minY > maxY)
        return;

    // Edge k runs from corner k+1 to corner k+2 and is 0 on the line
    // through them, positive inside. A pixel centre exactly on an edge
    // belongs to one side only: the edge owns it when it points down (or
    // left along a row), which is never true of the same edge walked the
    // other way, so neighbouring triangles share no pixel.
    i64 ex[3], ey[3], bias[3];
    for (int k = 0; k < 3; ++k)
    {
        const int from = (k + 1) % 3;
        const int to = (k + 2) % 3;
        ex[k] = X[to] - X[from];
        ey[k] = Y[to] - Y[from];
        // With bias -1, an edge value of exactly 0 fails, so a centre on that edge is left to the
        // neighbour.
        bias[k] = (ey[k] > 0 || (ey[k] == 0 && ex[k] < 0)) ? 0 : -1;
    }
    auto edgeAt = [&](int k, i64 px, i64 py) {
        const int from = (k + 1) % 3;
        return ex[k] * (py - Y[from]) - ey[k] * (px - X[from]);
    };

    // Edge k lies opposite corner k, so e[k] / area is corner k's barycentric weight.
    const float invArea = 1.0f / static_cast<float>(area);
    Shade constant;
    if (flatColour)
    {
        // Dividing by q recovers the corner's straight colour.
        const auto channel = [&](int k) { return ToChannel(a.cq[k] / a.q); };
        constant = ShadeFor(mode_, (channel(0) << 24) | (channel(1) << 16) | (channel(2) << 8) | channel(3), tint_,
                            coverage);
        if (constant.op == Op::Skip)
            return;
    }

    for (i64 py = minY; py <= maxY; ++py)
    {
        // Edges are tested at pixel centres, half a pixel in sub-pixel units.
        const i64 cy = py * kOne + kOne / 2;
        const i64 cx0 = minX * kOne + kOne / 2;
        i64 e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = edgeAt(k, cx0, cy);
        u32* row = surface_.pixels + py * surface_.pitch;
        for (i64 px = minX; px <= maxX; ++px)
        {
            if (e[0] + bias[0] >= 0 && e[1] + bias[1] >= 0 && e[2] + bias[2] >= 0)
            {
                const float l1 = static_cast<float>(e[1]) * invArea;
                const float l2 = static_cast<float>(e[2]) * invArea;
                const float l0 = 1.0f - l1 - l2;
                // The attributes and q interpolate linearly; dividing by the interpolated q gives
                // the perspective-correct value.
                const float q = l0 * v[0]->q + l1 * v[1]->q + l2 * v[2]->q;
                const float iq = 1.0f / q;
                // Without a texture the texel is opaque white, so only the colour shows.
                u32 texel = 0xFFFFFFFFu;
                if (texture)
                {
                    const float u = (l0 * v[0]->uq + l1 * v[1]->uq + l2 * v[2]->uq) * iq;
                    const float t = (l0 * v[0]->vq + l1 * v[1]->vq + l2 * v[2]->vq) * iq;
                    const int tx = TexelIndex(u, texture->width, wrap);
                    const int ty = TexelIndex(t, texture->height, wrap);
                    texel = texture->pixels[static_cast<std::ptrdiff_t>(ty) * texture->pitch + tx];
                }
                Shade shade = constant;
                if (!flatColour)
                {
                    u32 colour = 0;
                    for (int k = 0; k < 4; ++k)
                    {
                        const float value = (l0 * v[0]->cq[k] + l1 * v[1]->cq[k] + l2 * v[2]->cq[k]) * iq;
                        colour = (colour << 8) | ToChannel(value);
                    }
                    shade = ShadeFor(mode_, colour, tint_, coverage);
                }
                PutAny(shade.op, row[px], ModulateAny(texel, shade));
            }
            // One pixel right changes each edge by -ey * kOne, so the values are stepped rather
            // than recomputed.
            for (int k = 0; k < 3; ++k)
                e[k] -= ey[k] * kOne;
        }
    }
}

} // namespace Zubo::Gamebase::Render::Soft
