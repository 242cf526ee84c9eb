/*
 * Reads a Spline element's Point children into 2D spline points (z = 0) and adjusts each point's
 * second control handle as the point is added.
 */
#include "assets/XAssetSpline.h"

#include <cmath>

#include "io/XMLElement.h"
#include "base/Strings.h"

namespace Torvex::Asset
{

namespace
{

SplineVector Minus(const SplineVector& a, const SplineVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float Length(const SplineVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit vector of v; v itself when it has no length.
SplineVector Unit(const SplineVector& v)
{
    const float length = Length(v);
    // A zero vector comes back unchanged, so a handle lying on the point leaves control2 at the
    // point.
    if (length <= 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

SplineVector Along(const SplineVector& from, float distance, const SplineVector& direction)
{
    return {from.x + distance * direction.x, from.y + distance * direction.y, from.z + distance * direction.z};
}

float Number(const Zubo::Strings::XMLElement& element, const char* name)
{
    return static_cast<float>(Zubo::Strings::ParseDouble(element.GetAttribute(name)));
}

} // namespace

XAssetSpline::XAssetSpline(const Zubo::Strings::XMLElement& definition)
{
    // Any other element name yields a spline with no points.
    if (definition.GetName() != "Spline")
        return;
    for (const Zubo::Strings::XMLElement* child : definition)
    {
        if (child->GetName() != "Point")
            continue;
        SplinePoint point;
        point.position = {Number(*child, "X"), Number(*child, "Y"), 0.0f};
        point.control1 = {Number(*child, "ControlX1"), Number(*child, "ControlY1"), 0.0f};
        point.control2 = {Number(*child, "ControlX2"), Number(*child, "ControlY2"), 0.0f};
        // Both flags are set, so every point read here gets a mirrored second handle as long as
        // its first handle.
        point.mirror = 1;
        point.sameLength = 1;
        AddPoint(point);
    }
}

void* XAssetSpline::Get(const char* what) { return AssetPieceIs(what, "Spline") ? &record_ : nullptr; }

std::size_t XAssetSpline::AddPoint(SplinePoint point)
{
    if (point.mirror)
    {
        // Mirroring points control2 opposite control1 but keeps control2's own length; sameLength
        // then swaps in control1's length. For position (0,0), control1 (-2,0) and control2 (5,5),
        // mirroring gives (7.07,0) and sameLength then gives (2,0).
        const float d = Length(Minus(point.control2, point.position));
        point.control2 = Along(point.position, d, Unit(Minus(point.position, point.control1)));
    }
    if (point.sameLength)
    {
        const float e = Length(Minus(point.control1, point.position));
        point.control2 = Along(point.position, e, Unit(Minus(point.control2, point.position)));
    }
    record_.points.push_back(point);
    return record_.points.size() - 1;
}

} // namespace Torvex::Asset
