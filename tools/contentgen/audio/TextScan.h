#pragma once
// Small helpers shared by the effect and song readers: splitting lines into
// words and reading numbers strictly (the whole word, finite values only).
#include <string_view>
#include <vector>

namespace Contentgen::Audio
{

// A '#' at the start of a word begins a comment ("f#4" is a note, "# x" a comment).
std::string_view StripComment(std::string_view line);

// Splits on spaces and tabs, after dropping the comment.
std::vector<std::string_view> SplitWords(std::string_view line);

// Calls fn(lineNumber, line) for each line (1-based); '\r' is dropped.
template <typename Fn> bool ForEachLine(std::string_view text, Fn&& fn)
{
    int number = 0;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!fn(++number, line))
            return false;
    }
    return true;
}

bool ParseDouble(std::string_view word, double& value);
bool ParseInt(std::string_view word, int& value);

} // namespace Contentgen::Audio
