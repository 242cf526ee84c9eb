/*
 * Splits a request text into a name and key=value parameters layered over a starting map;
 * malformed text never fails, it just yields fewer parameters.
 */
#include "app/StateRequest.h"

#include <vector>

#include "base/Strings.h"

namespace Zubo::Gamebase
{

namespace
{

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    // Only the space character is trimmed and tabs stay: "  a=1 " gives "a=1".
    return text.substr(first, last - first + 1);
}

} // namespace

StateRequest ParseStateRequest(std::string_view text, const StateParameters& start)
{
    StateRequest request;
    request.parameters = start;

    const std::size_t open = text.find('(');
    if (open == std::string_view::npos)
    {
        request.name = std::string(text);
        return request;
    }
    request.name = std::string(text.substr(0, open));

    const std::size_t close = text.find(')', open + 1);
    // An unclosed '(' keeps the name before it and only the start parameters: "Menu(a=1" gives the
    // name Menu.
    if (close == std::string_view::npos) return request;

    std::vector<std::string> items;
    Strings::SplitCommas(text.substr(open + 1, close - open - 1), items);
    for (const std::string& raw : items)
    {
        const std::string_view item = TrimSpaces(raw);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) continue;
        // Split at the first '=' only, so "a=b=c" gives key a with value "b=c", and "=x" gives an
        // empty key.
        request.parameters[std::string(item.substr(0, equals))] = std::string(item.substr(equals + 1));
    }
    return request;
}

} // namespace Zubo::Gamebase
