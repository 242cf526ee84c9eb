#pragma once
// The OpenGL renderer's draw batching: every primitive is a quad of four
// vertices appended to one vertex array, which goes to the GPU through one
// dynamic vertex buffer and one draw call when something forces it out:
// another texture or filter, a clip change under a quad that needs the
// scissor, a full buffer, a texture upload or release, reading the picture
// and presenting. Blend modes never split a batch: one blend function
// (premultiplied source over destination) serves every mode, each vertex
// carrying how its colour is made (Kind).
//
// Clipping: rectangles (sections, text, fills) arrive already cut to the
// clip box, so they need no scissor; quads of any shape need the scissor
// set to the clip box they were drawn with. A batch therefore holds quads of
// one clip box only, and rectangles cut to other boxes break it only when
// it holds such quads.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "plugins/RendererCommon/RasterTypes.h"

namespace Zubo::Gamebase::Render::GL
{

// How a vertex's colour becomes the source of the blend (t: premultiplied
// texel, or opaque white without texture; c: the straight vertex colour).
enum Kind : std::uint8_t
{
    KindReplace = 0,     // (t.rgb x c.rgb, 1): replaces the picture
    KindTested = 1,      // as Replace where t.a x c.a >= 1/2, else nothing
    KindOver = 2,        // (t.rgb x c.rgb x c.a, t.a x c.a) over the picture
    KindColourAlpha = 3, // (t.rgb x c.rgb x c.a, c.a): the texture's alpha ignored
    KindAdd = 4          // (t.rgb x c.rgb x c.a, 0): added to the picture
};

enum Flags : std::uint8_t
{
    FlagTextured = 1,
    FlagWrap = 2 // texture coordinates outside 0..1 repeat the texture
};

struct GlVertex
{
    float x = 0.0f; // picture pixels
    float y = 0.0f;
    float w = 1.0f; // 1 / q: perspective-correct interpolation
    float u = 0.0f; // 0..1 across the texture
    float v = 0.0f;
    float colour[4] = {}; // red, green, blue, alpha in 0..255 units
    std::uint8_t kind = KindOver;
    std::uint8_t flags = 0;
    std::uint8_t unused[2] = {};
};

class GlBatch
{
public:
    // Quads per draw call at most.
    static constexpr int kMaxQuads = 16384;

    GlBatch() = default;
    ~GlBatch() = default;
    GlBatch(const GlBatch&) = delete;
    GlBatch& operator=(const GlBatch&) = delete;

    // Compiles the shaders and makes the buffers in the current context.
    // False (logged) when the context cannot.
    bool Create();
    // Gives the GL objects back; the context must still be current.
    void Destroy();

    // The picture drawing goes to, in pixels.
    void SetPictureSize(int width, int height);

    // Appends a quad (corners in order around it: triangles 0-1-2, 0-2-3).
    // texture 0 for one without texture; clip is the clip box it was drawn
    // with; scissored: it needs the scissor (not cut to the clip box).
    void Add(const GlVertex (&quad)[4], GLuint texture, bool linearMag, bool linearMin, const Box& clip,
             bool scissored);
    // Draws everything collected.
    void Flush();
    // Forgets what was collected without drawing it.
    void Discard() { vertices_.clear(); }
    // Draws what was collected when it uses texture (before the texture
    // changes or goes).
    void FlushIfUsing(GLuint texture);

    // Draw calls since ResetCount.
    int DrawCalls() const { return drawCalls_; }
    void ResetCount() { drawCalls_ = 0; }

private:
    std::vector<GlVertex> vertices_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLint pictureSizeLocation_ = -1;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    // The collected quads' texture and filters (texture 0: none yet).
    GLuint texture_ = 0;
    bool linearMag_ = false;
    bool linearMin_ = false;
    // The clip box of the collected primitives; clipsAgree_ while all
    // share it; scissored_ when any of them needs the scissor.
    Box clip_;
    bool clipsAgree_ = true;
    bool scissored_ = false;
    bool blended_ = false; // some source is mixed with the picture
    int drawCalls_ = 0;
};

} // namespace Zubo::Gamebase::Render::GL
