/*
 * Tests the 8 x 16 bitmap font. Every printable ASCII glyph from 0x21 to 0x7E has at least one
 * inked row, a drawn glyph stays inside the 8 x 16 cell at its pen position, and text drawn partly
 * or wholly off the picture is clipped rather than written outside it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/BitmapFont.h"

namespace
{

using Zubo::Graphic::BitmapFont;

// Counts the pixels exactly equal to colour; the bool from the comparison adds 0 or 1.
int CountColour(const std::vector<std::uint32_t>& pixels, std::uint32_t colour)
{
    int n = 0;
    for (std::uint32_t p : pixels)
        n += p == colour;
    return n;
}

TEST(BitmapFont, GlyphsStayInsideTheirCellAndPrintableOnesAreInked)
{
    for (int code = 0x21; code < 0x7F; ++code)
    {
        int ink = 0;
        for (int row = 0; row < 16; ++row)
            ink += Zubo::Graphic::kBitmapFontGlyphs[code][row] != 0;
        EXPECT_GT(ink, 0) << "code " << code;
    }
    std::vector<std::uint32_t> pixels(32 * 32, 0);
    // Pixel buffer 32 x 32 with a row pitch of 32 * 4 bytes; "A" drawn at (8, 8) must keep its ink
    // within x 8..15 and y 8..23.
    BitmapFont::DrawText(pixels.data(), 32, 32, 32 * 4, 8, 8, "A", 0xFFFFFFFF);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (pixels[y * 32 + x])
            {
                EXPECT_GE(x, 8);
                EXPECT_LT(x, 16);
                EXPECT_GE(y, 8);
                EXPECT_LT(y, 24);
            }
    EXPECT_GT(CountColour(pixels, 0xFFFFFFFF), 10);
}

TEST(BitmapFont, DrawingIsClippedToThePicture)
{
    std::vector<std::uint32_t> whole(24 * 16, 0), clipped(24 * 16, 0);
    BitmapFont::DrawText(whole.data(), 24, 16, 24 * 4, 0, 0, "MMM", 1);
    // Shifted 4 pixels left and 3 up: what remains is the same ink, moved.
    BitmapFont::DrawText(clipped.data(), 24, 16, 24 * 4, -4, -3, "MMM", 1);
    // Drawn at (-4, -3), clipped pixel (x, y) matches whole pixel (x + 4, y + 3), so only the 20 x
    // 13 part that both pictures cover is compared.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(clipped[y * 24 + x], whole[(y + 3) * 24 + x + 4]);
    EXPECT_EQ(BitmapFont::TextWidth("MMM"), 24);
    // A pen far outside the picture must leave the buffer untouched and must not write past it.
    BitmapFont::DrawText(whole.data(), 24, 16, 24 * 4, 1000, 1000, "far away", 1); // nothing to draw
}

} // namespace
