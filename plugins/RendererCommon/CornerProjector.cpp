/*
 * Keeps the world, view and projection matrices and their product, recomputed by Combine on every
 * accepted SetTransform so Project always uses the current transforms. Project takes a 3-D point
 * through that product to pixel position, depth and q = 1/w. SectionTexCoords turns a section's
 * pixel rectangle into texture coordinates in quad corner order.
 */
#include "plugins/RendererCommon/CornerProjector.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "devices/SectionRecord.h"

namespace Zubo::Gamebase::Render
{

namespace
{

// Anything nearer the eye plane than this cannot be divided by safely.
constexpr float kMinimumW = 1e-6f;

void SetIdentity(float (&m)[16])
{
    std::fill(std::begin(m), std::end(m), 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// out = a * b (row vectors: a applies first).
void Multiply(const float* a, const float* b, float* out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Each output element is computed from a and b before it is written, but out must
            // still be a separate array, which Combine keeps by using worldView.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
}

} // namespace

CornerProjector::CornerProjector()
{
    for (auto& m : matrices_)
        SetIdentity(m);
    SetIdentity(combined_);
}

bool CornerProjector::SetTransform(int kind, const float* matrix)
{
    // kind indexes matrices_ directly, so anything outside World..Projection is refused before
    // copying.
    if (!matrix || kind < XRenderer::World || kind > XRenderer::Projection)
        return false;
    std::copy(matrix, matrix + 16, matrices_[kind]);
    Combine();
    return true;
}

const float* CornerProjector::Transform(int kind) const
{
    return (kind < XRenderer::World || kind > XRenderer::Projection) ? nullptr : matrices_[kind];
}

void CornerProjector::Combine()
{
    float worldView[16];
    // Row vectors apply left to right, so world must come first and projection last.
    Multiply(matrices_[XRenderer::World], matrices_[XRenderer::View], worldView);
    Multiply(worldView, matrices_[XRenderer::Projection], combined_);
}

bool CornerProjector::Project(const XVector3& point, int width, int height, ScreenCorner& out) const
{
    const float* m = combined_;
    const float x = point.x * m[0] + point.y * m[4] + point.z * m[8] + m[12];
    const float y = point.x * m[1] + point.y * m[5] + point.z * m[9] + m[13];
    const float z = point.x * m[2] + point.y * m[6] + point.z * m[10] + m[14];
    const float w = point.x * m[3] + point.y * m[7] + point.z * m[11] + m[15];
    // Written as a negation so that a NaN w also fails and the corner is skipped.
    if (!(w > kMinimumW))
        return false;
    const float q = 1.0f / w;
    // With width 800, x*q = -1 gives 0, 0 gives 400 and 1 gives 800; y is inverted so y*q = 1
    // lands on the top edge.
    out.x = (x * q + 1.0f) * 0.5f * static_cast<float>(width);
    out.y = (1.0f - y * q) * 0.5f * static_cast<float>(height);
    out.z = z * q;
    out.q = q;
    return true;
}

void SectionTexCoords(const Torvex::Asset::SectionRecord& section, int textureWidth, int textureHeight,
                      float (&uv)[8])
{
    std::fill(std::begin(uv), std::end(uv), 0.0f);
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    // A section at x 16, width 32, in a 64-wide texture gives left 0.25 and right 0.75.
    float left = static_cast<float>(section.x) / tw;
    float right = static_cast<float>(section.x + section.width) / tw;
    const float top = static_cast<float>(section.y) / th;
    const float bottom = static_cast<float>(section.y + section.height) / th;
    if (section.flags & Torvex::Asset::SectionRecord::Mirrored)
        std::swap(left, right);
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    std::copy(std::begin(corners), std::end(corners), uv);
}

} // namespace Zubo::Gamebase::Render
