#pragma once
// Blits for renderers that draw textured quads and sample the texture at
// pixel centres (GPU and SDL renderers): the quad that puts the same texels
// on the same pixels as the software renderer's Blit. The destination is cut
// to the clip box on the CPU, so its corners always lie inside the picture,
// and texture positions are moved a quarter of the smallest distance a
// pixel centre can have from a texel edge, towards the texel the software
// renderer takes when a centre falls exactly on an edge.
#include "plugins/RendererCommon/RasterTypes.h"

namespace Zubo::Gamebase::Render
{

struct BlitQuad
{
    // Destination corners in picture pixels: left, top, right, bottom.
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // Texture coordinates (0..1 across the texture) at the left/right and
    // top/bottom edges.
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

// source lies inside a textureWidth x textureHeight texture; the
// destination rectangle (x, y, width, height) may reach far outside the
// picture. False when nothing of it lies inside clip.
bool MakeBlitQuad(int textureWidth, int textureHeight, const Box& source, long long x, long long y,
                  long long width, long long height, bool flipX, bool flipY, const Box& clip, BlitQuad& out);

} // namespace Zubo::Gamebase::Render
