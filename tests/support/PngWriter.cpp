/*
 * Encodes an RgbPicture as an 8-bit RGB PNG through libpng, one row at a time, reusing a single
 * row buffer.
 */
#include "support/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace TestSupport
{

bool WritePng(const std::string& path, const RgbPicture& picture)
{
    // Zero or negative sizes are refused before any file is created.
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // info is made only when png was; if either is null, the writing is skipped and written stays
    // false.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
    // On an error libpng jumps back here, setjmp then returns nonzero, and control falls through
    // to the cleanup with written still false.
    if (png && info && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Maximum zlib compression, trading speed for smaller files.
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const std::uint32_t rgb = picture.At(x, y);
                // Red comes from bits 16 to 23, green from bits 8 to 15 and blue from bits 0 to 7,
                // so 0x112233 becomes the bytes 0x11, 0x22, 0x33.
                row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(rgb >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // After a successful fopen the file is closed on every path; true needs both the whole image
    // written and a clean close.
    return std::fclose(file) == 0 && written;
}

} // namespace TestSupport
