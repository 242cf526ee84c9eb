/*
 * Measures text and builds the glyph atlas for the built-in bitmap font. Width and height come
 * from one layout measurement of the text's glyph codes, scaled by the fixed 8 x 16 cell.
 * BuildAtlas copies each of the 256 glyphs bit by bit into an alpha-only picture, at the cell that
 * AtlasCell gives it. Glyph, IsBlank and BuildAtlas all read the same glyph table.
 */
#include "plugins/RendererCommon/DefaultFont.h"

#include <array>
#include <string>

#include "image/BitmapFont.h"
#include "image/ImageData.h"
#include "plugins/RendererCommon/TextLayout.h"

namespace Zubo::Gamebase::Render
{

// These asserts tie the cell constants to the glyph table's dimensions, so the rows read by Glyph,
// IsBlank and BuildAtlas match the table.
static_assert(DefaultFont::kCellWidth == Graphic::BitmapFont::kGlyphWidth);
static_assert(DefaultFont::kCellHeight == Graphic::BitmapFont::kGlyphHeight);

int DefaultFont::GetTextWidth(const char* text) const
{
    // storage is declared here so it lives for the whole expression, covering both GlyphCodes and
    // MeasureText.
    std::string storage;
    // Every character takes one fixed-width cell, so the widest line's column count times 8 is the
    // width; 3 columns give 24 pixels.
    return MeasureText(GlyphCodes(text, storage)).columns * kCellWidth;
}

int DefaultFont::GetTextHeight(const char* text) const
{
    // Null text counts as one line (16 pixels) and is not measured.
    if (!text)
        return kCellHeight;
    std::string storage;
    return MeasureText(GlyphCodes(text, storage)).lines * kCellHeight;
}

const unsigned char* DefaultFont::Glyph(unsigned char code) { return Graphic::kBitmapFontGlyphs[code]; }

bool DefaultFont::IsBlank(unsigned char code)
{
    // The table is filled once, on the first call, and is reused after that.
    static const std::array<bool, 256> blank = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c)
        {
            // A glyph stays blank until one of its 16 rows has a set bit.
            table[c] = true;
            for (int row = 0; row < kCellHeight; ++row)
                if (Graphic::kBitmapFontGlyphs[c][row] != 0)
                    table[c] = false;
        }
        return table;
    }();
    return blank[code];
}

bool DefaultFont::BuildAtlas(Graphic::ImageData& atlas)
{
    // The picture uses one byte per pixel. If creation fails, no glyph is written.
    if (!atlas.CreateData(kAtlasWidth, kAtlasHeight, Graphic::PF_A8))
        return false;
    for (int code = 0; code < 256; ++code)
    {
        int x0 = 0;
        int y0 = 0;
        AtlasCell(static_cast<unsigned char>(code), x0, y0);
        const unsigned char* glyph = Glyph(static_cast<unsigned char>(code));
        for (int row = 0; row < kCellHeight; ++row)
        {
            // Rows are stepped by the atlas's Pitch, not its width.
            std::uint8_t* out = atlas.Data() + static_cast<std::ptrdiff_t>(y0 + row) * atlas.Pitch() + x0;
            for (int bit = 0; bit < kCellWidth; ++bit)
                out[bit] = (glyph[row] & (0x80 >> bit)) ? 255 : 0;
        }
    }
    return true;
}

} // namespace Zubo::Gamebase::Render
