/*
 * Turns text lines into words and words into numbers for the audio text readers. A number reader
 * accepts a word only when all of it is consumed.
 */
#include "tools/contentgen/audio/TextScan.h"

#include <charconv>
#include <cmath>

#include "base/Strings.h"

namespace Contentgen::Audio
{

std::string_view StripComment(std::string_view line)
{
    // "g#5 #x" gives "g#5 ", and the splitter then drops the trailing blank.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

std::vector<std::string_view> SplitWords(std::string_view line)
{
    return Zubo::Strings::SplitBlanks(StripComment(line));
}

bool ParseDouble(std::string_view word, double& value)
{
    if (word.empty())
        return false;
    const char* end = word.data() + word.size();
    // Fixed format takes no exponent, so "1e3" stops at 'e' and fails the end test. from_chars
    // still reads "inf" and "nan", which isfinite then rejects, and it refuses a leading '+'.
    const auto result = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ParseInt(std::string_view word, int& value)
{
    if (word.empty())
        return false;
    const char* begin = word.data();
    // from_chars refuses a '+', so it is stepped over here. A lone "+" leaves nothing to read and
    // fails, and an out-of-range value fails through ec.
    if (*begin == '+')
        ++begin;
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace Contentgen::Audio
