/*
 * Draws each character's 8x16 glyph bits as solid colour pixels, stepping one glyph width right
 * per character and clipping every pixel to the picture; unset bits leave the picture untouched.
 */
#include "image/BitmapFont.h"

namespace Zubo::Graphic
{

void BitmapFont::DrawText(std::uint32_t* pixels, int width, int height, int pitch, int x, int y,
                          std::string_view latin1, std::uint32_t colour)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    for (const char c : latin1)
    {
        // Characters only move right, so once x reaches the width none can show.
        if (x >= width)
            break;
        // A glyph partly off the left edge still draws: at x = -3 its bits 3 to 7 land on pixels 0
        // to 4.
        if (x + kGlyphWidth > 0)
        {
            const unsigned char* glyph = kBitmapFontGlyphs[static_cast<unsigned char>(c)];
            for (int row = 0; row < kGlyphHeight; ++row)
            {
                const int py = y + row;
                if (py < 0 || py >= height || glyph[row] == 0)
                    continue;
                // pitch counts bytes, so rows are found through a byte pointer, with py widened
                // before multiplying.
                auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                              static_cast<long>(py) * pitch);
                for (int bit = 0; bit < kGlyphWidth; ++bit)
                {
                    const int px = x + bit;
                    if (px >= 0 && px < width && (glyph[row] & (0x80 >> bit)))
                        line[px] = colour;
                }
            }
        }
        x += kGlyphWidth;
    }
}

} // namespace Zubo::Graphic
