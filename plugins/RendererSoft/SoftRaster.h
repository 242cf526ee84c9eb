#pragma once
// The software renderer's pixel work: everything that touches the picture.
// Draw calls arrive here already resolved to picture coordinates; this code
// clips them to the clip box, picks the pixel kernel for the blend mode once
// per call and runs tight loops over rows.
//
// Textures hold premultiplied 0xAARRGGBB texels (see PixelUpload.h). Colours
// are straight 0xAARRGGBB words; a texel is multiplied by the colour channel
// by channel (-1, opaque white, leaves it as it is).
//
// Blend modes: devices/RenderStates.h (BlendMode); any other number acts as
// BlendMode::Alpha.
// Text is a coverage mask: where a glyph has no pixel nothing is drawn, so
// in the opaque modes glyph pixels are drawn solid and the cell around them
// stays as it was.
#include <cstdint>
#include <vector>

#include "devices/RenderStates.h"
#include "plugins/RendererCommon/RasterTypes.h"

namespace Zubo::Gamebase::Render::Soft
{

// A 32-bit picture of 0xAARRGGBB words, rows pitch words apart.
struct Surface
{
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// The premultiplied texels of a texture, rows pitch words apart.
struct Texels
{
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

class SoftRaster
{
public:
    // The picture to draw into; the clip box becomes the whole picture.
    void SetSurface(const Surface& surface);
    // Cut to the picture; drawing outside it changes nothing.
    void SetClip(const Box& clip);
    const Box& Clip() const { return clip_; }
    void SetBlendMode(int mode) { mode_ = mode; }
    int BlendMode() const { return mode_; }
    // The colour record's tint for blend mode 6.
    void SetTint(std::uint32_t tint) { tint_ = tint; }

    // Fills the whole picture (the clip box does not apply), opaque.
    void Clear(std::uint32_t argb);
    // A rectangle whose colour runs between its corner colours: the corner
    // pixels get exactly their corner's colour, the others the bilinear mix.
    void FillRect(long long x, long long y, long long width, long long height, std::uint32_t topLeft,
                  std::uint32_t topRight, std::uint32_t bottomLeft, std::uint32_t bottomRight);
    // Copies the source rectangle (inside the texture) onto the destination
    // rectangle, scaled by nearest texel, flipped as asked. Coverage draws
    // treat the texels as a mask (text).
    void Blit(const Texels& texture, const Box& source, long long x, long long y, long long width, long long height,
              bool flipX, bool flipY, std::uint32_t colour, bool coverage);
    // A convex quad, corners in order around it, as the two triangles 0-1-2
    // and 0-2-3 with no pixel drawn twice. texture null: colours only.
    // wrap: texture coordinates outside 0..1 repeat the texture, else they
    // stop at its edge.
    void Quad(const RasterVertex (&corners)[4], const Texels* texture, bool wrap, bool coverage);

private:
    struct Corner;
    void Polygon(const Corner* corners, int count, const Texels* texture, bool wrap, bool coverage,
                 bool flatColour);
    void Triangle(const Corner& a, const Corner& b, const Corner& c, const Texels* texture, bool wrap,
                  bool coverage, bool flatColour);

    Surface surface_;
    Box clip_;
    int mode_ = BlendMode::Alpha;
    std::uint32_t tint_ = ColourRecord::kDefaultTint;
    std::vector<int> columns_; // scratch: source column of each destination column
};

} // namespace Zubo::Gamebase::Render::Soft
