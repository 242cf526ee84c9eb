#pragma once
// The developer console: a history of printed lines and an input line.
// Opening, typing and drawing are driven by the application; this class keeps
// the text (UTF-8) and knows what a typed line asks for.
#include <deque>
#include <string>
#include <string_view>

#include "base/Log.h"

namespace Zubo::Gamebase
{

class Console
{
public:
    static constexpr std::size_t kMaxHistory = 49;
    // The input line sits this far above the display's bottom edge (465 on
    // a 480-line display), below the newest history line.
    static constexpr int kInputLineGap = 15;
    static constexpr int kLineHeight = 14;

    virtual ~Console() = default;

    // printf-style into the history (at most 2,999 characters a line); the
    // oldest lines go once more than 49 are kept.
    void Print(const char* format, ...) ZUBO_PRINTF(2, 3);
    const std::deque<std::string>& History() const { return history_; }

    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }

    const std::string& InputLine() const { return input_; }
    // A typed code point: Backspace (8) removes the last character, code
    // points above 31 are appended in UTF-8 (the line is UTF-8 like all text
    // inside the program), others are ignored. Return is the caller's to handle.
    void Type(char32_t code);
    // The line as it is, and an empty one after it.
    std::string TakeInputLine();

    enum class Command
    {
        None,
        Quit,           // exactly "quit"
        SetValue,       // key=value with the "=" not first
        SwitchRenderer, // "SwitchRenderer " and a module name
        ListSettings,   // contains "set"
    };
    struct Parsed
    {
        Command command = Command::None;
        std::string key;   // SetValue: the key; SwitchRenderer: the module name
        std::string value; // SetValue: the value
    };
    // What a line asks for; the first matching rule wins.
    static Parsed ParseLine(std::string_view line);

private:
    std::deque<std::string> history_;
    std::string input_;
    bool open_ = false;
};

} // namespace Zubo::Gamebase
