/*
 * Checks the strict text helpers. Validation and the strict UTF-16 conversions fail on any
 * malformed input and then leave their output empty. Latin-1 conversion replaces whatever it
 * cannot map with '?'. The file also covers stepping, cutting and repairing UTF-8 by code point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextEncoding.h"

namespace
{

TEST(Text, Utf8Validity)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC2\x80\xDF\xBF", true},           // U+0080, U+07FF
        {"\xE0\xA0\x80\xEF\xBF\xBF", true},   // U+0800, U+FFFF
        {"\xED\x9F\xBF\xEE\x80\x80", true},   // around the surrogates
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true}, // U+10000, U+10FFFF
        {"\x80", false},                      // stray continuation
        {"\xC0\x80", false},                  // overlong
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xED\xA0\x80", false},              // surrogate
        {"\xF4\x90\x80\x80", false},          // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"\xE6\x97", false},                  // cut short at the end
        {"\xE6\x97x", false},                 // cut short in the middle
    };
    for (const auto& c : cases)
        EXPECT_EQ(Zubo::Text::IsValidUtf8(c.text), c.valid) << '"' << c.text << '"';
}

TEST(Text, StrictUtf16Conversions)
{
    std::u16string wide = u"stale";
    EXPECT_TRUE(Zubo::Text::Utf8ToUtf16("a\xC3\xA9\xF0\x9D\x84\x9E", wide));
    EXPECT_EQ(wide, std::u16string({u'a', 0xE9, 0xD834, 0xDD1E}));
    // Counts UTF-16 units: 1 + 1 + 2 = 4 for a, e acute and the clef.
    EXPECT_EQ(Zubo::Text::Utf16LengthOf("a\xC3\xA9\xF0\x9D\x84\x9E"), 4);

    std::string narrow;
    EXPECT_TRUE(Zubo::Text::Utf16ToUtf8(wide, narrow));
    EXPECT_EQ(narrow, "a\xC3\xA9\xF0\x9D\x84\x9E");
    // Counts UTF-8 bytes: 1 + 2 + 4 = 7.
    EXPECT_EQ(Zubo::Text::Utf8LengthOf(wide), 7);

    EXPECT_FALSE(Zubo::Text::Utf8ToUtf16("ok\xC0\x80", wide));
    // A failed conversion leaves the output empty, not stale.
    EXPECT_TRUE(wide.empty());
    // Invalid input gives -1 instead of a length.
    EXPECT_EQ(Zubo::Text::Utf16LengthOf("\xFF"), -1);

    const std::u16string broken[] = {{0xD834}, {0xDD1E}, {0xD834, u'a'}, {0xDD1E, 0xD834}};
    for (const std::u16string& text : broken)
    {
        narrow = "stale";
        EXPECT_FALSE(Zubo::Text::Utf16ToUtf8(text, narrow));
        EXPECT_TRUE(narrow.empty());
        // Any surrogate not in a high-then-low pair makes the text invalid.
        EXPECT_FALSE(Zubo::Text::IsValidUtf16(text));
    }
}

TEST(Text, Latin1)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const std::string utf8 = Zubo::Text::Latin1ToUtf8(all);
    EXPECT_TRUE(Zubo::Text::IsValidUtf8(utf8));
    // Bytes below 0x80 stay single and the upper 128 take two bytes each, so 128 + 256 = 384.
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(Zubo::Text::Utf8ToLatin1(utf8), all);
    EXPECT_EQ(Zubo::Text::Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");

    const struct
    {
        const char* utf8;
        const char* latin1;
    } cases[] = {
        {"\xC3\xA9\xE2\x82\xAC" "x", "\xE9?x"},   // the euro sign has no Latin-1 byte
        {"\xF0\x9F\x98\x80", "?"},
        {"\xFF" "a", "?a"},                     // malformed bytes
        {"\xE2\x82" "x", "?x"},                 // a cut sequence counts once
        {"\xED\xA0\x80", "???"},                // surrogate: each byte is broken on its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(Zubo::Text::Utf8ToLatin1(c.utf8), c.latin1) << '"' << c.utf8 << '"';
}

TEST(Text, CharactersOfUtf8)
{
    namespace T = Zubo::Text;
    // a, e acute (2 bytes), the euro sign (3), a clef (4).
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
    EXPECT_EQ(T::CodePointCount(text), 4u);
    const std::size_t offsets[] = {0, 1, 3, 6, 10, 10};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(T::CodePointOffset(text, i), offsets[i]) << i;
    std::vector<char32_t> read;
    for (std::size_t pos = 0; pos < text.size();)
        read.push_back(T::NextCodePoint(text, pos));
    EXPECT_EQ(read, (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1D11E}));

    // Cuts never split a character.
    EXPECT_EQ(T::CutUtf8(text, 5), "a\xC3\xA9");
    // The euro sign would end at byte 6, so a cut at 5 keeps "a" and e acute. A cut at 2 keeps
    // only "a", since e acute ends at 3.
    EXPECT_EQ(T::CutUtf8(text, 2), "a");
    EXPECT_EQ(T::CutUtf8(text, 100), text);

    // Repair keeps good text and marks each broken piece once.
    EXPECT_EQ(T::RepairUtf8(text), text);
    // Each broken piece becomes one U+FFFD, encoded EF BF BD, including the cut sequence at the
    // end.
    EXPECT_EQ(T::RepairUtf8("x\xFFy\xE2\x82"), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

} // namespace
