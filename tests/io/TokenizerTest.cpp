/*
 * Checks CTokenizer, which splits a text into CToken values, each with a type id and a text:
 * identifiers, numbers, strings, comments, line breaks, error tokens, and symbols with numeric
 * ids. A table runs many inputs with escapes on or off. Separate tests cover number values, symbol
 * registration, and the helpers that strip comments and line breaks. ExpectTokens compares the
 * whole token list, type by type and text by text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "io/Tokenizer.h"
#include "support/LogCapture.h"

namespace
{

using Zubo::CToken;
using Zubo::CTokenizer;

struct Expected
{
    std::int32_t type;
    std::string text;
};

void ExpectTokens(const std::vector<CToken>& tokens, const std::vector<Expected>& expected)
{
    // The sizes are asserted first so the loop never indexes past either list. Each mismatch
    // reports the token's index.
    ASSERT_EQ(tokens.size(), expected.size());
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        EXPECT_EQ(tokens[i].GetType(), expected[i].type) << "token " << i;
        EXPECT_EQ(tokens[i].GetText(), expected[i].text) << "token " << i;
    }
}

TEST(Tokenizer, CommandLineWithEscapesGivesTypedTokensAndValues)
{
    CTokenizer tokenizer(true);
    // Tokenize replaces the vector's contents, so the stale token does not survive.
    std::vector<CToken> tokens{CToken(99, "stale")};
    // With escapes on, the "\n" inside the string becomes a real line feed in the token text.
    tokenizer.Tokenize(tokens, R"(say "hi\n" 3.5 x+1)");
    ExpectTokens(tokens, {{CToken::Identifier, "say"},
                          {CToken::String, "hi\n"},
                          {CToken::Float, "3.5"},
                          {CToken::Identifier, "x"},
                          {16, "+"},
                          {CToken::Integer, "1"}});
    EXPECT_DOUBLE_EQ(tokens[2].GetFloat(), 3.5);
    EXPECT_EQ(tokens[5].GetInt(), 1);
}

TEST(Tokenizer, StringBrokenByLineFeedIsAnErrorTokenAndLogsTwoLines)
{
    CTokenizer tokenizer(true);
    TestSupport::LogCapture log;
    std::vector<CToken> tokens;
    tokenizer.Tokenize(tokens, "\"hi\nthere");
    // A line feed inside a string ends it as an error token holding the text before the break. The
    // line feed itself still becomes a LineBreak token.
    ExpectTokens(tokens, {{CToken::Error, "hi"}, {CToken::LineBreak, "\n"}, {CToken::Identifier, "there"}});
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!"));
    EXPECT_TRUE(log.Contains("\"hi\"..."));
}

TEST(Tokenizer, TableOfInputs)
{
    struct Case
    {
        const char* name;
        bool escapes;
        std::string input;
        std::vector<Expected> tokens;
    };
    // With escapes off, the backslash is kept and the next quote ends the string, so "a\"b" splits
    // into three tokens. A lone CR is an error token. Latin-1 and UTF-8 umlaut bytes count as
    // letters, but 0xE9 does not.
    const std::vector<Case> cases = {
        {"line comment then line break", false, "// note\nx",
         {{CToken::Comment, "// note"}, {CToken::LineBreak, "\n"}, {CToken::Identifier, "x"}}},
        {"crlf is one break, lone cr is an error", false, "a\r\nb\rc",
         {{CToken::Identifier, "a"}, {CToken::LineBreak, "\n"}, {CToken::Identifier, "b"},
          {CToken::Error, "\r"}, {CToken::Identifier, "c"}}},
        {"block comment keeps its delimiters", false, "/* a */b",
         {{CToken::Comment, "/* a */"}, {CToken::Identifier, "b"}}},
        {"unterminated block comment runs to the end", false, "x /* open",
         {{CToken::Identifier, "x"}, {CToken::Comment, "/* open"}}},
        {"block comment closing needs its own star", false, "/*/ x",
         {{CToken::Comment, "/*/ x"}}},
        {"slash at the very end is the symbol", false, "a/",
         {{CToken::Identifier, "a"}, {21, "/"}}},
        {"string at the end of the text ends there", false, "\"open",
         {{CToken::String, "open"}}},
        {"escapes off keep the backslash", false, R"("a\"b")",
         {{CToken::String, "a\\"}, {CToken::Identifier, "b"}, {CToken::String, ""}}},
        {"escapes on", true, R"("q\"\\\t\r\x")",
         {{CToken::String, "q\"\\\t\rx"}}},
        {"backslash at the very end is kept", true, "\"ab\\",
         {{CToken::String, "ab\\"}}},
        {"digits then letters are two tokens", false, "12abc",
         {{CToken::Integer, "12"}, {CToken::Identifier, "abc"}}},
        {"latin-1 and utf-8 umlauts are letters", false, "Gr\xF6\xDF" "e \xC3\xA4nd",
         {{CToken::Identifier, "Gr\xF6\xDF" "e"}, {CToken::Identifier, "\xC3\xA4nd"}}},
        {"other high bytes start nothing", false, "\xE9=",
         {{CToken::Error, "\xE9"}, {24, "="}}},
        {"default symbols", false, "([{}]):.-;,*|#<>!",
         {{8, "("}, {10, "["}, {12, "{"}, {13, "}"}, {11, "]"}, {9, ")"}, {14, ":"}, {15, "."},
          {17, "-"}, {18, ";"}, {19, ","}, {20, "*"}, {22, "|"}, {23, "#"}, {25, "<"}, {26, ">"},
          {27, "!"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTokenizer tokenizer(c.escapes);
        std::vector<CToken> tokens;
        tokenizer.Tokenize(tokens, c.input);
        ExpectTokens(tokens, c.tokens);
    }
}

TEST(Tokenizer, NumberValues)
{
    CTokenizer tokenizer;
    std::vector<CToken> tokens;
    // "1.2.3" forms one Float token whose value stops at the second dot, 1.2. "7." is the Float 7.
    // Integers beyond the int64 range are clamped to its maximum.
    tokenizer.Tokenize(tokens, "1.2.3 7. 42 99999999999999999999999 9223372036854775807");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].GetType(), CToken::Float);
    EXPECT_EQ(tokens[0].GetText(), "1.2.3");
    EXPECT_DOUBLE_EQ(tokens[0].GetFloat(), 1.2);
    EXPECT_EQ(tokens[1].GetType(), CToken::Float);
    EXPECT_DOUBLE_EQ(tokens[1].GetFloat(), 7.0);
    EXPECT_EQ(tokens[2].GetInt(), 42);
    EXPECT_EQ(tokens[3].GetType(), CToken::Integer);
    EXPECT_EQ(tokens[3].GetInt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(tokens[4].GetInt(), std::numeric_limits<std::int64_t>::max());
}

