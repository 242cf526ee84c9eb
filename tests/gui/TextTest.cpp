// Captions split into lines and placed in their rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GUIComponentDisplayer.h"
#include "gui/GuiTestSupport.h"
#include "gui/TextLines.h"

namespace
{

using Lines = std::vector<std::string>;

TEST(TextLines, SplitsAtBreaksAndWrapsAtBlanksAndAlwaysEnds)
{
    const GuiTest::CellFont font(8, 16);
    struct Case
    {
        const char* text;
        int width;
        bool wrap;
        Lines lines;
    };
    // With 8-pixel cells, width 48 fits six characters, so "hello world" wraps at the blank. Width
    // 24 fits three, so "abcdefgh" is cut into 3, 3 and 2. A width of zero or less gives one
    // character per line. A trailing newline adds no empty line, tabs and carriage returns are
    // removed, and a literal backslash-n also breaks the line.
    const Case cases[] = {
        {"", 100, true, {""}},
        {"a\nb", 100, false, {"a", "b"}},
        {"a\\nb", 100, false, {"a", "b"}},
        {"a\n", 100, false, {"a"}},
        {"a\n\nb", 100, false, {"a", "", "b"}},
        {"a\tb\rc", 100, false, {"abc"}},
        {"\xC8\xE9", 100, false, {"\xC8\xE9"}},
        {"hello world", 48, true, {"hello", "world"}},
        {"hello world", 48, false, {"hello world"}},
        {"abcdefgh", 24, true, {"abc", "def", "gh"}}, // a word wider than the box
        {"abc", 0, true, {"a", "b", "c"}},            // a box without width
        {"abc", -5, true, {"a", "b", "c"}},
        {" ab", 8, true, {" ", "a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GUI::SplitTextLines(&font, c.text, c.width, c.wrap), c.lines);
    }
}

TEST(TextLines, PlacesLinesInTheRectangle)
{
    GUI::GUIComponentDisplayer displayer(nullptr);
    GuiTest::RecordingRenderer renderer;
    displayer.SetRenderer(&renderer);
    // Each expected position is x = 10 plus the offset in the 100x100 box. Centred "ab" (16 wide)
    // gives 10 + (100 - 16) / 2 = 52. Two lines form a 40-pixel block starting at (100 - 40) / 2 =
    // 30, with lines one font height apart: 30 and 46, or 30 and 70 for a 40-pixel font. At the
    // bottom, the block starts at 100 - 40 = 60. The shadow is drawn first, in black, one pixel
    // right and down.
    const GUI::Rect box{0, 0, 100, 100};
    struct Case
    {
        const char* name;
        int fontHeight;
        const char* text;
        std::int32_t alignment;
        Lines calls;
    };
    const Case cases[] = {
        // Several lines are a block of 20 pixels per line whatever the font.
        {"two lines centred, with shadow",
         16,
         "ab\ncd",
         GUI::AlignCentre | GUI::AlignMultiLine | GUI::AlignShadow,
         {"DrawText 53,31 ab ff000000", "DrawText 52,30 ab ff112233", "DrawText 53,47 cd ff000000",
          "DrawText 52,46 cd ff112233"}},
        {"two lines centred, tall font",
         40,
         "ab\ncd",
         GUI::AlignVCentre | GUI::AlignMultiLine,
         {"DrawText 10,30 ab ff112233", "DrawText 10,70 cd ff112233"}},
        {"bottom right, one line",
         16,
         "abc",
         GUI::AlignRight | GUI::AlignBottom,
         {"DrawText 86,84 abc ff112233"}},
        {"two lines at the bottom",
         16,
         "a\nb",
         GUI::AlignBottom | GUI::AlignMultiLine,
         {"DrawText 10,60 a ff112233", "DrawText 10,76 b ff112233"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GuiTest::CellFont font(8, c.fontHeight);
        // The renderer is cleared between cases, so each case checks only its own calls.
        renderer.Clear();
        displayer.DrawText(&font, 10, 0, c.text, c.alignment, 0xFF112233u, &box);
        EXPECT_EQ(renderer.Calls("DrawText"), c.calls);
    }
}

TEST(TextLines, NothingIsDrawnWithoutAFont)
{
    GUI::GUIComponentDisplayer displayer(nullptr);
    GuiTest::RecordingRenderer renderer;
    displayer.SetRenderer(&renderer);
    // A null font must produce no text calls.
    displayer.DrawText(nullptr, 0, 0, "text", GUI::AlignCentre, 0xFFFFFFFFu);
    EXPECT_TRUE(renderer.Calls("DrawText").empty());
}

} // namespace
