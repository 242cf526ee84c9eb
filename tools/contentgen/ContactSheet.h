#pragma once
// The review picture of the content build: every section and every animation
// frame on a neutral grey, each labelled with its name, small pictures shown
// at twice their size.
#include <string>
#include <vector>

#include "Picture.h"

namespace ContentGen
{

class ContactSheet
{
public:
    void AddSection(const std::string& name, const Picture& picture);
    // frames: (frame label, picture) in order.
    void AddAnimation(const std::string& name, const std::vector<std::pair<std::string, Picture>>& frames);
    // Lays everything out and writes a PNG; false with a reason in error.
    bool Write(const std::string& path, std::string& error) const;

private:
    struct Item
    {
        std::string title;
        std::vector<std::pair<std::string, Picture>> frames;
    };
    std::vector<Item> items_;
};

} // namespace ContentGen
