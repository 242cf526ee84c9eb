#pragma once
// The base of every renderer module's textures: the size and pixel format
// CreateTexture was given, and the upload every renderer does its own way.
#include "devices/XTexture.h"

namespace Zubo::Graphic
{
class ImageData;
}

namespace Zubo::Gamebase::Render
{

class RenderTexture : public XTexture
{
public:
    RenderTexture(int width, int height, int pixelFormat) : width_(width), height_(height), pixelFormat_(pixelFormat)
    {
    }
    virtual ~RenderTexture() = default;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int GetWidth() const final { return width_; }
    int GetHeight() const final { return height_; }
    int PixelFormat() const { return pixelFormat_; }

    // Converts the top-left part of image that fits (PixelUpload); false
    // (logged) when the image cannot be converted or the texture not filled.
    virtual bool Upload(const Graphic::ImageData& image) = 0;

private:
    int width_;
    int height_;
    int pixelFormat_;
};

} // namespace Zubo::Gamebase::Render
