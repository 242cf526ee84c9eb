#pragma once
// The OpenGL renderer's picture: a framebuffer object of the picture's size
// that every frame is drawn into. Presenting copies it into the window's
// framebuffer, scaled into its letterboxed place (PictureViewport) on
// black, so the picture keeps its size whatever the window's; screenshots
// read it back whole.
#include <epoxy/gl.h>

#include <cstdint>

#include "devices/XRenderer.h"

namespace Zubo::Gamebase::Render::GL
{

class GlPicture
{
public:
    GlPicture() = default;
    ~GlPicture() = default;
    GlPicture(const GlPicture&) = delete;
    GlPicture& operator=(const GlPicture&) = delete;

    // A width x height picture in the current context (an earlier one is
    // given back first). False (logged) when the GL cannot make it.
    bool Create(int width, int height);
    void Destroy();

    // Drawing goes into the picture from now on.
    void Bind() const;
    // The picture as width x height words 0x00RRGGBB, rows top down.
    bool Read(std::uint32_t* rgb) const;
    // Copies the picture into the window's framebuffer of outputWidth x
    // outputHeight pixels (source and destination as Present takes them).
    void Show(const XRect* source, const XRect* destination, int outputWidth, int outputHeight) const;

private:
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace Zubo::Gamebase::Render::GL
