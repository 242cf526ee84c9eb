/*
 * Splits a textured quad into screen-space triangles that a renderer can draw with plain linear
 * interpolation. When the corners' q values differ, CutQuad divides each half of the quad into a
 * grid of small triangles and evaluates their attributes perspective-correctly with At.
 * CutTriangle clips each small triangle to the clip box with KeepInside. CutAxis then splits the
 * result along u and then v at whole texture coordinates, so every piece's coordinates fall in
 * 0..1, either repeating (wrap) or holding the edge texel. Emit fans each convex piece into
 * triangles appended to the caller's vector.
 */
#include "plugins/RendererCommon/QuadPieces.h"

#include <algorithm>
#include <cmath>

#include "plugins/RendererCommon/PolygonClip.h"

namespace Zubo::Gamebase::Render
{

namespace
{

// A convex piece: a triangle cut by at most six lines has at most nine
// corners.
struct Piece
{
    // The capacity leaves room beyond the nine possible corners. KeepInside also stops adding
    // corners once capacity is reached.
    static constexpr int kCapacity = 16;
    PieceVertex v[kCapacity];
    int count = 0;
};

// Every attribute is mixed linearly. This is used only for new corners where an edge crosses a cut
// line, so the mix is linear in screen space.
PieceVertex Lerp(const PieceVertex& a, const PieceVertex& b, float t)
{
    PieceVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    for (int k = 0; k < 4; ++k)
        r.colour[k] = a.colour[k] + (b.colour[k] - a.colour[k]) * t;
    return r;
}

// Keeps the part of a piece where value(vertex) >= limit (sign 1) or
// <= limit (sign -1).
template <class Value> Piece Keep(const Piece& in, Value value, float limit, float sign)
{
    // The distance is (value - limit) * sign, so sign -1 keeps values at or below limit. Corners
    // exactly on the line are kept.
    Piece out;
    out.count = KeepInside(
        in.v, in.count, out.v, Piece::kCapacity,
        [&](const PieceVertex& p) { return static_cast<double>((value(p) - limit) * sign); },
        [](const PieceVertex& a, const PieceVertex& b, double t) { return Lerp(a, b, static_cast<float>(t)); });
    return out;
}

void Emit(const Piece& piece, std::vector<PieceVertex>& triangles)
{
    // Fanning from corner 0 turns a convex piece of n corners into n - 2 triangles. A piece with
    // fewer than 3 corners adds none.
    for (int i = 1; i + 1 < piece.count; ++i)
    {
        triangles.push_back(piece.v[0]);
        triangles.push_back(piece.v[i]);
        triangles.push_back(piece.v[i + 1]);
    }
}

// Cuts a piece along one texture axis (coordinate: &PieceVertex::u or ::v)
// at the texture's edges, moves each part's coordinates into 0..1, and
// passes the parts on.
template <class Next> void CutAxis(const Piece& piece, float PieceVertex::*coordinate, int size, bool wrap, Next&& next)
{
    // low and high bracket the coordinate over all of the piece's corners.
    float low = piece.v[0].*coordinate;
    float high = low;
    for (int i = 1; i < piece.count; ++i)
    {
        low = std::min(low, piece.v[i].*coordinate);
        high = std::max(high, piece.v[i].*coordinate);
    }
    const auto value = [coordinate](const PieceVertex& p) { return p.*coordinate; };
    // A piece already inside 0..1 passes through unchanged.
    if (low >= 0.0f && high <= 1.0f)
    {
        next(piece);
        return;
    }
    // These are the whole-number bounds of the span: u from -0.5 to 2.3 gives first -1 and last 3,
    // so there are slices k = -1, 0, 1 and 2.
    const double first = std::floor(static_cast<double>(low));
    const double last = std::ceil(static_cast<double>(high));
    // When wrapping would need more than kMaxRepeats slices, the code falls through to the clamped
    // handling below.
    if (wrap && last - first <= kMaxRepeats)
    {
        for (double k = first; k < last; k += 1.0)
        {
            // Each slice keeps k <= coordinate <= k + 1 and is then shifted down by k, so u = 2.3
            // in slice 2 becomes 0.3.
            Piece part = Keep(Keep(piece, value, static_cast<float>(k), 1.0f), value, static_cast<float>(k + 1.0),
                              -1.0f);
            for (int i = 0; i < part.count; ++i)
                part.v[i].*coordinate -= static_cast<float>(k);
            if (part.count >= 3)
                next(part);
        }
        return;
    }
    // Outside 0..1 the texture stops at its edge: the parts there take the
    // coordinate of the edge texels' centres.
    const float edge = 0.5f / static_cast<float>(std::max(size, 1));
    // Every corner of the part at or below 0 gets the same edge coordinate, so that part shows
    // only the first texel column (or row).
    Piece below = Keep(piece, value, 0.0f, -1.0f);
    for (int i = 0; i < below.count; ++i)
        below.v[i].*coordinate = edge;
    Piece above = Keep(piece, value, 1.0f, 1.0f);
    for (int i = 0; i < above.count; ++i)
        above.v[i].*coordinate = 1.0f - edge;
    Piece inside = Keep(Keep(piece, value, 0.0f, 1.0f), value, 1.0f, -1.0f);
    // Parts are passed on in order: below, inside, above. Any part with fewer than three corners
    // is dropped.
    for (const Piece* part : {static_cast<const Piece*>(&below), static_cast<const Piece*>(&inside), static_cast<const Piece*>(&above)})
        if (part->count >= 3)
            next(*part);
}

void CutTriangle(const PieceVertex& a, const PieceVertex& b, const PieceVertex& c, int textureWidth,
                 int textureHeight, bool wrap, const Box& clip, std::vector<PieceVertex>& triangles)
{
    Piece piece;
    piece.v[0] = a;
    piece.v[1] = b;
    piece.v[2] = c;
    piece.count = 3;
    const auto x = [](const PieceVertex& p) { return p.x; };
    const auto y = [](const PieceVertex& p) { return p.y; };
    // These four cuts keep clip.x0 <= x <= clip.x1 and clip.y0 <= y <= clip.y1.
    piece = Keep(piece, x, static_cast<float>(clip.x0), 1.0f);
    piece = Keep(piece, x, static_cast<float>(clip.x1), -1.0f);
    piece = Keep(piece, y, static_cast<float>(clip.y0), 1.0f);
    piece = Keep(piece, y, static_cast<float>(clip.y1), -1.0f);
    if (piece.count < 3)
        return;
    // Corners far outside the picture leave rounding errors as large as the
    // picture in the cut corners: they are held inside the clip box.
    for (int i = 0; i < piece.count; ++i)
    {
        piece.v[i].x = std::clamp(piece.v[i].x, static_cast<float>(clip.x0), static_cast<float>(clip.x1));
        piece.v[i].y = std::clamp(piece.v[i].y, static_cast<float>(clip.y0), static_cast<float>(clip.y1));
    }
    // Without a texture size there is nothing to cut along u or v, so the clipped piece is emitted
    // as it is.
    if (textureWidth <= 0 || textureHeight <= 0)
    {
        Emit(piece, triangles);
        return;
    }
    // The piece is cut along u first, and each u-part is then cut along v.
    CutAxis(piece, &PieceVertex::u, textureWidth, wrap, [&](const Piece& across) {
        CutAxis(across, &PieceVertex::v, textureHeight, wrap, [&](const Piece& part) { Emit(part, triangles); });
    });
}

// A point of triangle (a, b, c) at screen-space barycentrics (l1, l2) for
// b and c: the position mixes linearly, the attributes perspective-correctly
// (weighted by q).
PieceVertex At(const RasterVertex* t[3], float l1, float l2)
{
    // The three barycentric weights sum to 1.
    const float l[3] = {1.0f - l1 - l2, l1, l2};
    PieceVertex p;
    float q = 0.0f;
    float cq[4] = {};
    float uq = 0.0f;
    float vq = 0.0f;
    // The shifts read red, green, blue and then alpha from the 0xAARRGGBB colour, so colour[0..3]
    // holds r, g, b, a.
    const int shifts[4] = {16, 8, 0, 24};
    for (int i = 0; i < 3; ++i)
    {
        p.x += l[i] * t[i]->x;
        p.y += l[i] * t[i]->y;
        // Each attribute is summed weighted by q and divided by the summed q below. Position uses
        // the plain weights, so it stays linear in screen space.
        const float w = l[i] * t[i]->q;
        q += w;
        uq += w * t[i]->u;
        vq += w * t[i]->v;
        for (int k = 0; k < 4; ++k)
            cq[k] += w * static_cast<float>((t[i]->colour >> shifts[k]) & 0xFF);
    }
    p.u = uq / q;
    p.v = vq / q;
    for (int k = 0; k < 4; ++k)
        p.colour[k] = cq[k] / q;
    return p;
}

} // namespace

void CutQuad(const RasterVertex (&corners)[4], int textureWidth, int textureHeight, bool wrap, const Box& clip,
             std::vector<PieceVertex>& triangles)
{
    if (clip.Empty())
        return;
    // The quad counts as flat when every corner's q lies within a relative 1e-6 of the first
    // corner's. Then affine interpolation is already exact, and one step is enough.
    bool flat = true;
    for (const RasterVertex& c : corners)
        flat = flat && std::fabs(c.q - corners[0].q) <= 1e-6f * std::fabs(corners[0].q);
    const int steps = flat ? 1 : kPerspectiveSteps;
    // The quad is split along the diagonal from corner 0 to corner 2, into triangles (0, 1, 2) and
    // (0, 2, 3).
    const RasterVertex* halves[2][3] = {{&corners[0], &corners[1], &corners[2]},
                                        {&corners[0], &corners[2], &corners[3]}};
    for (const auto& half : halves)
    {
        const RasterVertex* t[3] = {half[0], half[1], half[2]};
        const float step = 1.0f / static_cast<float>(steps);
        // With n steps, i + j < n gives n(n + 1) / 2 upward triangles and n(n - 1) / 2 downward
        // ones, n² per half: n = 2 gives 3 + 1 = 4.
        for (int i = 0; i < steps; ++i)
            for (int j = 0; i + j < steps; ++j)
            {
                const float l1 = static_cast<float>(i) * step;
                const float l2 = static_cast<float>(j) * step;
                const PieceVertex p00 = At(t, l1, l2);
                const PieceVertex p10 = At(t, l1 + step, l2);
                const PieceVertex p01 = At(t, l1, l2 + step);
                CutTriangle(p00, p10, p01, textureWidth, textureHeight, wrap, clip, triangles);
                // A downward triangle is added only when its far corner, at (i + 1, j + 1), still
                // lies inside the half.
                if (i + j + 1 < steps)
                    CutTriangle(p10, At(t, l1 + step, l2 + step), p01, textureWidth, textureHeight, wrap, clip,
                                triangles);
            }
    }
}

} // namespace Zubo::Gamebase::Render
