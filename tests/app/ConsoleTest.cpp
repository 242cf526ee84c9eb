#include <gtest/gtest.h>

#include "app/Console.h"

namespace
{

using Zubo::Gamebase::Console;

TEST(Console, HistoryKeepsTheNewest49Lines)
{
    Console console;
    for (int i = 1; i <= 60; ++i)
        console.Print("line %d", i);
    ASSERT_EQ(console.History().size(), 49u);
    EXPECT_EQ(console.History().front(), "line 12");
    EXPECT_EQ(console.History().back(), "line 60");
    const std::string huge(5000, 'x');
    console.Print("%s", huge.c_str());
    EXPECT_EQ(console.History().back().size(), 2999u);
}

TEST(Console, TypingEditsTheInputLine)
{
    Console console;
    for (unsigned char c : {'a', 'b', '\t', 'c'})
        console.Type(c);
    console.Type(8);
    EXPECT_EQ(console.InputLine(), "ab");
    EXPECT_EQ(console.TakeInputLine(), "ab");
    EXPECT_EQ(console.InputLine(), "");
    console.Type(8); // nothing to remove
    console.Type(0xE9);
    EXPECT_EQ(console.InputLine(), "\xE9");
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

} // namespace
