/*
 * Keeps the renderer's picture as a texture attached to its own framebuffer object. Create
 * allocates both at the asked size and clears them to opaque black. Bind makes the framebuffer the
 * drawing target with a viewport of the picture's size. Read copies the picture back top-down
 * without alpha, and Show clears the window's framebuffer and blits the picture into its
 * letterboxed area. Show ends by binding the picture again, so drawing can go on right after
 * presenting; Destroy gives both GL objects back and zeroes the size.
 */
#include "plugins/RendererGL/GlPicture.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/Log.h"
#include "plugins/RendererCommon/PictureViewport.h"

namespace Zubo::Gamebase::Render::GL
{

bool GlPicture::Create(int width, int height)
{
    Destroy();
    // Pending errors are drained first, so the glGetError check below sees only errors raised by
    // these calls.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Storage only, from a null pointer; the content comes from the clear at the end of Create.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer or any GL error counts as failure; Destroy then gives back
    // whatever was made and leaves the size at 0 x 0.
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR)
    {
        LogError("RendererGL: no %dx%d picture (framebuffer status 0x%x)", width, height, status);
        Destroy();
        return false;
    }
    // The size is kept only after success, so a failed picture stays 0 x 0.
    width_ = width;
    height_ = height;
    // Bind takes its viewport from width_ and height_, so it must come after they are set.
    Bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void GlPicture::Destroy()
{
    if (framebuffer_)
    {
        // Unbinding first leaves the default framebuffer as the target once the name is deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (colour_)
        glDeleteTextures(1, &colour_);
    // With zeroed names a second Destroy does nothing, Read returns false and Show only clears the
    // window.
    framebuffer_ = colour_ = 0;
    width_ = height_ = 0;
}

void GlPicture::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

bool GlPicture::Read(std::uint32_t* rgb) const
{
    // rgb must hold width_ * height_ words; false with no picture, a null rgb, no memory for the
    // staging copy, or a GL error.
    if (!framebuffer_ || !rgb)
        return false;
    std::vector<std::uint32_t> rows;
    try
    {
        rows.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows come back tightly packed: alignment 4 never pads 4-byte pixels, and a row length of 0
    // means width_.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // The framebuffer's first row is the picture's last.
    for (int y = 0; y < height_; ++y)
    {
        // For a height of 600, output row 0 comes from framebuffer row 599; the mask then drops
        // alpha, giving 0x00RRGGBB words.
        const std::uint32_t* in = rows.data() + static_cast<std::size_t>(height_ - 1 - y) * width_;
        std::transform(in, in + width_, rgb + static_cast<std::size_t>(y) * width_,
                       [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    }
    return true;
}

void GlPicture::Show(const XRect* source, const XRect* destination, int outputWidth, int outputHeight) const
{
    // The window's framebuffer is cleared to black with the scissor off, so the bars around a
    // letterboxed picture are black.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, outputWidth, outputHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Platform::Rect from;
    Platform::Rect to;
    if (framebuffer_ &&
        PresentArea(source, destination, width_, height_, outputWidth, outputHeight, from, to))
    {
        // Both framebuffers count rows from the bottom.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        // Each picture y becomes height_ minus y: a span from top 100 to bottom 200 in a 600-row
        // picture reads framebuffer rows 400 to 500, and the destination is flipped the same way
        // against outputHeight.
        glBlitFramebuffer(from.left, height_ - from.bottom, from.right, height_ - from.top, to.left,
                          outputHeight - to.bottom, to.right, outputHeight - to.top, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // This leaves the picture bound with its own viewport, ready for the next drawing.
    Bind();
}

} // namespace Zubo::Gamebase::Render::GL
