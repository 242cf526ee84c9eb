// Where the keys move a list's selection, for every list control: the ends
// of the list and of a grid's rows, no selection yet, pages longer than the
// list, and keys that have nowhere to go (-1 lets the focus move on).
#include <gtest/gtest.h>

#include "gui/controls/ItemNavigation.h"

namespace
{

using GUI::ItemLayout;
using GUI::NavigationTarget;
using Nav = GUI::Keys::Nav;

TEST(ItemNavigationTest, KeysMoveToTheExpectedItemOrNowhere)
{
    const ItemLayout rows{10, 1, 4};
    // Ten cells, four to a row (the last row holds two), two rows a page.
    const ItemLayout grid{10, 4, 8, true};
    const struct Case
    {
        const char* name;
        ItemLayout layout;
        Nav key;
        int selected;
        int expected;
    } cases[] = {
        {"nothing to select", {0, 1, 4}, Nav::Down, -1, -1},
        {"Down starts at the first item", rows, Nav::Down, -1, 0},
        {"Up starts at the first item", rows, Nav::Up, -1, 0},
        {"Page Down without a selection", rows, Nav::PageDown, -1, 4},
        {"Up on the first item", rows, Nav::Up, 0, -1},
        {"Down on the last item", rows, Nav::Down, 9, -1},
        {"Home on the first item", rows, Nav::Home, 0, -1},
        {"End on the last item", rows, Nav::End, 9, -1},
        {"Page Up stops at the first item", rows, Nav::PageUp, 2, 0},
        {"Page Down stops at the last item", rows, Nav::PageDown, 8, 9},
        {"Page Down on the last item", rows, Nav::PageDown, 9, -1},
        {"a page longer than the list", {3, 1, 50}, Nav::PageDown, 0, 2},
        {"no page counts as one row", {3, 1, 0}, Nav::PageDown, 0, 1},
        {"Left and Right in rows", rows, Nav::Right, 3, -1},
        {"Down a grid's column", grid, Nav::Down, 1, 5},
        {"Down where the next row is short", grid, Nav::Down, 7, -1},
        {"Up from a grid's first row", grid, Nav::Up, 3, -1},
        {"Right in a row", grid, Nav::Right, 1, 2},
        {"Right at a row's end", grid, Nav::Right, 3, -1},
        {"Right on the last cell", grid, Nav::Right, 9, -1},
        {"Left at a row's start", grid, Nav::Left, 4, -1},
        {"Left without a selection", grid, Nav::Left, -1, -1},
        {"Page Down in a grid", grid, Nav::PageDown, 1, 9},
        {"a key that is no navigation", rows, Nav::None, 3, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavigationTarget(c.key, c.selected, c.layout), c.expected);
    }
}

} // namespace
