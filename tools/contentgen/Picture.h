#pragma once
// A straight-alpha 32-bit picture held as 0xAARRGGBB words, the form the
// content build cuts, packs and writes.
#include <cstdint>
#include <vector>

namespace ContentGen
{

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // row-major, width x height

    Picture() = default;
    Picture(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The rectangle (x, y, w, h); pixels outside this picture are transparent.
    Picture Cut(int x, int y, int w, int h) const
    {
        Picture p(w, h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (x + i >= 0 && y + j >= 0 && x + i < width && y + j < height)
                    p.At(i, j) = At(x + i, y + j);
        return p;
    }
    void Paste(const Picture& p, int x, int y)
    {
        for (int j = 0; j < p.height; ++j)
            for (int i = 0; i < p.width; ++i)
                if (x + i >= 0 && y + j >= 0 && x + i < width && y + j < height)
                    At(x + i, y + j) = p.At(i, j);
    }
};

} // namespace ContentGen
