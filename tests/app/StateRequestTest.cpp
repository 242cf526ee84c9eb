/*
 * Checks ParseStateRequest, which splits a text such as Name(k=v,...) into the name before '(' and
 * a map of parameters, merged over an optional starting map.
 */
#include <gtest/gtest.h>

#include "app/StateRequest.h"

namespace
{

using Zubo::Gamebase::ParseStateRequest;
using Zubo::Gamebase::StateParameters;

TEST(StateRequest, NameAndParameters)
{
    struct Case
    {
        const char* text;
        const char* name;
        StateParameters parameters;
    };
    // A repeated key keeps its last value, a value may contain '=', and an empty key is kept. A
    // text without a closing ')' yields no parameters, and only the first parenthesised group
    // counts.
    const Case cases[] = {
        // Items are trimmed at their ends only; items without '=' are dropped.
        {"GSOptions(x = 1,y=2,z)", "GSOptions", {{"x ", " 1"}, {"y", "2"}}},
        {"GSGame(Level=2, Lives=3)", "GSGame", {{"Level", "2"}, {"Lives", "3"}}},
        {"GSMenu", "GSMenu", {}},
        {"A(k=1,k=2)", "A", {{"k", "2"}}},
        {"A(k=a=b,=v,)", "A", {{"k", "a=b"}, {"", "v"}}},
        {"A(k=1", "A", {}},
        {"A(k=1)B(j=2)", "A", {{"k", "1"}}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto request = ParseStateRequest(c.text);
        EXPECT_EQ(request.name, c.name);
        EXPECT_EQ(request.parameters, c.parameters);
    }
}

TEST(StateRequest, ParsedKeysOverwriteTheStartingParameters)
{
    // InGame from the text overrides the starting value 1, and From is kept from the starting map.
    const auto request = ParseStateRequest("GSOptions(InGame=0)", {{"InGame", "1"}, {"From", "game"}});
    EXPECT_EQ(request.parameters, (StateParameters{{"InGame", "0"}, {"From", "game"}}));
}

} // namespace
