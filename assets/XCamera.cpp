/*
 * Small vector helpers and row-major 4×4 math serve the camera. SetView and SetScale each store
 * their inputs and call RebuildView. RebuildView derives the eye frame from position, target and
 * up, writes lookAt_, then writes view_ as scaleMatrix_ times lookAt_. The projection is built
 * separately, and no setter touches the other's matrix. The constructor builds the scale and then
 * the projection from the member defaults.
 */
#include "assets/XCamera.h"

#include <cmath>

namespace Torvex::Asset
{

namespace
{

XVec3 Minus(const XVec3& a, const XVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float Dot(const XVec3& a, const XVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

XVec3 Cross(const XVec3& a, const XVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero-length vector stays as it is.
XVec3 Normalise(const XVec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    if (!(length > 0.0f))
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

void Identity(float (&m)[16])
{
    // Entries 0, 5, 10 and 15 are the diagonal of a row-major 4×4, and i % 5 == 0 picks exactly
    // those.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// out = a × b. out must be a different array from a and b, because entries are written while
// others are still being read.
void Multiply(const float (&a)[16], const float (&b)[16], float (&out)[16])
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
}

} // namespace

XCamera::XCamera()
{
    Identity(scaleMatrix_);
    SetScale(1.0f, 1.0f, 1.0f);
    SetProjection(fieldOfView_, 4.0f / 3.0f, nearPlane_, farPlane_);
}

void XCamera::SetView(const XVec3& position, const XVec3& target, const XVec3& up)
{
    position_ = position;
    target_ = target;
    up_ = Normalise(up);
    direction_ = Normalise(Minus(target_, position_));
    RebuildView();
}

void XCamera::SetScale(float sx, float sy, float sz)
{
    scale_ = {sx, sy, sz};
    Identity(scaleMatrix_);
    scaleMatrix_[0] = sx;
    scaleMatrix_[5] = sy;
    scaleMatrix_[10] = sz;
    RebuildView();
}

void XCamera::SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    fieldOfView_ = fieldOfView;
    nearPlane_ = nearPlane;
    farPlane_ = farPlane;
    // c is the cotangent of half the field of view in radians. For 45 degrees, tan(22.5°) ≈ 0.414
    // and c ≈ 2.414, so entry 0 is about 1.81 at aspect 4/3.
    const float c = 1.0f / std::tan(fieldOfView * kPi * 0.5f / 180.0f);
    for (float& value : projection_)
        value = 0.0f;
    projection_[0] = c / aspect;
    projection_[5] = c;
    // Entry 11 copies view z into w. Entries 10 and 14 then map depth to 0 at the near plane and 1
    // at the far plane: with planes 1 and 100, z = 1 gives 1.0101 − 1.0101 = 0.
    projection_[10] = farPlane / (farPlane - nearPlane);
    projection_[11] = 1.0f;
    projection_[14] = nearPlane * farPlane / (nearPlane - farPlane);
}

void XCamera::RebuildView()
{
    const XVec3 z = Normalise(Minus(target_, position_));
    const XVec3 x = Normalise(Cross(up_, z));
    const XVec3 y = Cross(z, x);
    // Example: eye (0, 0, −5) looking at the origin with up (0, 1, 0) gives axes x, y, z along the
    // world axes and translation row (0, 0, 5). The eye therefore maps to the origin.
    const float m[16] = {x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f,
                         -Dot(x, position_), -Dot(y, position_), -Dot(z, position_), 1.0f};
    for (int i = 0; i < 16; ++i)
        lookAt_[i] = m[i];
    Multiply(scaleMatrix_, lookAt_, view_);
}

} // namespace Torvex::Asset
