#pragma once
// Pixel conversion between formats: which pairs are supported and the
// per-pair loops. ImageData::ConvertInto checks and clips, then converts here.
#include <cstdint>

#include "base/Geometry.h"

namespace Zubo::Graphic
{

class ImageData;

// Whether a rectangle of format source can be converted into format target;
// with useKey, pixels of the key colour become transparent.
bool CanConvert(int source, int target, bool useKey);

// Converts area of source (inside both images, for a supported pair) into
// target's rows 0.. from its left edge. Indexed targets receive the source's
// palette. False when the pair has no conversion.
bool ConvertPixels(const ImageData& source, ImageData& target, bool useKey, std::uint32_t key, const Rect& area);

} // namespace Zubo::Graphic
