#pragma once
// A texture of the software renderer: premultiplied 0xAARRGGBB texels,
// converted from the uploaded image once. It remembers the pixel format it
// was created with; whatever format an upload brings is converted.
#include <cstdint>
#include <vector>

#include "devices/XTexture.h"
#include "plugins/RendererSoft/SoftRaster.h"

namespace Zubo::Graphic
{
class ImageData;
}

namespace Zubo::Gamebase::Render::Soft
{

class SoftTexture final : public XTexture
{
public:
    // A transparent texture; the size must already be checked.
    SoftTexture(int width, int height, int pixelFormat);
    ~SoftTexture() = default;

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int PixelFormat() const { return pixelFormat_; }

    // Converts the top-left part of image that fits; false (logged) when the
    // image cannot be converted.
    bool Upload(const Graphic::ImageData& image);

    Texels View() const { return Texels{texels_.data(), width_, height_, width_}; }

private:
    int width_;
    int height_;
    int pixelFormat_;
    std::vector<std::uint32_t> texels_;
};

} // namespace Zubo::Gamebase::Render::Soft
