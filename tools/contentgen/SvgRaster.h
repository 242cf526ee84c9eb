#pragma once
// Rasterises an SVG file with librsvg at one document unit per pixel.
#include <string>

#include "Picture.h"

namespace ContentGen
{

class SvgRaster
{
public:
    // The whole document as a straight-alpha picture; false with a reason in
    // error when the file cannot be read or drawn.
    static bool Render(const std::string& path, Picture& out, std::string& error);
};

} // namespace ContentGen
