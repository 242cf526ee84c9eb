#pragma once
// The built-in 8x16 Latin-1 bitmap font. It draws text without any asset or
// renderer: the loading screen, the console without a renderer, and the
// renderers' default font all use it.
#include <cstdint>
#include <string_view>

namespace Zubo::Graphic
{

// One glyph of 16 rows per Latin-1 code; bit 7 of a row is the leftmost pixel.
extern const unsigned char kBitmapFontGlyphs[256][16];

class BitmapFont
{
public:
    static constexpr int kGlyphWidth = 8;
    static constexpr int kGlyphHeight = 16;

    // Width in pixels of a Latin-1 text drawn on one line.
    static int TextWidth(std::string_view latin1) { return static_cast<int>(latin1.size()) * kGlyphWidth; }

    // Draws Latin-1 text into a 32-bit picture (0xAARRGGBB words, pitch in
    // bytes) at x, y with colour; pixels outside the picture are skipped.
    static void DrawText(std::uint32_t* pixels, int width, int height, int pitch, int x, int y,
                         std::string_view latin1, std::uint32_t colour);
};

} // namespace Zubo::Graphic
