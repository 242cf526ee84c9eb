#pragma once
// The image-section record: a rectangle of a renderer texture, as the
// renderer's DrawSection draws it. Image-section assets hold one; the
// application's section lookups return copies. Plain data, copied by value.
#include <cstdint>

namespace Zubo::Gamebase
{
class XTexture;
}

namespace Torvex::Asset
{

struct SectionRecord
{
    enum : std::uint32_t
    {
        Mirrored = 4 // drawn flipped left to right
    };

    Zubo::Gamebase::XTexture* texture = nullptr; // null when the section has none
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0; // left edge in the texture
    std::int32_t y = 0; // top edge in the texture
    float leftU = 0.0f;
    float rightU = 0.0f;
    float topV = 0.0f;
    float bottomV = 0.0f;
    std::uint32_t flags = 0;
};

// Texture coordinates from the rectangle and the texture's size: u = x / tw
// .. (x + width) / tw, v = y / th .. (y + height) / th; all 0 without a
// texture or when the texture reports no size.
void UpdateTexCoords(SectionRecord& section);

// Fits a section rectangle into a picture of pictureWidth x pictureHeight:
// an origin outside the picture becomes (0, 0), and width and height are cut
// to what remains of the picture from the origin (a negative size gives 0).
// True when anything changed, so the caller can report the asset.
bool ClampSectionRect(int& x, int& y, int& width, int& height, int pictureWidth, int pictureHeight);

} // namespace Torvex::Asset
