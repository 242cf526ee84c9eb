/*
 * Collects pictures through Add, then Pack places them in one fixed order and draws every page at
 * once. Pack rebuilds the sections and pages from scratch, so it can be run again after more
 * additions. Sections record each picture's rectangle inside its border, in Add order, while
 * placement follows height.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace ContentGen
{

bool AtlasPacker::Add(const std::string& name, Picture picture)
{
    // The 2 is the one-pixel border on each side: on a 256-pixel page a picture up to 254 pixels
    // wide still fits.
    if (picture.width < 1 || picture.height < 1 || picture.width + 2 > pageSize_ || picture.height + 2 > pageSize_)
        return false;
    items_.emplace_back(name, std::move(picture));
    return true;
}

void AtlasPacker::Pack()
{
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so pictures of equal size keep their Add order and the layout repeats exactly.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Picture& pa = items_[a].second;
        const Picture& pb = items_[b].second;
        if (pa.height != pb.height)
            return pa.height > pb.height;
        return pa.width > pb.width;
    });
    placed_.assign(items_.size(), {});
    pages_.clear();
    int page = -1, x = 0, y = 0, shelf = 0;
    for (const std::size_t i : order)
    {
        const Picture& p = items_[i].second;
        const int w = p.width + 2, h = p.height + 2;
        // page < 0 forces the first page; otherwise a picture too wide for the rest of the shelf
        // starts a new shelf under the tallest picture so far.
        if (page < 0 || x + w > pageSize_)
        {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (page < 0 || y + h > pageSize_)
        {
            pages_.emplace_back(pageSize_, pageSize_);
            ++page;
            x = y = shelf = 0;
        }
        Picture& target = pages_[page];
        // The picture with its edge pixels repeated one pixel outward.
        for (int j = -1; j <= p.height; ++j)
            for (int k = -1; k <= p.width; ++k)
                target.At(x + 1 + k, y + 1 + j) =
                    p.At(std::clamp(k, 0, p.width - 1), std::clamp(j, 0, p.height - 1));
        placed_[i] = {items_[i].first, page, x + 1, y + 1, p.width, p.height};
        x += w;
        shelf = std::max(shelf, h);
    }
    // Trim each page's unused bottom rows to the next power of two.
    for (std::size_t n = 0; n < pages_.size(); ++n)
    {
        int used = 0;
        for (const PackedSection& s : placed_)
            if (s.page == static_cast<int>(n))
                used = std::max(used, s.y + s.h + 1);
        // E.g. a lowest section at y 1 with height 60 uses rows up to 62 with its border, so the
        // page keeps 64 rows.
        int h = 1;
        while (h < used)
            h *= 2;
        pages_[n] = pages_[n].Cut(0, 0, pageSize_, h);
    }
}

} // namespace ContentGen
