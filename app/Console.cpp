/*
 * Keeps the console's text: Print formats lines into a history capped at kMaxHistory, Type edits
 * the UTF-8 input line, TakeInputLine hands that line over and leaves it empty, and ParseLine maps
 * a line to a command by checks run in a fixed order.
 */
#include "app/Console.h"

#include <cstdarg>
#include <cstdio>

#include "base/TextEncoding.h"

namespace Zubo::Gamebase
{

void Console::Print(const char* format, ...)
{
    char buffer[3000];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A formatting error stores an empty line; longer text is cut to 2,999 bytes.
    history_.emplace_back(n < 0 ? "" : buffer);
    while (history_.size() > kMaxHistory)
        history_.pop_front();
}

void Console::Type(char32_t code)
{
    // For "é" (C3 A9), Backspace drops A9, then C3.
    if (code == 8)
    {
        // The whole last character: its continuation bytes, then its lead.
        while (!input_.empty() && (static_cast<unsigned char>(input_.back()) & 0xC0) == 0x80)
            input_.pop_back();
        if (!input_.empty())
            input_.pop_back();
    }
    else if (code > 31 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
        Text::AppendUtf8(input_, code);
}

std::string Console::TakeInputLine()
{
    std::string line;
    line.swap(input_);
    return line;
}

Console::Parsed Console::ParseLine(std::string_view line)
{
    Parsed parsed;
    if (line == "quit")
    {
        parsed.command = Command::Quit;
        return parsed;
    }
    // An "=" wins over the later rules: "SwitchRenderer a=b" sets key "SwitchRenderer a".
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos)
    {
        if (equals > 0)
        {
            parsed.command = Command::SetValue;
            parsed.key = line.substr(0, equals);
            parsed.value = line.substr(equals + 1);
        }
        return parsed; // a line starting with "=" does nothing
    }
    constexpr std::string_view kSwitch = "SwitchRenderer ";
    if (line.starts_with(kSwitch))
    {
        parsed.command = Command::SwitchRenderer;
        parsed.key = line.substr(kSwitch.size());
        return parsed;
    }
    // Any substring counts, so "reset" also lists settings.
    if (line.find("set") != std::string_view::npos)
        parsed.command = Command::ListSettings;
    return parsed;
}

} // namespace Zubo::Gamebase
