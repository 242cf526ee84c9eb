/*
 * Checks the console without a window: the bounded history, the input line's editing and UTF-8
 * handling, and the parser's rules for a line. It also checks that the software picture draws
 * UTF-8 text exactly as the bitmap font draws the matching Latin-1 text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Console.h"
#include "app/SoftwarePicture.h"
#include "image/BitmapFont.h"

namespace
{

using Zubo::Gamebase::Console;
using Zubo::Gamebase::SoftwarePicture;

TEST(Console, HistoryKeepsTheNewest49Lines)
{
    Console console;
    // Of 60 lines, 49 remain, so the oldest kept is 60 - 49 + 1 = 12.
    for (int i = 1; i <= 60; ++i)
        console.Print("line %d", i);
    ASSERT_EQ(console.History().size(), 49u);
    EXPECT_EQ(console.History().front(), "line 12");
    EXPECT_EQ(console.History().back(), "line 60");
    const std::string huge(5000, 'x');
    console.Print("%s", huge.c_str());
    // A 5000-character line is kept cut to 2999 characters.
    EXPECT_EQ(console.History().back().size(), 2999u);
}

TEST(Console, TypingEditsTheInputLine)
{
    Console console;
    for (unsigned char c : {'a', 'b', '\t', 'c'})
        console.Type(c);
    // Type(8) removes 'c'. The result "ab" shows that the tab added nothing.
    console.Type(8);
    EXPECT_EQ(console.InputLine(), "ab");
    EXPECT_EQ(console.TakeInputLine(), "ab");
    EXPECT_EQ(console.InputLine(), "");
    // Only checks that backspace on an empty line does not fail.
    console.Type(8); // nothing to remove
}

TEST(Console, TypedCodePointsAreKeptInUtf8AndBackspaceTakesWholeCharacters)
{
    Console console;
    // The three valid code points take 2, 3 and 4 UTF-8 bytes. 0xD800 is a surrogate and 0x110000
    // lies beyond the Unicode range, so both are dropped.
    for (char32_t c : {U'\u00E9', U'\u20AC', U'\U0001F600', char32_t(0xD800), char32_t(0x110000)})
        console.Type(c);
    EXPECT_EQ(console.InputLine(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"); // surrogates and beyond dropped
    // Backspace removes whole characters: first the 4-byte character, then, at 867 and 868, the
    // 3-byte and 2-byte ones.
    console.Type(8);
    EXPECT_EQ(console.InputLine(), "\xC3\xA9\xE2\x82\xAC");
    console.Type(8);
    console.Type(8);
    EXPECT_EQ(console.InputLine(), "");
}

TEST(Console, LinesAreParsedFirstRuleFirst)
{
    struct Case
    {
        const char* line;
        Console::Command command;
        const char* key;
        const char* value;
    };
    // Matching is exact and case-sensitive, and a line splits at its first '='. "set=1" becomes
    // SetValue rather than ListSettings, and an empty key gives None.
    const Case cases[] = {
        {"quit", Console::Command::Quit, "", ""},
        {"QUIT", Console::Command::None, "", ""},
        {" quit", Console::Command::None, "", ""},
        {"Music.Volume=40", Console::Command::SetValue, "Music.Volume", "40"},
        {"a=b=c", Console::Command::SetValue, "a", "b=c"},
        {"=5", Console::Command::None, "", ""},
        {"set=1", Console::Command::SetValue, "set", "1"},
        {"SwitchRenderer RendererSoft.so", Console::Command::SwitchRenderer, "RendererSoft.so", ""},
        {"SwitchRenderer", Console::Command::None, "", ""},
        {"reset", Console::Command::ListSettings, "", ""},
        {"set", Console::Command::ListSettings, "", ""},
        {"hello", Console::Command::None, "", ""},
    };
    for (const Case& c : cases)
    {
        const Console::Parsed parsed = Console::ParseLine(c.line);
        EXPECT_EQ(parsed.command, c.command) << c.line;
        EXPECT_EQ(parsed.key, c.key) << c.line;
        EXPECT_EQ(parsed.value, c.value) << c.line;
    }
}

// The picture drawn without a renderer takes UTF-8 like everything else and
// shows it with the built-in font's Latin-1 glyphs; what the font lacks is '?'.
TEST(SoftwarePicture, DrawsUtf8TextWithTheLatin1Glyphs)
{
    SoftwarePicture picture;
    picture.Clear(SoftwarePicture::kBlack);
    // The euro sign has no Latin-1 glyph, so the expected text is e acute followed by '?'.
    picture.DrawText(0, 0, "\xC3\xA9\xE2\x82\xAC", SoftwarePicture::kWhite); // e acute, euro sign

    std::vector<std::uint32_t> expected(static_cast<std::size_t>(SoftwarePicture::kWidth) * 16,
                                        SoftwarePicture::kBlack);
    // The row stride is given in bytes, four for each pixel of a row.
    Zubo::Graphic::BitmapFont::DrawText(expected.data(), SoftwarePicture::kWidth, 16, SoftwarePicture::kWidth * 4, 0,
                                        0, "\xE9?", SoftwarePicture::kWhite);
    int differences = 0;
    // Only the top-left 32 x 16 pixels are compared.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            differences += picture.Pixel(x, y) != expected[static_cast<std::size_t>(y) * SoftwarePicture::kWidth + x];
    EXPECT_EQ(differences, 0);
}

} // namespace
