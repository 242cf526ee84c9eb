#pragma once
// Pixel conversion for texture uploads. Renderers keep their textures as
// 32-bit words 0xAARRGGBB (bytes blue, green, red, alpha in memory) and turn
// every image into that form once, when it is uploaded, whatever its pixel
// format code: palettes are looked up, 15/16-bit and 4-bit channels are
// widened to 8 bits (the top bits repeat into the bottom ones, so full
// channels stay 255), formats without alpha become opaque, alpha-only images
// become white with their alpha (a text colour then tints them), and
// pixels of the image's transparent colour, when it has one, become
// transparent black (all four bytes 0).
//
// Straight alpha keeps the colour channels as stored. Premultiplied alpha
// multiplies them by alpha (rounded), so a fully transparent pixel is 0; the
// software renderer keeps premultiplied textures because blending them needs
// one multiplication per channel and no division.
#include <cstdint>

namespace Zubo::Graphic
{
class ImageData;
}

namespace Zubo::Gamebase::Render
{

enum class AlphaStorage
{
    Straight,
    Premultiplied
};

// Converts the top-left area of image that fits into the target (width x
// height pixels, rows pitchPixels words apart) and leaves the rest of the
// target alone. False (logged) for an empty image, an unknown pixel format,
// a null target or a pitch below the width.
bool ConvertForUpload(const Graphic::ImageData& image, std::uint32_t* target, int width, int height,
                      int pitchPixels, AlphaStorage alpha);

// c * a / 255, rounded to nearest, for c and a in 0..255.
constexpr std::uint32_t MulDiv255(std::uint32_t c, std::uint32_t a)
{
    const std::uint32_t x = c * a + 128;
    return (x + (x >> 8)) >> 8;
}

// A straight 0xAARRGGBB colour with its channels multiplied by its alpha.
constexpr std::uint32_t Premultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    return (a << 24) | (MulDiv255((argb >> 16) & 0xFF, a) << 16) | (MulDiv255((argb >> 8) & 0xFF, a) << 8) |
           MulDiv255(argb & 0xFF, a);
}

} // namespace Zubo::Gamebase::Render
