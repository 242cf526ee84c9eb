#pragma once
// A font asset made by a renderer: a TrueType/OpenType file rasterised once
// with FreeType into a glyph atlas covering Latin-1 (texts arrive as UTF-8;
// characters outside Latin-1 show as '?'), with the font's kerning, an
// optional dark outline of 1 to 3 pixels and an optional drop shadow.
//
// The atlas is a 32-bit picture in which the glyphs are white and their
// outline black, so a renderer that tints a texture by the text colour (as
// DrawSection does) draws the glyphs in that colour inside a black rim. The
// shadow is the same glyphs drawn first, in black at half the text's alpha,
// moved by the shadow offset. Every renderer draws the glyphs as sections
// of the atlas texture with DrawAssetText, so they all look alike.
//
// Layout: a text's top-left corner is at (x, y); lines are LineHeight apart;
// '\n' starts a new line. Widths include the outline on both sides, so a
// measured width is the width that is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "devices/SectionRecord.h"
#include "devices/XFont.h"
#include "devices/XRenderer.h"
#include "image/ImageData.h"

namespace Zubo::Gamebase::Render
{

struct FontStyle
{
    int size = 16;      // pixel height asked of the font
    int outline = 0;    // 0..3 pixels
    int shadowX = 0;    // shadow offset in pixels; both 0: no shadow
    int shadowY = 0;
};

class AssetFont final : public XFont
{
public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 128;
    static constexpr int kMaxOutline = 3;
    static constexpr int kMaxShadow = 16;

    AssetFont() = default;
    ~AssetFont();
    AssetFont(const AssetFont&) = delete;
    AssetFont& operator=(const AssetFont&) = delete;

    // Rasterises the font file; the style's numbers are kept within their
    // limits. False when the file cannot be read as a font (Problem says
    // why; nothing is logged here); the object is then unusable.
    bool Load(const std::string& file, const FontStyle& style);
    const std::string& Problem() const { return problem_; }
    // Makes and fills the atlas texture on renderer. False when the texture
    // cannot be made.
    bool Upload(XRenderer& renderer);
    // Gives the atlas texture back to renderer.
    void Release(XRenderer& renderer);

    int GetTextWidth(const char* text) const override;
    int GetTextHeight(const char* text = nullptr) const override;
    int GetCharSpacing() const override { return 0; }

    int LineHeight() const { return lineHeight_; }
    const FontStyle& Style() const { return style_; }
    const Graphic::ImageData& Atlas() const { return atlas_; }
    XTexture* Texture() const { return texture_; }
    // Kerning between two Latin-1 codes in pixels (usually 0 or negative).
    int Kerning(unsigned char left, unsigned char right) const;

    // Calls glyph(section, x, y) for every visible glyph of text, positions
    // relative to the text's top-left corner, unscaled.
    template <class Glyph> void Layout(const char* text, Glyph&& glyph) const;

private:
    struct GlyphInfo
    {
        Torvex::Asset::SectionRecord section; // in the atlas; width 0: nothing to draw
        int offsetX = 0;                       // from the pen position to the bitmap's left
        int offsetY = 0;                       // from the line's top to the bitmap's top
        int advance = 0;
    };

    FontStyle style_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    GlyphInfo glyphs_[256];
    std::unordered_map<std::uint16_t, std::int8_t> kerning_; // left << 8 | right
    Graphic::ImageData atlas_;
    XTexture* texture_ = nullptr;
    std::string problem_;
};

// Draws text with an asset font through renderer.DrawSection, scaled by
// scaleX and scaleY (shadow first, then the glyphs). False when font is not
// an asset font (the renderer then draws with its own glyphs).
bool DrawAssetText(XRenderer& renderer, XFont* font, int x, int y, const char* text, ArgbColour colour,
                   float scaleX = 1.0f, float scaleY = 1.0f);
// The same on a plane in 3-D through DrawSection3D: glyph pixels are world
// units times scale, text runs along +x and lines down along +y.
bool DrawAssetText3D(XRenderer& renderer, XFont* font, const XVector3& position, const char* text,
                     const XVector3& scale, ArgbColour colour);

} // namespace Zubo::Gamebase::Render

#include "plugins/RendererCommon/TextLayout.h"

namespace Zubo::Gamebase::Render
{

template <class Glyph> void AssetFont::Layout(const char* text, Glyph&& glyph) const
{
    std::string storage;
    int penX = style_.outline;
    int lineTop = style_.outline;
    int previous = -1;
    for (const char c : GlyphCodes(text, storage))
    {
        const auto code = static_cast<unsigned char>(c);
        if (code == '\n')
        {
            penX = style_.outline;
            lineTop += lineHeight_;
            previous = -1;
            continue;
        }
        if (previous >= 0)
            penX += Kerning(static_cast<unsigned char>(previous), code);
        const GlyphInfo& info = glyphs_[code];
        if (info.section.width > 0)
            glyph(info.section, penX + info.offsetX, lineTop + info.offsetY);
        penX += info.advance;
        previous = code;
    }
}

} // namespace Zubo::Gamebase::Render
