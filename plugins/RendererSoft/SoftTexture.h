#pragma once
// A texture of the software renderer: premultiplied 0xAARRGGBB texels,
// converted from the uploaded image once. It remembers the pixel format it
// was created with; whatever format an upload brings is converted.
#include <cstdint>
#include <vector>

#include "plugins/RendererCommon/RenderTexture.h"
#include "plugins/RendererSoft/SoftRaster.h"

namespace Zubo::Gamebase::Render::Soft
{

class SoftTexture final : public RenderTexture
{
public:
    // A transparent texture; the size must already be checked.
    SoftTexture(int width, int height, int pixelFormat);

    bool Upload(const Graphic::ImageData& image) override;

    Texels View() const { return Texels{texels_.data(), GetWidth(), GetHeight(), GetWidth()}; }
    std::uint32_t Texel(int x, int y) const { return texels_[static_cast<std::size_t>(y) * GetWidth() + x]; }

private:
    std::vector<std::uint32_t> texels_;
};

} // namespace Zubo::Gamebase::Render::Soft
