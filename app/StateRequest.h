#pragma once
// The text form of a state request, as game code writes it into the text of
// "App.ChangeState", "App.PushState" and the pop events:
//     Name(key=value,key=value)
#include <map>
#include <string>
#include <string_view>

namespace Zubo::Gamebase
{

// A state's named parameters.
using StateParameters = std::map<std::string, std::string>;

struct StateRequest
{
    std::string name;
    StateParameters parameters;
};

// The name is everything before the first '('. When a ')' follows it, the text
// between the '(' and that first ')' is split at commas; each item loses its
// leading and trailing spaces (spaces beside '=' stay) and an item with '='
// gives key (before the first '=') and value (after it); items without '=' are
// dropped, and a later key overwrites an earlier one. The parameters start as
// a copy of start, so parsed keys overwrite given ones. Without '(' the whole
// text is the name.
StateRequest ParseStateRequest(std::string_view text, const StateParameters& start = {});

} // namespace Zubo::Gamebase
