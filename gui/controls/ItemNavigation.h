#pragma once
// Where the navigation keys move the selection of a list, a grid of cells or
// the visible rows of a tree: the arithmetic the list controls share.
#include "gui/controls/ControlSupport.h"

namespace GUI
{

// Items in reading order, `columns` to a row; a page is that many items.
struct ItemLayout
{
    int count = 0;
    int columns = 1;
    int page = 1;
    // Left and Right step through the cells of a row (a grid); without this
    // they move nothing.
    bool sideways = false;
};

// The item the key moves a selection at `selected` (-1 for none) to, or -1
// when it has nowhere to go: the first item already reached, the end of a
// row, no items. Up and Down without a selection start at the first item.
int NavigationTarget(Keys::Nav key, int selected, const ItemLayout& layout);

} // namespace GUI
