/*
 * Derives a section's texture coordinates from its pixel rectangle, and fits a section rectangle
 * inside its picture so the caller can report any change.
 */
#include "devices/SectionRecord.h"

#include <algorithm>

#include "devices/XTexture.h"

namespace Torvex::Asset
{

void UpdateTexCoords(SectionRecord& section)
{
    const int tw = section.texture ? section.texture->GetWidth() : 0;
    const int th = section.texture ? section.texture->GetHeight() : 0;
    // A missing texture, or one reporting a width or height of 0 or less, gives all-zero
    // coordinates instead of a division by zero.
    if (tw <= 0 || th <= 0)
    {
        section.leftU = section.rightU = section.topV = section.bottomV = 0.0f;
        return;
    }
    const auto fw = static_cast<float>(tw);
    const auto fh = static_cast<float>(th);
    section.leftU = static_cast<float>(section.x) / fw;
    section.topV = static_cast<float>(section.y) / fh;
    // Summed as long long, so x + width cannot overflow int. Example: x 32, width 16 on a 64-wide
    // texture gives u from 0.5 to 0.75.
    section.rightU = static_cast<float>(static_cast<long long>(section.x) + section.width) / fw;
    section.bottomV = static_cast<float>(static_cast<long long>(section.y) + section.height) / fh;
}

bool ClampSectionRect(int& x, int& y, int& width, int& height, int pictureWidth, int pictureHeight)
{
    const int oldX = x, oldY = y, oldW = width, oldH = height;
    pictureWidth = std::max(pictureWidth, 0);
    pictureHeight = std::max(pictureHeight, 0);
    // An origin outside the picture moves to (0, 0) rather than being clamped to the nearest edge.
    if (x < 0 || y < 0 || x >= pictureWidth || y >= pictureHeight)
        x = y = 0;
    // Example: a picture 100 wide, x 90 and width 30 give width 10.
    width = std::clamp(width, 0, std::max(pictureWidth - x, 0));
    height = std::clamp(height, 0, std::max(pictureHeight - y, 0));
    return x != oldX || y != oldY || width != oldW || height != oldH;
}

} // namespace Torvex::Asset
