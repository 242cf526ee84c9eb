#pragma once
// 3-D corner projection shared by the renderers: the world, view and
// projection matrices of SetTransform take a point to the screen.
//
// Matrices are 16 floats row by row for row vectors (a point is the row
// [x y z 1] multiplied from the left; the translation is in the fourth
// row): screen = point * world * view * projection, then divided by w. The
// result covers the target as x -1..1 left to right and y 1..-1 top to
// bottom; in pixels (0, 0) is the top-left corner of the top-left pixel.
//
// Quads (DrawQuad, DrawSection3D, the glyphs of DrawText3D) give their
// corners in this order: top-left, top-right, bottom-right, bottom-left (a
// walk around the quad; texture coordinates follow the same order).
#include "devices/XRenderer.h"

namespace Torvex::Asset
{
struct SectionRecord;
}

namespace Zubo::Gamebase::Render
{

// A corner on the screen: pixels, depth 0..1 as the projection gives it,
// and q = 1 / w for perspective-correct interpolation.
struct ScreenCorner
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float q = 1.0f;
};

class CornerProjector
{
public:
    // All three transforms start as the identity.
    CornerProjector();

    // kind: XRenderer::World, View or Projection. False (nothing changes) for
    // another kind or a null matrix.
    bool SetTransform(int kind, const float* matrix);
    const float* Transform(int kind) const;

    // Projects point onto a width x height target. False when the point lies
    // on or behind the eye plane (w too small), where no picture exists.
    bool Project(const XVector3& point, int width, int height, ScreenCorner& out) const;

private:
    void Combine();

    float matrices_[3][16];
    float combined_[16];
};

// The texture coordinates of a section in corner order (u, v pairs), from
// its rectangle in a texture of textureWidth x textureHeight pixels; a
// mirrored section (flag 4) swaps left and right. All 0 without a texture
// size.
void SectionTexCoords(const Torvex::Asset::SectionRecord& section, int textureWidth, int textureHeight,
                      float (&uv)[8]);

} // namespace Zubo::Gamebase::Render
