#pragma once
// A texture of the OpenGL renderer: an RGBA8 GL texture holding
// premultiplied texels, converted from each uploaded image by the shared
// upload conversion. Before its content changes or it goes, the batch draws
// whatever it collected with it.
#include <epoxy/gl.h>

#include <memory>

#include "plugins/RendererCommon/RenderTexture.h"

namespace Zubo::Gamebase::Render::GL
{

class GlBatch;

class GlTexture final : public RenderTexture
{
public:
    // A transparent texture, or null (one log line) when the size is beyond
    // maxSize or the GL refuses it. The context must be current.
    static std::unique_ptr<GlTexture> Make(int width, int height, int pixelFormat, int maxSize, GlBatch& batch);
    ~GlTexture() override;

    bool Upload(const Graphic::ImageData& image) override;
    GLuint Name() const { return name_; }

private:
    GlTexture(int width, int height, int pixelFormat, GLuint name, GlBatch& batch);

    GLuint name_;
    GlBatch& batch_;
};

} // namespace Zubo::Gamebase::Render::GL
