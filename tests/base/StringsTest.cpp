/*
 * Checks the string helpers: lenient number parsing, decimal and hex output, the shared
 * printf-style buffer, two pairs of UTF-8/UTF-16 converters, registry lookup and splitting. Case
 * tables record how each parser treats prefixes, blanks, minus signs and overflow. The lenient
 * converters never fail and keep whatever bits they read. The System converters return empty text
 * for broken input and log an error naming the Windows call and its error code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Strings.h"
#include "support/LogCapture.h"

namespace
{

namespace S = Zubo::Strings;

TEST(Strings, ParseInt)
{
    const struct
    {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        {"0x1F", 31},
        {"#ff", 255},
        {"  42", 42},
        {"-17", -17},
        {" -17", 0}, // the minus only counts at position 0
        {"12ab", 12},
        {"0X10", 0}, // upper-case X is no prefix
        {"0x 1f", 31},
        {"0x", 0},
        {"#", 0},
        {"-", 0},
        {"", 0},
        {"abc", 0},
        {"4294967295", 4294967295LL},
        {"-9223372036854775808", INT64_MIN},
        {"18446744073709551615", -1}, // wraps, never traps
        {"#FFFFFFFFFFFFFFFFFF", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::ParseInt(c.text), c.expected) << '"' << c.text << '"';
    // Eight F digits give 4294967295 as int64, and -1 once narrowed to 32 bits.
    EXPECT_EQ(static_cast<std::int32_t>(S::ParseInt("#FFFFFFFF")), -1);
}

TEST(Strings, ParseIntBase)
{
    const struct
    {
        const char* text;
        int base;
        std::int64_t expected;
    } cases[] = {
        {"abc", 10, 0},
        {"ff", 16, 255},
        {"FF00", 16, 65280},
        {"0x1F", 10, 31}, // a prefix selects base 16 whatever the argument
        {"#ff", 10, 255},
        {"-17", 10, -17},
        {"12ab", 10, 12},
        {"  42", 10, 42},
        {"ff", 10, 0},
        {"42", 8, 42}, // any other base reads decimal
        {"-5", 16, 0},
        {"12-3", 10, 123}, // a later minus is skipped
        {" -5", 10, 5},
        {"   ", 10, 0},
        {"", 16, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::ParseIntBase(c.text, c.base), c.expected) << '"' << c.text << "\" base " << c.base;
}

TEST(Strings, ParseDouble)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"-1.25", -1.25},
        {"3", 3.0},
        {"1.5x", 1.5},
        {"", 0.0},
        {"0.1", 0.1},
        {"3.14159", 3.14159},
        {" 2 .5", 2.5},
        {"1-", -1.0}, // every minus flips the sign wherever it stands
        {"--2", 2.0},
        {"1.5e2", 150.0},
        {"25E-1", 2.5},
        {"-2e3", -2000.0},
        {"0e99999999", 0.0},
        {"1.000000000000000000000000000001", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(S::ParseDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Strings, IntToTextAndToHexText)
{
    EXPECT_EQ(S::IntToText(0), "0");
    EXPECT_EQ(S::IntToText(-45), "-45");
    // INT64_MIN has no positive int64 counterpart, so its digits must come out without negating
    // it.
    EXPECT_EQ(S::IntToText(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(S::IntToText(INT64_MAX), "9223372036854775807");

    const struct
    {
        int width;
        std::int64_t value;
        const char* expected;
    } hex[] = {
        {0, 255, "FF"},
        {0, 256, "100"},
        {4, 256, "0100"},
        {3, 256, "0100"}, // whole bytes, never cut
        {0, 0, "0"},
        {4, 0, "0000"},
        {0, 0xABCDEF, "ABCDEF"},
        {0, -1, "FFFFFFFFFFFFFFFF"},
        {0, INT64_MIN, "8000000000000000"},
        {10, 0x1F, "000000001F"},
    };
    for (const auto& c : hex)
        EXPECT_EQ(S::ToHexText(c.width, c.value), c.expected) << c.width << ", " << c.value;
}

TEST(Strings, FormatWritesIntoOneSharedBufferAndCuts)
{
    const char* first = S::Format("%s=%d", "Music.Volume", 80);
    EXPECT_STREQ(first, "Music.Volume=80");
    const char* second = S::Format("%05.1f", 2.5);
    // Format returns the same buffer each call, so the first result is overwritten; callers must
    // copy it before formatting again.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "002.5");

    const std::string huge(5000, 'z');
    const char* cut = S::Format("<%s>", huge.c_str());
    // Longer output is cut to kFormatBufferSize - 1 characters, keeping the start and the
    // terminator.
    ASSERT_EQ(std::strlen(cut), S::kFormatBufferSize - 1);
    EXPECT_EQ(cut[0], '<');
    EXPECT_EQ(cut[S::kFormatBufferSize - 2], 'z');
}

TEST(Strings, Utf8RoundTripsThroughUtf16)
{
    const char* texts[] = {
        "",
        "plain ASCII",
        "Gr\xC3\xBC\xC3\x9F" "e",                 // Grüße
        "\xE6\x97\xA5\xE6\x9C\xAC",               // two CJK characters
        "\xF0\x9D\x84\x9E clef",                  // U+1D11E
        "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xEF\xBF\xBF", // U+1F600, U+10FFFF, U+FFFF
    };
    for (const char* text : texts)
    {
        EXPECT_EQ(S::Utf16ToUtf8(S::Utf8ToUtf16(text)), text);
        EXPECT_EQ(S::SystemUtf16ToUtf8(S::SystemUtf8ToUtf16(text)), text);
        // Both pairs round-trip and agree with each other on valid input.
        EXPECT_EQ(S::SystemUtf8ToUtf16(text), S::Utf8ToUtf16(text));
    }
    // A four-byte sequence becomes the surrogate pair 0xD834 0xDD1E.
    EXPECT_EQ(S::Utf8ToUtf16("\xF0\x9D\x84\x9E"), std::u16string({0xD834, 0xDD1E}));
    EXPECT_EQ(S::Utf8ToUtf16("\xC3\xA9"), std::u16string({0xE9}));
}

TEST(Strings, LenientConvertersNeverFail)
{
    const struct
    {
        const char* utf8;
        std::u16string expected;
    } decode[] = {
        {"\xE6\x97" "a", {0x197, u'a'}},  // too few continuation bytes: the bits so far
        {"\xC3", {0x03}},                // cut at the end
        {"\xED\xA0\x80" "b", {u'b'}},   // a surrogate value is dropped
        {"\xF4\x90\x80\x80" "c", {u'c'}}, // above U+10FFFF is dropped
        {"\xC0\x80", {0x00}},            // overlong forms are decoded
    };
    // A truncated sequence yields the bits read so far. E6 gives 6 and 97 gives 0x17, so (6 << 6)
    // | 0x17 = 0x197; the 'a' then starts a new character.
    for (const auto& c : decode)
        EXPECT_EQ(S::Utf8ToUtf16(c.utf8), c.expected) << c.utf8;

    const struct
    {
        std::u16string utf16;
        const char* expected;
    } encode[] = {
        {{0xDC05}, "\x05"},                 // lone low surrogate: its low ten bits
        {{0xD834, u'a'}, "a"},              // lone high surrogate is dropped
        {{0xD834}, ""},
        {{0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
        {{0xFFFF, 0x7FF, 0x80}, "\xEF\xBF\xBF\xDF\xBF\xC2\x80"},
    };
    // A lone low surrogate is written as its low ten bits, 0xDC05 giving 0x05; a lone high
    // surrogate is dropped.
    for (const auto& c : encode)
        EXPECT_EQ(S::Utf16ToUtf8(c.utf16), c.expected);
}

TEST(Strings, SystemConvertersReportMalformedInput)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(S::SystemUtf8ToUtf16(""), u"");
    EXPECT_EQ(S::SystemUtf16ToUtf8(u""), "");
    // Empty input returns empty text without logging.
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(S::SystemUtf8ToUtf16("ok\xE6\x97"), u"");
    EXPECT_EQ(S::SystemUtf16ToUtf8(std::u16string({u'a', 0xDC05})), "");
    // Each malformed conversion returns empty text and logs exactly one error.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0],
              "[Error]Can't get length of UTF-16 string (MultiByteToWideChar set last error to 1113).\n");
    EXPECT_EQ(log.Lines()[1],
              "[Error]Can't get length of UTF-8 string (WideCharToMultiByte set last error to 1113).\n");
}

TEST(Strings, ReadRegistryStringFindsNothing)
{
    std::string out = "stale";
    EXPECT_FALSE(S::ReadRegistryString(S::RegistryRoot::CurrentUser,
                                       "Software\\Zubo Games\\Corvanta",
                                       "AppData", out));
    // The output is cleared even when nothing is found, rather than keeping its old text.
    EXPECT_EQ(out, "");
}

TEST(Strings, SplitCommas)
{
    const struct
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"", {}},
        {"one", {"one"}},
        {" a , b", {" a ", " b"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> list;
        S::SplitCommas(c.text, list);
        // Blanks stay inside the pieces. Empty text gives no pieces, but "," gives two empty ones.
        EXPECT_EQ(list, c.pieces) << '"' << c.text << '"';
    }
    std::vector<std::string> list = {"kept"};
    S::SplitCommas("x,y", list);
    // SplitCommas appends to the list instead of clearing it.
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(Strings, SplitBlanks)
{
    const struct
    {
        const char* text;
        std::vector<std::string_view> words;
    } cases[] = {
        {" a\tbb  c ", {"a", "bb", "c"}},
        {"one", {"one"}},
        {" \t ", {}},
        {"", {}},
        {"a,b\nc", {"a,b\nc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::SplitBlanks(c.text), c.words) << '"' << c.text << '"';
}

} // namespace
