/*
 * Checks TextFormat, a value type that holds a format text with %n% placeholders and the arguments
 * added so far. Arg returns a new TextFormat with one more argument and leaves a const original
 * unchanged. Str expands placeholders numbered from 1, with optional fill, hex and width. The
 * tables record how malformed placeholders, stray percent signs and huge widths come out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/TextFormat.h"

namespace
{

using Zubo::Strings::TextFormat;

struct FormatCase
{
    const char* format;
    std::vector<std::string> args;
    const char* expected;
};

// Each Arg is applied to a moved object so the chain can reuse the previous one.
TextFormat Build(const FormatCase& c)
{
    TextFormat f(c.format);
    for (const std::string& arg : c.args)
        f = std::move(f).Arg(arg);
    return f;
}

TEST(TextFormat, AppliesPlaceholders)
{
    const FormatCase cases[] = {
        {"", {"1"}, ""},
        {"plain text", {}, "plain text"},
        {"%1%", {"abc"}, "abc"},
        {"%2%-%1%", {"a", "b"}, "b-a"},
        {"%1%%2%", {"1", "2"}, "12"},
        {"%10%", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        // percent signs
        {"a%%b", {}, "a%b"},
        {"100%", {}, "100"},
        {"50% done", {}, "50"},
        {"a%1%b%1", {"5"}, "a5b"},
        // placeholders that expand to nothing
        {"[%3%]", {"1", "2"}, "[]"},
        {"[%0%]", {"1", "2"}, "[]"},
        {"[%abc%]", {"1", "2"}, "[]"},
        {"[%-1%]", {"1"}, "[]"},
        {"[%1%]", {}, "[]"},
        // padding
        {"Score: %01:9%", {"1234"}, "Score: 000001234"},
        {"%01:9%", {"-42"}, "-00000042"},
        {"%01:4%", {"-5"}, "-005"},
        {"%01:5%", {"abc"}, "00abc"},
        {"%*1:5%", {"42"}, "***42"},
        {"%1:5%", {"42"}, "42   "},
        {"%1:0%", {"12345"}, "12345"},
        {"%1:3%", {"12345"}, "12345"},
        // negative width: pad, then keep the end
        {"%1:-4%", {"7"}, "7   "},
        {"%1:-3%", {"12345"}, "345"},
        {"%01:-3%", {"7"}, "007"},
        // hexadecimal
        {"%x1:4%", {"255"}, "00FF"},
        {"%x1%", {"256"}, "100"},
        {"%x1%", {"-1"}, "FFFFFFFFFFFFFFFF"},
        {"%x1:-4%", {"74565"}, "2345"}, // 0x12345 -> "012345" -> last four
        {"%x1%", {"abc"}, "0"},
        // a third field has no effect, later colons are dropped
        {"%1:2:7%", {"5"}, "5 "},
        {"%1:2:3:4%", {"5"}, "5 "},
        // stray characters after the first are ignored
        {"%1a:3%", {"5"}, "5  "},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Build(c).Str(), c.expected) << "format \"" << c.format << "\"";
}

TEST(TextFormat, IntegerArgumentsBecomeDecimalText)
{
    EXPECT_EQ(TextFormat("%1%").Arg(INT_MIN).Str(), "-2147483648");
    EXPECT_EQ(TextFormat("%1%").Arg(UINT_MAX).Str(), "4294967295");
    EXPECT_EQ(TextFormat("%1%").Arg(std::uint32_t{4294967295u}).Str(), "4294967295");
    EXPECT_EQ(TextFormat("%1%").Arg(INT64_MIN).Str(), "-9223372036854775808");
    EXPECT_EQ(TextFormat("%1%").Arg(UINT64_MAX).Str(), "18446744073709551615");
    EXPECT_EQ(TextFormat("%1%").Arg(0).Str(), "0");
    EXPECT_EQ(TextFormat("%x1:8%").Arg(UINT_MAX).Str(), "FFFFFFFF");
    // A null const char* argument expands to nothing.
    EXPECT_EQ(TextFormat("%1%|%2%|%3%").Arg("text").Arg(std::string("str")).Arg(static_cast<const char*>(nullptr)).Str(),
              "text|str|");
    EXPECT_EQ(TextFormat("Diamond.%1%").Arg(3).Str(), "Diamond.3");
    EXPECT_EQ(TextFormat("data/level%1%.dat").Arg(12).Str(), "data/level12.dat");
}

TEST(TextFormat, LongArgumentsAndManyArgumentsKeepTheirText)
{
    const std::string longText(1000, 'q'); // length needs two bytes in the list
    TextFormat f("%1%|%2%|%3%");
    f = std::move(f).Arg(longText).Arg(-7).Arg("");
    EXPECT_EQ(f.ArgCount(), 3u);
    EXPECT_EQ(f.Str(), longText + "|-7|");
    // ArgText counts from 1 like the placeholders and gives empty text past the last argument.
    EXPECT_EQ(f.ArgText(2), "-7");
    EXPECT_EQ(f.ArgText(4), "");
}

TEST(TextFormat, IsAValue)
{
    const TextFormat base("%1%-%2%");
    const TextFormat one = base.Arg(1);
    const TextFormat two = one.Arg(2);
    EXPECT_EQ(base.ArgCount(), 0u);
    EXPECT_EQ(one.ArgCount(), 1u);
    EXPECT_EQ(one.Str(), "1-");
    EXPECT_EQ(two.Str(), "1-2");

    // Arg on a moved copy leaves the source untouched.
    TextFormat moved = std::move(TextFormat(two)).Arg(3);
    EXPECT_EQ(moved.ArgCount(), 3u);
    EXPECT_EQ(two.ArgCount(), 2u);

    std::string out = "Lives: ";
    // AppendTo adds to the existing text instead of replacing it.
    TextFormat("%1%").Arg(4).AppendTo(out);
    EXPECT_EQ(out, "Lives: 4");
}

TEST(TextFormat, HugeWidthFromDataIsLimited)
{
    const std::string padded = TextFormat("%1:99999999999999%").Arg(1).Str();
    // A width from the format text is clamped to kMaxWidth, so the padded result is exactly that
    // long.
    EXPECT_EQ(padded.size(), static_cast<std::size_t>(TextFormat::kMaxWidth));
    EXPECT_EQ(padded[0], '1');
    // An argument number far beyond any argument selects nothing.
    EXPECT_EQ(TextFormat("%99999999999999999%").Arg(1).Str(), "");
}

} // namespace
