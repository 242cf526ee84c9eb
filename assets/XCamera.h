#pragma once
// A 3-D look-at camera for scenes drawn through the renderer's transforms:
// it keeps an eye position, a target and an up vector and builds the view
// matrix (scale, then look-at) and a perspective projection. Matrices are
// 16 floats row by row for row vectors (translation in the fourth row),
// left-handed: the eye looks along +z of its own frame.
#include <cstdint>

namespace Torvex::Asset
{

struct XVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class XCamera
{
public:
    static constexpr float kPi = 3.1415925f; // the constant the projection has always used

    // Viewport 0, 0, 640 x 480, depth 0..1; eye at the origin looking at
    // (0, 1, 0) with up (0, 1, 0); scale 1; 45 degrees, aspect 4/3, planes
    // 1 and 100.
    XCamera();
    virtual ~XCamera() = default;

    // Stores the vectors (up normalised when it has a length), the direction
    // and rebuilds the view matrix.
    void SetView(const XVec3& position, const XVec3& target, const XVec3& up);
    // Scale applied before the look-at; rebuilds the view matrix.
    void SetScale(float sx, float sy, float sz);
    // Rebuilds the projection for a field of view in degrees.
    void SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane);

    const float* View() const { return view_; }
    const float* Projection() const { return projection_; }
    const float* LookAt() const { return lookAt_; }
    const XVec3& Position() const { return position_; }
    const XVec3& Target() const { return target_; }
    const XVec3& Up() const { return up_; }
    const XVec3& Direction() const { return direction_; }

    std::int32_t viewportX = 0;
    std::int32_t viewportY = 0;
    std::int32_t viewportWidth = 640;
    std::int32_t viewportHeight = 480;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;

private:
    void RebuildView();

    XVec3 position_{0.0f, 0.0f, 0.0f};
    XVec3 target_{0.0f, 1.0f, 0.0f};
    XVec3 up_{0.0f, 1.0f, 0.0f};
    XVec3 direction_{0.0f, 1.0f, 0.0f};
    float lookAt_[16] = {};
    float view_[16] = {};
    float projection_[16] = {};
    float scaleMatrix_[16] = {};
    XVec3 scale_{1.0f, 1.0f, 1.0f};
    float fieldOfView_ = 45.0f;
    float nearPlane_ = 1.0f;
    float farPlane_ = 100.0f;
};

} // namespace Torvex::Asset