TEST(Tokenizer, RegisteredSymbols)
{
    CTokenizer tokenizer;
    // The first new named symbol gets id 28, after the defaults that end at 27. Adding it again
    // returns the same id and counts a second use.
    EXPECT_EQ(tokenizer.AddSymbol("quit"), 28);
    EXPECT_EQ(tokenizer.AddSymbol("quit"), 28);
    EXPECT_EQ(tokenizer.FindSymbol("quit")->GetUseCount(), 2);
    // An explicit id is kept, and later automatic ids continue after the highest one: 50 + 1 = 51.
    EXPECT_EQ(tokenizer.AddSymbol(40, "=="), 40);
    EXPECT_EQ(tokenizer.AddSymbol(50, "$$"), 50);
    EXPECT_EQ(tokenizer.AddSymbol(60, "+"), 16) << "a known symbol keeps its id";
    EXPECT_EQ(tokenizer.AddSymbol("next"), 51);

    TestSupport::LogCapture log;
    // An empty symbol is rejected with id 0 and logged, and it cannot be found afterwards.
    EXPECT_EQ(tokenizer.AddSymbol(""), 0);
    EXPECT_EQ(tokenizer.FindSymbol(""), nullptr);
    EXPECT_TRUE(log.Contains("empty symbol"));

    std::vector<CToken> tokens;
    // "=" sorts before "==", so the longer symbol never wins; "$$" needs two
    // characters and a lone "$" at the end is no symbol.
    tokenizer.Tokenize(tokens, "quit quitter == $$$");
    // A symbol spelled with letters matches only a whole word, so "quitter" stays an identifier.
    ExpectTokens(tokens, {{28, "quit"}, {CToken::Identifier, "quitter"}, {24, "="}, {24, "="},
                          {50, "$$"}, {CToken::Error, "$"}});
}

TEST(Tokenizer, RemovesLineBreaksAndComments)
{
    CTokenizer tokenizer;
    std::vector<CToken> tokens;
    tokenizer.Tokenize(tokens, "a // c\nb /* d */\n");
    // RemoveComments drops comment tokens but keeps the line breaks that followed them.
    tokenizer.RemoveComments(tokens);
    ExpectTokens(tokens, {{CToken::Identifier, "a"}, {CToken::LineBreak, "\n"},
                          {CToken::Identifier, "b"}, {CToken::LineBreak, "\n"}});
    tokenizer.RemoveLineBreaks(tokens);
    ExpectTokens(tokens, {{CToken::Identifier, "a"}, {CToken::Identifier, "b"}});
}

} // namespace
