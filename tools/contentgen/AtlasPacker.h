#pragma once
// Packs named pictures into atlas pages on shelves, tallest first. Every
// picture gets a one-pixel border that repeats its edge pixels, so a section
// drawn stretched or filtered never picks up its neighbour.
#include <string>
#include <vector>

#include "Picture.h"

namespace ContentGen
{

struct PackedSection
{
    std::string name;
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

class AtlasPacker
{
public:
    explicit AtlasPacker(int pageSize) : pageSize_(pageSize) {}
    // Adds a picture; false when it cannot fit on a page at all.
    bool Add(const std::string& name, Picture picture);
    // Places everything (deterministic for the same additions) and draws the pages.
    void Pack();
    const std::vector<Picture>& Pages() const { return pages_; }
    // In the order of Add.
    const std::vector<PackedSection>& Sections() const { return placed_; }

private:
    int pageSize_;
    std::vector<std::pair<std::string, Picture>> items_;
    std::vector<PackedSection> placed_;
    std::vector<Picture> pages_;
};

} // namespace ContentGen
