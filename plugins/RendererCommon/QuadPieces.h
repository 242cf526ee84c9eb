#pragma once
// Quads for a renderer that interpolates texture coordinates and colours
// linearly across each triangle, cannot repeat or clamp a texture and
// should see no coordinate far outside the picture (SDL_RenderGeometry):
//   - a quad drawn in perspective (corners with different q) is cut into
//     small triangles whose corners carry the perspective-correct values,
//     so the linear interpolation inside each stays close to the right one;
//   - every triangle is cut to the clip box;
//   - where texture coordinates leave 0..1 the pieces are cut along the
//     texture's edges: repeated textures are shifted back into 0..1 piece
//     by piece, clamped ones take the edge texels' coordinates.
// Quads are the triangles 0-1-2 and 0-2-3, as every renderer splits them.
#include <vector>

#include "plugins/RendererCommon/RasterTypes.h"

namespace Zubo::Gamebase::Render
{

struct PieceVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float colour[4] = {}; // red, green, blue, alpha in 0..255 units
};

// Repeated textures are cut into at most this many copies along each axis;
// beyond that the coordinates are clamped instead.
inline constexpr int kMaxRepeats = 64;
// Triangles drawn in perspective are cut into this many rows of pieces.
inline constexpr int kPerspectiveSteps = 8;

// Appends the pieces of the quad as triangles (three vertices each).
// textureWidth and textureHeight: the texture's size, 0 for none.
void CutQuad(const RasterVertex (&corners)[4], int textureWidth, int textureHeight, bool wrap, const Box& clip,
             std::vector<PieceVertex>& triangles);

} // namespace Zubo::Gamebase::Render
