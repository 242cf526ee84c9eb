/*
 * Holds a texture as zero-filled premultiplied 0xAARRGGBB words and converts each upload into
 * them, with the pitch equal to the width.
 */
#include "plugins/RendererSoft/SoftTexture.h"

#include "plugins/RendererCommon/PixelUpload.h"

namespace Zubo::Gamebase::Render::Soft
{

SoftTexture::SoftTexture(int width, int height, int pixelFormat)
    : RenderTexture(width, height, pixelFormat),
      texels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u)
{
}

bool SoftTexture::Upload(const Graphic::ImageData& image)
{
    return ConvertForUpload(image, texels_.data(), GetWidth(), GetHeight(), GetWidth(), AlphaStorage::Premultiplied);
}

} // namespace Zubo::Gamebase::Render::Soft
