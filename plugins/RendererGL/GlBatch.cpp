/*
 * Compiles one shader program and makes one vertex and index buffer pair, then collects quads in
 * vertices_ until Add, FlushIfUsing or SetPictureSize forces Flush to upload and draw them with a
 * single glDrawElements call. Between flushes the batch shares the pending texture, filters, clip
 * box, scissor and blend flags, and each Flush resets them. Flush binds no program or vertex
 * array, so what Create made current must stay current. Without a successful Create, Flush only
 * drops the quads.
 */
#include "plugins/RendererGL/GlBatch.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "base/Log.h"

namespace Zubo::Gamebase::Render::GL
{

namespace
{

// Offsets: x, y, w at 0; u, v at 12; colour at 20 to 35; kind at 36; flags at 37; two padding
// bytes make 40.
static_assert(sizeof(GlVertex) == 40, "the vertex layout below assumes 40-byte vertices");

// Positions come in picture pixels (y down) with w = 1 / q; the picture's
// top row is drawn at the top of the framebuffer's y range, so reading it
// back row by row from the bottom gives the picture upside down (GlPicture
// turns it round).
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 colour;
layout(location = 3) in uvec2 shading;
uniform vec2 pictureSize;
out vec2 uv;
out vec4 tint;
flat out uint kind;
flat out uint flags;
void main()
{
    float w = position.z;
    vec2 ndc = vec2(position.x / pictureSize.x * 2.0 - 1.0, 1.0 - position.y / pictureSize.y * 2.0);
    gl_Position = vec4(ndc * w, 0.0, w);
    uv = texCoord;
    tint = colour / 255.0;
    kind = shading.x;
    flags = shading.y;
}
)";

// The blend is always (1, 1 - source alpha): each kind makes the source
// that gives its blend mode's result (devices/RenderStates.h).
const char* const kFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 tint;
flat in uint kind;
flat in uint flags;
uniform sampler2D texels;
out vec4 result;
void main()
{
    vec4 t = vec4(1.0);
    if ((flags & 1u) != 0u)
        t = texture(texels, (flags & 2u) != 0u ? fract(uv) : uv);
    vec4 c = clamp(tint, 0.0, 1.0);
    vec3 rgb = t.rgb * c.rgb;
    if (kind == 0u)
        result = vec4(rgb, 1.0);
    else if (kind == 1u)
    {
        if (t.a * c.a < 0.5)
            discard;
        result = vec4(rgb, 1.0);
    }
    else if (kind == 2u)
        result = vec4(rgb * c.a, t.a * c.a);
    else if (kind == 3u)
        result = vec4(rgb * c.a, c.a);
    else
        result = vec4(rgb * c.a, 0.0);
}
)";

// Returns 0 after logging when compilation fails, which Create treats as failure.
GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        // Zero-filled so the log text is terminated even when it is cut to 511 characters.
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        LogError("RendererGL: a shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool GlBatch::Create()
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // GL ignores glDeleteShader(0), so both deletes work when only one shader failed.
    if (!vertex || !fragment)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // The linked program keeps the shaders' code, so they can be flagged for deletion right away.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char text[512] = {};
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        LogError("RendererGL: the shaders do not link: %s", text);
        // Destroy deletes the program and resets every handle to 0.
        Destroy();
        return false;
    }
    glUseProgram(program_);
    // Binds the sampler to unit 0, the unit glActiveTexture selects below and Flush binds textures
    // on.
    glUniform1i(glGetUniformLocation(program_, "texels"), 0);
    pictureSizeLocation_ = glGetUniformLocation(program_, "pictureSize");

    // The vertex array records the attribute layout and the element buffer bound below, so Flush
    // need only rebind the array buffer.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Starting storage for kMaxQuads quads: 40 x 4 x 16384 = 2,621,440 bytes. Each Flush replaces
    // it with storage of the size it needs.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GlVertex)) * 4 * kMaxQuads, nullptr,
                 GL_STREAM_DRAW);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    constexpr GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 2, GL_UNSIGNED_BYTE, stride, at(offsetof(GlVertex, kind)));

    // Every quad is the triangles 0-1-2 and 0-2-3, as the software
    // renderer splits them: quads whose corners do not lie on one plane of
    // colour or texture look the same.
    std::vector<GLushort> indices(static_cast<std::size_t>(kMaxQuads) * 6);
    // Quad q uses vertices 4q to 4q+3. The last quad's top index is 16383 x 4 + 3 = 65535, the
    // largest GLushort, so kMaxQuads cannot grow without wider indices.
    for (int q = 0; q < kMaxQuads; ++q)
    {
        const auto base = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                  base, static_cast<GLushort>(base + 2), static_cast<GLushort>(base + 3)};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<std::ptrdiff_t>(q) * 6);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);

    // Reserved once, so appending up to the flush limit never reallocates.
    vertices_.reserve(static_cast<std::size_t>(kMaxQuads) * 4);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Source times one plus destination times one minus source alpha. Replace's alpha 1 drops the
    // picture; Add's alpha 0 keeps it whole and adds the colour.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    // A GL error stays recorded until it is read, so this one check covers every call above.
    if (glGetError() != GL_NO_ERROR)
    {
        LogError("RendererGL: the vertex buffers cannot be made");
        Destroy();
        return false;
    }
    return true;
}

