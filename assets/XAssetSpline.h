#pragma once
// Spline assets: control points of a curve read from "Point" children. The
// engine stores the points; nothing evaluates the curve yet.
#include <cstdint>
#include <vector>

#include "devices/XAsset.h"

namespace Zubo::Strings
{
class XMLElement;
}

namespace Torvex::Asset
{

struct SplineVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct SplinePoint
{
    SplineVector position;
    SplineVector control1;
    SplineVector control2;
    std::uint8_t mirror = 0;     // control2 on the far side of the position, in line with control1
    std::uint8_t sameLength = 0; // control2 as far from the position as control1
};

struct SplineRecord
{
    std::vector<SplinePoint> points;
    std::vector<SplineVector> vectors; // empty as built
    std::uint8_t flags = 1;
};

class XAssetSpline final : public XAsset
{
public:
    // Reads the "Point" children when the element is named "Spline"; any
    // other element leaves the spline empty.
    explicit XAssetSpline(const Zubo::Strings::XMLElement& definition);
    // "Spline": the record's address.
    void* Get(const char* what) override;

    // Appends point after applying its mirror and same-length flags to its
    // second control point; the result is its index.
    std::size_t AddPoint(SplinePoint point);
    const SplineRecord& Record() const { return record_; }

private:
    SplineRecord record_;
};

} // namespace Torvex::Asset
