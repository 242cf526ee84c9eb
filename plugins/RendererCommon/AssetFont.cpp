/*
 * Rasterises a font file once into an ARGB glyph atlas for Latin-1 codes, then measures and draws
 * texts from it. Load keeps the clamped style, renders each drawable code through a FaceHolder,
 * pads each bitmap by the outline in Grow and collects non-zero kerning pairs. It then packs the
 * bitmaps on shelves, paints them as a white glyph over a black rim, and maps missing codes to
 * '?'. Upload makes the renderer texture and points every glyph section at it; Release undoes
 * that. GetTextWidth and Layout walk a text with the same pen rules, and DrawAssetText and
 * DrawAssetText3D draw through Layout with the shadow pass first.
 */
#include "plugins/RendererCommon/AssetFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "devices/XTexture.h"

namespace Zubo::Gamebase::Render
{

namespace
{

// FreeType's library and face, given back in the right order.
class FaceHolder
{
public:
    // ok_ records whether the library was made, so the destructor frees only what exists, and the
    // face before the library it belongs to.
    FaceHolder() { ok_ = FT_Init_FreeType(&library_) == 0; }
    ~FaceHolder()
    {
        if (face_)
            FT_Done_Face(face_);
        if (ok_)
            FT_Done_FreeType(library_);
    }
    // Copies are refused so the same FreeType handles are never freed twice.
    FaceHolder(const FaceHolder&) = delete;
    FaceHolder& operator=(const FaceHolder&) = delete;

    // Fails at once when the library could not be made; face index 0 is the first face in the
    // file.
    bool Open(const std::string& file) { return ok_ && FT_New_Face(library_, file.c_str(), 0, &face_) == 0; }
    FT_Face Face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// Converts 26.6 fixed point to whole pixels, rounding halves up: 95 (about 1.48 px) gives 127 >> 6
// = 1, and 96 (1.5 px) gives 128 >> 6 = 2.
int Round26_6(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// Excludes C0 controls below 32, DEL (127) and the C1 controls 128..159. Space (32) counts as
// drawable.
bool Drawable(int code) { return code >= 32 && code != 127 && !(code >= 128 && code < 160); }

// A glyph's coverage grown by the outline on every side.
struct Bitmap
{
    // Both sizes already include the outline padding on both sides.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> fill;    // coverage of the glyph itself
    std::vector<std::uint8_t> outline; // coverage of the glyph grown by the outline
};

// Copies FreeType's bitmap into 8-bit coverage inside a frame of outline pixels, then builds the
// outline coverage by dilation. A 10x12 glyph with outline 2 becomes 14x16.
Bitmap Grow(const FT_Bitmap& source, int outline)
{
    Bitmap out;
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.rows);
    out.width = w + 2 * outline;
    out.height = h + 2 * outline;
    const auto size = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    out.fill.assign(size, 0);
    for (int y = 0; y < h; ++y)
    {
        // Each source row starts pitch bytes after the one before it.
        const unsigned char* row = source.buffer + static_cast<std::ptrdiff_t>(y) * source.pitch;
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t value = 0;
            // In mono bitmaps bit 7 of each byte is the leftmost of its eight pixels, and a set
            // bit becomes full coverage. Grey bitmaps whose level count is not 256 are stretched
            // to 0..255.
            if (source.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            else
                value = static_cast<std::uint8_t>(
                    source.num_grays > 1 && source.num_grays != 256 ? row[x] * 255 / (source.num_grays - 1) : row[x]);
            // Written shifted by outline on both axes, so the padding frame stays zero.
            out.fill[static_cast<std::size_t>(y + outline) * out.width + (x + outline)] = value;
        }
    }
    // Without an outline, out.outline stays empty, and the painter in Load then takes the rim as
    // 0.
    if (outline == 0)
        return out;
    // A round pen of the outline's radius: the outline is the largest
    // coverage within reach of each pixel.
    out.outline.assign(size, 0);
    // The pen reaches slightly past the exact radius. Radius 1 gives reach 2, taking all eight
    // neighbours. Radius 2 gives 6, so (2,1) at 5 is in and (2,2) at 8 is out. Radius 3 gives 12,
    // so (2,2) and (3,1) are in and (3,2) at 13 is out.
    const int reach = outline * outline + outline;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            std::uint8_t best = 0;
            for (int dy = -outline; dy <= outline; ++dy)
                for (int dx = -outline; dx <= outline; ++dx)
                {
                    if (dx * dx + dy * dy > reach)
                        continue;
                    const int sx = x + dx;
                    const int sy = y + dy;
                    // Offsets past the padded bitmap contribute nothing.
                    if (sx < 0 || sy < 0 || sx >= out.width || sy >= out.height)
                        continue;
                    // The offset (0,0) is always inside the pen, so outline coverage is never
                    // below the fill coverage.
                    best = std::max(best, out.fill[static_cast<std::size_t>(sy) * out.width + sx]);
                }
            out.outline[static_cast<std::size_t>(y) * out.width + x] = best;
        }
    return out;
}

} // namespace

AssetFont::~AssetFont() = default;

// Clamps the style before any check, so Style() reports the clamped values even when loading
// fails. For example, size 200 becomes 128 and outline -1 becomes 0.
bool AssetFont::Load(const std::string& file, const FontStyle& asked)
{
    style_.size = std::clamp(asked.size, kMinSize, kMaxSize);
    style_.outline = std::clamp(asked.outline, 0, kMaxOutline);
    style_.shadowX = std::clamp(asked.shadowX, -kMaxShadow, kMaxShadow);
    style_.shadowY = std::clamp(asked.shadowY, -kMaxShadow, kMaxShadow);

    // Cleared first, so a successful load leaves Problem() empty.
    problem_.clear();
    // The holder frees FreeType on every return. Everything that is kept has been copied out into
    // glyphs_, kerning_ and atlas_ by then.
    FaceHolder holder;
    if (!holder.Open(file))
    {
        problem_ = "not a font file FreeType can read";
        return false;
    }
    FT_Face face = holder.Face();
    // Width 0 asks FreeType to derive the width from the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style_.size)) != 0)
    {
        problem_ = "no such pixel size";
        return false;
    }
    const int o = style_.outline;
    // Ascent is the distance from the line's top to the baseline, and offsetY below is measured
    // from it.
    ascent_ = Round26_6(face->size->metrics.ascender);
    // At least 1, so every '\n' moves the next line down.
    lineHeight_ = std::max(Round26_6(face->size->metrics.height), 1);

    // bitmaps is indexed by code. present marks the codes that rendered, even those with an empty
    // bitmap such as space.
    std::vector<Bitmap> bitmaps(256);
    bool present[256] = {};
    for (int code = 0; code < 256; ++code)
    {
        // Every entry is reset, so a second Load leaves no glyph of the previous font.
        glyphs_[code] = GlyphInfo{};
        // Char index 0 means the font has no glyph for this code.
        if (!Drawable(code) || FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0)
            continue;
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        present[code] = true;
        glyphs_[code].advance = Round26_6(slot->advance.x);
        // The grown bitmap starts o pixels left of and above FreeType's bitmap, so both offsets
        // step back by o.
        glyphs_[code].offsetX = slot->bitmap_left - o;
        glyphs_[code].offsetY = ascent_ - slot->bitmap_top - o;
        // A glyph with an empty bitmap keeps its advance but gets no Bitmap and therefore no atlas
        // section.
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0 && slot->bitmap.buffer)
            bitmaps[static_cast<std::size_t>(code)] = Grow(slot->bitmap, o);
    }
    // Fails only when neither '?' nor 'A' rendered.
    if (!present['?'] && !present['A'])
    {
        problem_ = "no Latin letters";
        return false;
    }

