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

} // namespace Torvex::Asset
