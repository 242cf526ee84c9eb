/*
 * Makes and fills the OpenGL renderer's textures. Make checks the size against the GL's limit and
 * allocates an RGBA8 texture with clamped edges, nearest filtering and a single level. It then
 * clears the texture to transparent through a temporary framebuffer, and a GL error at either
 * stage deletes the texture and yields null. Upload converts an image to premultiplied 0xAARRGGBB
 * words on the CPU and replaces the texture's top-left corner with them. Both Upload and the
 * destructor first ask the batch to draw what it collected with this texture, so queued quads
 * still see the old content.
 */
#include "plugins/RendererGL/GlTexture.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "base/Log.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/PixelUpload.h"
#include "plugins/RendererGL/GlBatch.h"

namespace Zubo::Gamebase::Render::GL
{

namespace
{

// 0xAARRGGBB words as they lie in memory: bytes blue, green, red, alpha.
constexpr GLenum kWordFormat = GL_BGRA;
// With this type the GL reads each 32-bit word as a whole, so a std::uint32_t 0xAARRGGBB uploads
// the same on either byte order.
constexpr GLenum kWordType = GL_UNSIGNED_INT_8_8_8_8_REV;

} // namespace

GlTexture::GlTexture(int width, int height, int pixelFormat, GLuint name, GlBatch& batch)
    : RenderTexture(width, height, pixelFormat), name_(name), batch_(batch)
{
}

std::unique_ptr<GlTexture> GlTexture::Make(int width, int height, int pixelFormat, int maxSize, GlBatch& batch)
{
    // Either side over maxSize fails before any GL call; for example, 8192 x 16 against a limit of
    // 4096 is refused.
    if (width > maxSize || height > maxSize)
    {
        LogError("RendererGL::CreateTexture %dx%d is beyond the GL's limit of %d", width, height, maxSize);
        return nullptr;
    }
    // Pending errors are drained so the glGetError after the allocation sees only this texture's
    // errors.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // A single level, so the nearest minifying filter never needs mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Pixel store state is global to the context, so it is set here rather than trusted from
    // earlier calls.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, kWordFormat, kWordType, nullptr);
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
    {
        // A new texture is transparent: cleared on the GPU, so a large one
        // needs no large buffer of zeros on the CPU.
        GLint previous = 0;
        // The current framebuffer binding, often the picture's, is saved and restored, so making a
        // texture mid-frame leaves drawing where it was.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &framebuffer);
        // This one check covers the clear and the temporary framebuffer's whole life.
        error = glGetError();
    }
    if (error != GL_NO_ERROR)
    {
        LogError("RendererGL::CreateTexture the GL refuses %dx%d (error 0x%x)", width, height, error);
        glDeleteTextures(1, &name);
        return nullptr;
    }
    // The constructor is private, so every GlTexture comes from here with a valid GL name.
    return std::unique_ptr<GlTexture>(new GlTexture(width, height, pixelFormat, name, batch));
}

GlTexture::~GlTexture()
{
    // Quads queued with this texture are drawn before its name is deleted.
    batch_.FlushIfUsing(name_);
    glDeleteTextures(1, &name_);
}

bool GlTexture::Upload(const Graphic::ImageData& image)
{
    // Only the overlap of image and texture is uploaded: a 300 x 200 image into a 256 x 256
    // texture fills 256 x 200 texels at the origin and leaves the rest as it was.
    const int width = std::min(image.Width(), GetWidth());
    const int height = std::min(image.Height(), GetHeight());
    if (width <= 0 || height <= 0)
        return ConvertForUpload(image, nullptr, 0, 0, 0, AlphaStorage::Premultiplied); // logs why
    std::vector<std::uint32_t> texels;
    try
    {
        // The product is taken in std::size_t so large sides do not overflow int.
        texels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }
    catch (const std::bad_alloc&)
    {
        LogError("RendererGL::UpdateTexture no memory for %dx%d", width, height);
        return false;
    }
    if (!ConvertForUpload(image, texels.data(), width, height, width, AlphaStorage::Premultiplied))
        return false;
    // Queued quads that sample this texture are drawn before its content changes.
    batch_.FlushIfUsing(name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, kWordFormat, kWordType, texels.data());
    return true;
}

} // namespace Zubo::Gamebase::Render::GL
