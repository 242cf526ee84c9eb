#include "plugins/RendererSoft/SoftTexture.h"

#include "plugins/RendererCommon/PixelUpload.h"

namespace Zubo::Gamebase::Render::Soft
{

SoftTexture::SoftTexture(int width, int height, int pixelFormat)
    : width_(width), height_(height), pixelFormat_(pixelFormat),
      texels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u)
{
}

bool SoftTexture::Upload(const Graphic::ImageData& image)
{
    return ConvertForUpload(image, texels_.data(), width_, height_, width_, AlphaStorage::Premultiplied);
}

} // namespace Zubo::Gamebase::Render::Soft
