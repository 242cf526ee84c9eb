/*
 * Maps a navigation key and the current selection to a new index on a layout of count items,
 * columns to a row, returning -1 when the key goes nowhere.
 */
#include "gui/controls/ItemNavigation.h"

#include <algorithm>

namespace GUI
{

int NavigationTarget(Keys::Nav key, int sel, const ItemLayout& layout)
{
    if (layout.count <= 0) return -1;
    const int last = layout.count - 1;
    // Columns and page are raised to at least 1, so the modulo below never divides by zero.
    const int columns = std::max(layout.columns, 1);
    const int page = std::max(layout.page, 1);
    switch (key)
    {
    case Keys::Nav::Home:
        return sel != 0 ? 0 : -1;
    case Keys::Nav::End:
        return sel != last ? last : -1;
    case Keys::Nav::Up:
        if (sel < 0) return 0;
        return sel >= columns ? sel - columns : -1;
    case Keys::Nav::Down:
        if (sel < 0) return 0;
        return sel + columns <= last ? sel + columns : -1;
    case Keys::Nav::PageUp:
        return sel != 0 ? std::max(sel - page, 0) : -1;
    case Keys::Nav::PageDown:
        // PageDown without a selection counts from 0: 10 items and a page of 4 give 4.
        return sel != last ? std::min(std::max(sel, 0) + page, last) : -1;
    case Keys::Nav::Left:
        // Left stops at a row's first cell: with 3 columns, item 3 gives 3 % 3 = 0, so -1.
        return layout.sideways && sel > 0 && sel % columns != 0 ? sel - 1 : -1;
    case Keys::Nav::Right:
        return layout.sideways && sel >= 0 && sel < last && (sel + 1) % columns != 0 ? sel + 1 : -1;
    case Keys::Nav::None:
        break;
    }
    return -1;
}

} // namespace GUI
