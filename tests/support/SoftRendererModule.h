#pragma once
// The software renderer module as tests outside the plug-in folder use it:
// loaded from the program folder once per test program, its picture read
// back through a screenshot.
#include <cstdint>
#include <string>
#include <vector>

namespace Zubo::Gamebase
{
class XRenderer;
}

namespace TestSupport
{

// RendererSoft.so's renderer; null when the module is missing.
Zubo::Gamebase::XRenderer* SoftRenderer();

// A picture as 0x00RRGGBB words, row by row.
struct RgbPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// The renderer's picture (ReadPixels); empty when there is none.
RgbPicture Screenshot(Zubo::Gamebase::XRenderer& renderer);
// A 24- or 32-bit image file as RGB words; empty when it cannot be read.
RgbPicture ReadRgb(const std::string& path);

} // namespace TestSupport