    // Cleared so a reload keeps no pairs from the previous font.
    kerning_.clear();
    if (FT_HAS_KERNING(face))
        for (int left = 32; left < 256; ++left)
        {
            if (!present[left])
                continue;
            // The left glyph index is looked up once per left code, not once per pair.
            const FT_UInt leftIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(left));
            for (int right = 32; right < 256; ++right)
            {
                if (!present[right])
                    continue;
                FT_Vector delta{};
                if (FT_Get_Kerning(face, leftIndex, FT_Get_Char_Index(face, static_cast<FT_ULong>(right)),
                                   FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                // Clamped into the int8 range of the map's values. Zero pairs are not stored, so
                // the map holds only real adjustments.
                const int pixels = std::clamp(Round26_6(delta.x), -127, 127);
                if (pixels != 0)
                    kerning_[static_cast<std::uint16_t>(left << 8 | right)] = static_cast<std::int8_t>(pixels);
            }
        }

    // Pack the glyphs on shelves and paint them into the atlas.
    const int atlasWidth = style_.size > 40 ? 1024 : (style_.size > 20 ? 512 : 256);
    // Shelf packing in code order puts glyphs left to right with a 1-pixel gap. A glyph that would
    // pass the atlas width starts a new shelf 1 pixel below the tallest glyph so far. With width
    // 256, shelfX 240 and a 20-wide glyph, 240 + 20 + 1 > 256 starts a new shelf.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    for (int code = 0; code < 256; ++code)
    {
        Bitmap& b = bitmaps[static_cast<std::size_t>(code)];
        if (b.width == 0)
            continue;
        if (shelfX + b.width + 1 > atlasWidth)
        {
            shelfX = 0;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        glyphs_[code].section.x = shelfX;
        glyphs_[code].section.y = shelfY;
        glyphs_[code].section.width = b.width;
        glyphs_[code].section.height = b.height;
        shelfX += b.width + 1;
        shelfHeight = std::max(shelfHeight, b.height);
    }
    // Covers the last shelf, and is at least 1 even when no glyph has a bitmap.
    const int atlasHeight = std::max(shelfY + shelfHeight, 1);
    if (!atlas_.CreateData(atlasWidth, atlasHeight, Graphic::PF_A8R8G8B8))
    {
        problem_ = "glyph atlas too large";
        return false;
    }
    // Every byte starts at 0, so gaps and padding are transparent black.
    for (int y = 0; y < atlasHeight; ++y)
        std::fill_n(atlas_.RowAddress(y), atlas_.RowSize(), std::uint8_t{0});
    for (int code = 0; code < 256; ++code)
    {
        const Bitmap& b = bitmaps[static_cast<std::size_t>(code)];
        const Torvex::Asset::SectionRecord& at = glyphs_[code].section;
        if (b.width == 0)
            continue;
        for (int y = 0; y < b.height; ++y)
        {
            // 4 bytes per pixel, starting at the glyph's section corner.
            std::uint8_t* row = atlas_.RowAddress(at.y + y) + static_cast<std::ptrdiff_t>(at.x) * 4;
            for (int x = 0; x < b.width; ++x)
            {
                const std::size_t i = static_cast<std::size_t>(y) * b.width + x;
                const int fill = b.fill[i];
                const int rim = b.outline.empty() ? 0 : b.outline[i];
                // White glyph over a black rim, straight alpha.
                const int alpha = fill + rim * (255 - fill) / 255;
                // Grey is fill undone from straight alpha. Fill 128 over rim 255 gives alpha 128 +
                // 255 * 127 / 255 = 255 and grey 128. Rim alone gives alpha 255 and grey 0, the
                // black rim. Coverage 0 stays 0 with no division.
                const int grey = alpha > 0 ? std::min(255, fill * 255 / alpha) : 0;
                // Bytes 0..2 get the same grey and byte 3 gets alpha.
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = static_cast<std::uint8_t>(grey);
                row[x * 4 + 3] = static_cast<std::uint8_t>(alpha);
            }
        }
    }
    // Characters the font lacks show as its question mark.
    for (int code = 32; code < 256; ++code)
        if (Drawable(code) && !present[code] && present['?'])
            glyphs_[code] = glyphs_['?'];
    return true;
}

// Any earlier texture is given back first, so uploading twice leaves one texture. An empty atlas,
// as after a failed or missing Load, gives false.
bool AssetFont::Upload(XRenderer& renderer)
{
    Release(renderer);
    if (atlas_.IsEmpty())
        return false;
    // The atlas keeps its own size and format for the texture.
    texture_ = renderer.CreateTexture(atlas_.Width(), atlas_.Height(), atlas_.Format(), 0, 0);
    if (!texture_)
        return false;
    renderer.UpdateTexture(texture_, atlas_, 0, 0);
    // Every glyph, drawn or not, gets the texture and its coordinates refreshed against it.
    for (GlyphInfo& glyph : glyphs_)
    {
        glyph.section.texture = texture_;
        Torvex::Asset::UpdateTexCoords(glyph.section);
    }
    return true;
}

// After this Texture() is null, so DrawAssetText and DrawAssetText3D draw nothing and return true,
// while measuring still works.
void AssetFont::Release(XRenderer& renderer)
{
    if (texture_)
        renderer.ReleaseTexture(texture_);
    texture_ = nullptr;
    for (GlyphInfo& glyph : glyphs_)
    {
        glyph.section.texture = nullptr;
        Torvex::Asset::UpdateTexCoords(glyph.section);
    }
}

// Fonts without kerning skip the hash lookup. The key is built the same way Load builds it.
int AssetFont::Kerning(unsigned char left, unsigned char right) const
{
    if (kerning_.empty())
        return 0;
    const auto found = kerning_.find(static_cast<std::uint16_t>(left << 8 | right));
    return found == kerning_.end() ? 0 : found->second;
}

// Walks the pen the way Layout does: kerning between consecutive codes, then the advance, all
// reset at '\n'. It returns the widest line plus the outline on both sides. "AV" with advances 10
// and 9, kerning -1 and outline 2 gives 18 + 4 = 22. An empty text gives 0.
int AssetFont::GetTextWidth(const char* text) const
{
    // storage keeps whatever GlyphCodes produces alive for the loop.
    std::string storage;
    int widest = 0;
    int pen = 0;
    int previous = -1;
    for (const char c : GlyphCodes(text, storage))
    {
        const auto code = static_cast<unsigned char>(c);
        if (code == '\n')
        {
            widest = std::max(widest, pen);
            pen = 0;
            previous = -1;
            continue;
        }
        if (previous >= 0)
            pen += Kerning(static_cast<unsigned char>(previous), code);
        pen += glyphs_[code].advance;
        previous = code;
    }
    widest = std::max(widest, pen);
    return widest > 0 ? widest + 2 * style_.outline : 0;
}

// Counts '\n' in the raw text, and a null text counts as one line. "a\nb" with line height 20 and
// outline 1 gives 2 * 20 + 2 = 42.
int AssetFont::GetTextHeight(const char* text) const
{
    int lines = 1;
    if (text)
        for (const char* c = text; *c; ++c)
            lines += *c == '\n';
    return lines * lineHeight_ + 2 * style_.outline;
}

// ------------------------------------------------------------------ drawing

namespace
{

// Keeps half the alpha with black colour: 0xFF336699 gives 0x7F000000.
ArgbColour ShadowOf(ArgbColour colour) { return ((colour >> 24) / 2) << 24; }

// NaN fails both comparisons and is refused.
bool ScaleUsable(float scale) { return scale > 0.0f && scale <= kMaxTextScale; }

} // namespace

// Returns false only when font is no AssetFont. Nothing to draw, no texture or an unusable scale
// still return true, so the caller does not fall back to its own glyphs.
bool DrawAssetText(XRenderer& renderer, XFont* font, int x, int y, const char* text, ArgbColour colour, float scaleX,
                   float scaleY)
{
    const auto* asset = dynamic_cast<const AssetFont*>(font);
    if (!asset)
        return false;
    if (!text || !asset->Texture() || !ScaleUsable(scaleX) || !ScaleUsable(scaleY))
        return true;
    // At scale 1 sections are drawn at their own size, with DrawSection's default width and
    // height.
    const bool plain = scaleX == 1.0f && scaleY == 1.0f;
    const auto pass = [&](int originX, int originY, ArgbColour tint) {
        asset->Layout(text, [&](const Torvex::Asset::SectionRecord& section, int gx, int gy) {
            if (plain)
            {
                renderer.DrawSection(originX + gx, originY + gy, section, tint);
                return;
            }
            // Each edge is scaled on its own and the size is taken as the difference, so glyphs
            // that touch unscaled still share an edge when scaled.
            const long long x0 = ScaledEdge(gx, scaleX);
            const long long y0 = ScaledEdge(gy, scaleY);
            const long long w = ScaledEdge(static_cast<long long>(gx) + section.width, scaleX) - x0;
            const long long h = ScaledEdge(static_cast<long long>(gy) + section.height, scaleY) - y0;
            // Glyphs that shrink to nothing are skipped.
            if (w > 0 && h > 0)
                renderer.DrawSection(static_cast<int>(originX + x0), static_cast<int>(originY + y0), section, tint,
                                     static_cast<int>(w), static_cast<int>(h));
        });
    };
    const FontStyle& style = asset->Style();
    // The shadow offset is scaled like the glyphs and drawn first, so the text covers it.
    if (style.shadowX != 0 || style.shadowY != 0)
        pass(x + static_cast<int>(ScaledEdge(style.shadowX, scaleX)), y + static_cast<int>(ScaledEdge(style.shadowY, scaleY)),
             ShadowOf(colour));
    pass(x, y, colour);
    return true;
}

bool DrawAssetText3D(XRenderer& renderer, XFont* font, const XVector3& position, const char* text,
                     const XVector3& scale, ArgbColour colour)
{
    const auto* asset = dynamic_cast<const AssetFont*>(font);
    if (!asset)
        return false;
    if (!text || !asset->Texture())
        return true;
    // Shift is in glyph pixels, so the shadow offset is multiplied by scale like everything else.
    const auto pass = [&](float shiftX, float shiftY, ArgbColour tint) {
        asset->Layout(text, [&](const Torvex::Asset::SectionRecord& section, int gx, int gy) {
            const float left = position.x + (static_cast<float>(gx) + shiftX) * scale.x;
            const float right = left + static_cast<float>(section.width) * scale.x;
            const float top = position.y + (static_cast<float>(gy) + shiftY) * scale.y;
            const float bottom = top + static_cast<float>(section.height) * scale.y;
            const XVector3 corners[4] = {
                {left, top, position.z}, {right, top, position.z}, {right, bottom, position.z}, {left, bottom, position.z}};
            renderer.DrawSection3D(corners, section, tint);
        });
    };
    const FontStyle& style = asset->Style();
    if (style.shadowX != 0 || style.shadowY != 0)
        pass(static_cast<float>(style.shadowX), static_cast<float>(style.shadowY), ShadowOf(colour));
    pass(0.0f, 0.0f, colour);
    return true;
}

} // namespace Zubo::Gamebase::Render
