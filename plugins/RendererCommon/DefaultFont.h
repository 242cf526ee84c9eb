#pragma once
// The renderers' default font (GetDefaultFont): the engine's built-in 8x16
// Latin-1 bitmap font as a font object. Every character takes one 8-pixel
// cell, the glyphs keep their own gap inside the cell, so no spacing is
// added between characters. Lines are 16 pixels apart.
#include "devices/XFont.h"

namespace Zubo::Graphic
{
class ImageData;
}

namespace Zubo::Gamebase::Render
{

class DefaultFont final : public XFont
{
public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 16;
    // The glyph atlas: 16 x 16 cells, code c in column c % 16, row c / 16.
    static constexpr int kAtlasColumns = 16;
    static constexpr int kAtlasWidth = kAtlasColumns * kCellWidth;
    static constexpr int kAtlasHeight = 16 * kCellHeight;

    // Width of the longest line of the UTF-8 text.
    int GetTextWidth(const char* text) const override;
    // 16 pixels per line; one line for no text.
    int GetTextHeight(const char* text = nullptr) const override;
    int GetCharSpacing() const override { return 0; }

    // 16 rows of a glyph; bit 7 of a row is the leftmost pixel.
    static const unsigned char* Glyph(unsigned char code);
    // True when the glyph sets no pixel (the space, control codes).
    static bool IsBlank(unsigned char code);

    // Fills atlas with every glyph as an alpha-only picture (format 8): 255
    // where a glyph pixel is set, 0 elsewhere. Renderers upload it once and
    // draw text as sections of it, tinted by the text colour.
    static bool BuildAtlas(Graphic::ImageData& atlas);
    static void AtlasCell(unsigned char code, int& x, int& y)
    {
        x = (code % kAtlasColumns) * kCellWidth;
        y = (code / kAtlasColumns) * kCellHeight;
    }
};

} // namespace Zubo::Gamebase::Render