// Each handle is deleted only when nonzero and then reset, so Destroy works after a partial
// Create, and a second call deletes nothing.
void GlBatch::Destroy()
{
    vertices_.clear();
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_)
        glDeleteVertexArrays(1, &vertexArray_);
    if (program_)
        glDeleteProgram(program_);
    indexBuffer_ = vertexBuffer_ = vertexArray_ = program_ = 0;
    texture_ = 0;
}

void GlBatch::SetPictureSize(int width, int height)
{
    // The collected quads are drawn with the old size first. The uniform goes to the program made
    // current in Create.
    Flush();
    pictureWidth_ = width;
    pictureHeight_ = height;
    if (program_)
        glUniform2f(pictureSizeLocation_, static_cast<float>(width), static_cast<float>(height));
}

void GlBatch::Add(const GlVertex (&quad)[4], GLuint texture, bool linearMag, bool linearMin, const Box& clip,
                  bool scissored)
{
    // Nothing collected means nothing to break.
    if (!vertices_.empty())
    {
        // A quad without texture samples nothing, so it joins any batch, and a textured quad joins
        // a batch without one (texture_ 0). Only two different textures, or the same texture with
        // other filters, break it.
        const bool otherTexture =
            texture && texture_ && (texture != texture_ || linearMag != linearMag_ || linearMin != linearMin_);
        // A scissored quad joins only when every collected quad shares its clip box. A pre-cut
        // quad breaks the batch only when the batch uses the scissor with another box. For
        // example, rectangles cut to different boxes followed by a scissored quad force a flush.
        const bool otherScissor = scissored ? (!clipsAgree_ || !(clip == clip_)) : (scissored_ && !(clip == clip_));
        // The limit is kMaxQuads x 4 = 65536 vertices.
        if (otherTexture || otherScissor || vertices_.size() >= static_cast<std::size_t>(kMaxQuads) * 4)
            Flush();
    }
    // The first quad sets the batch's clip box; any later quad with another box clears
    // clipsAgree_.
    if (vertices_.empty())
    {
        clip_ = clip;
        clipsAgree_ = true;
    }
    else if (!(clip == clip_))
        clipsAgree_ = false;
    // Texture 0 keeps the pending texture and filters, so a textured batch stays textured.
    if (texture)
    {
        texture_ = texture;
        linearMag_ = linearMag;
        linearMin_ = linearMin;
    }
    scissored_ = scissored_ || scissored;
    // Corner 0's kind stands for the whole quad. Kinds 2 to 4 mix with the picture, while Replace
    // and Tested write it outright.
    blended_ = blended_ || quad[0].kind >= KindOver;
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
}

void GlBatch::FlushIfUsing(GLuint texture)
{
    // Draws only when the pending texture equals texture.
    if (!vertices_.empty() && texture == texture_)
        Flush();
}

void GlBatch::Flush()
{
    // Without a program (Create failed, or after Destroy) the quads are dropped undrawn.
    if (vertices_.empty() || !program_)
    {
        vertices_.clear();
        return;
    }
    if (scissored_)
    {
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom. With a picture height of 600 and a clip from y0
        // 100 to y1 300, the box starts at row 300 and is 200 rows high.
        glScissor(clip_.x0, pictureHeight_ - clip_.y1, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0);
    }
    else
        glDisable(GL_SCISSOR_TEST);
    // Sources that replace the picture need no blending: opaque tiles, the
    // bulk of a frame, are written without reading the picture first.
    if (blended_)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Without a pending texture the bound texture is left alone; the quads do not sample it.
    if (texture_)
    {
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Filters are texture object state, so every flush sets them for its own quads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linearMag_ ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linearMin_ ? GL_LINEAR : GL_NEAREST);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // New storage of just the size needed: the driver need not wait for the
    // previous draw to finish reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GlVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Six indices per four vertices: 10 quads, 40 vertices, 60 indices.
    const auto indexCount = static_cast<GLsizei>(vertices_.size() / 4 * 6);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
    // Everything but the picture size and draw count is reset, so the next Add starts a fresh
    // batch.
    texture_ = 0;
    scissored_ = false;
    blended_ = false;
    clipsAgree_ = true;
}

} // namespace Zubo::Gamebase::Render::GL
