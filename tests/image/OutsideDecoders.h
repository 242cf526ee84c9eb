#pragma once
// Decoders this project did not write, for checking ours against them:
// ImageMagick's convert (makes test files and exports what it reads as raw
// RGBA) and stb_image (compiled once in StbImageImpl.cpp). Tests that need
// convert skip when it is missing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <stb/stb_image.h>

#include "image/ImageData.h"

namespace ImageTest
{

// Pixels as red, green, blue, alpha bytes, row after row from the top.
struct Rgba
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// ImageMagick's convert, or "" when this machine has none.
inline const std::string& ConvertProgram()
{
    static const std::string program = [] {
        for (const char* candidate : {"/usr/bin/convert", "convert"})
        {
            const std::string probe = std::string(candidate) + " -version 2>/dev/null";
            FILE* pipe = ::popen(probe.c_str(), "r");
            if (pipe == nullptr)
                continue;
            std::string text;
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
                text += buffer;
            const int status = ::pclose(pipe);
            if (status == 0 && text.find("ImageMagick") != std::string::npos)
                return std::string(candidate);
        }
        return std::string();
    }();
    return program;
}

// Runs convert with the arguments (each single-quoted); true on success.
inline bool Convert(const std::vector<std::string>& args)
{
    std::string command = ConvertProgram();
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " 2>/dev/null";
    return !ConvertProgram().empty() && std::system(command.c_str()) == 0;
}

// Writes a binary PPM (P6) or, with alpha, a PAM of RGBA pixels.
inline bool WriteNetpbm(const std::string& path, const Rgba& image, bool alpha)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    if (alpha)
        std::fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image.width,
                     image.height);
    else
        std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        std::fwrite(&image.pixels[i], 1, alpha ? 4 : 3, file);
    return std::fclose(file) == 0;
}

// A picture for the cross-checks. With palette 2, 16 or 256 it uses at most
// that many colours (so convert can store it indexed without changing it);
// with 0 it is full colour, its alpha varying too. The top rows hold long
// runs of one colour, the rest changes from pixel to pixel, so run-length
// encoders write both runs and literal stretches.
inline Rgba TestPicture(int width, int height, int palette)
{
    Rgba image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int u = y < height / 3 ? x / 9 : x;
            int r = 0, g = 0, b = 0, a = 255;
            switch (palette)
            {
            case 2:
                r = g = b = ((u + y) % 3 == 0) ? 200 : 30;
                b = ((u + y) % 3 == 0) ? 40 : 220;
                break;
            case 16:
                r = (u % 4) * 85;
                g = (y % 2) * 255;
                b = ((u / 4 + y) % 2) * 200;
                break;
            case 256:
                r = (u * 7 % 6) * 51;
                g = (y * 5 % 6) * 51;
                b = ((u + y) % 5) * 60;
                break;
            default:
                r = (u * 7) ^ y;
                g = y * 11 + u;
                b = (u * y) & 0xFF;
                a = (u * 13 + y * 3) & 0xFF;
                break;
            }
            for (int v : {r, g, b, a})
                image.pixels.push_back(static_cast<std::uint8_t>(v));
        }
    return image;
}

// What ImageMagick reads from the file, exported as 8-bit RGBA.
inline Rgba MagickDecode(const std::string& path, int width, int height)
{
    Rgba result;
    const std::string raw = path + ".rgba";
    if (!Convert({path, "-depth", "8", "rgba:" + raw}))
        return result;
    FILE* file = std::fopen(raw.c_str(), "rb");
    if (file == nullptr)
        return result;
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const std::size_t got = std::fread(result.pixels.data(), 1, result.pixels.size(), file);
    std::fclose(file);
    ::unlink(raw.c_str());
    if (got != result.pixels.size())
        return Rgba{};
    result.width = width;
    result.height = height;
    return result;
}

// What stb_image reads from the file (empty when it refuses it).
inline Rgba StbDecode(const std::string& path)
{
    Rgba result;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &result.width, &result.height, &channels, 4);
    if (pixels == nullptr)
        return Rgba{};
    result.pixels.assign(pixels, pixels + static_cast<std::size_t>(result.width) * result.height * 4);
    stbi_image_free(pixels);
    return result;
}

// Our image's colours as RGBA (alpha 255) for the formats the codecs load.
inline Rgba ToRgba(const Zubo::Graphic::ImageData& image)
{
    using namespace Zubo::Graphic;
    Rgba result;
    result.width = image.Width();
    result.height = image.Height();
    result.pixels.reserve(static_cast<std::size_t>(result.width) * result.height * 4);
    for (int y = 0; y < image.Height(); ++y)
    {
        const std::uint8_t* row = image.RowAddress(y);
        for (int x = 0; x < image.Width(); ++x)
        {
            std::uint32_t rgb = 0;
            switch (image.Format())
            {
            case PF_INDEX8:
                rgb = image.GetPalette().Color(row[x]);
                break;
            case PF_INDEX4:
                rgb = image.GetPalette().Color((x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4);
                break;
            case PF_INDEX1:
                rgb = image.GetPalette().Color((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case PF_R8G8B8:
                rgb = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
                break;
            case PF_X8R8G8B8:
            case PF_A8R8G8B8:
                rgb = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16);
                break;
            default:
                break;
            }
            result.pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
            result.pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
            result.pixels.push_back(static_cast<std::uint8_t>(rgb));
            result.pixels.push_back(255);
        }
    }
    return result;
}

// The first pixel whose colour differs (alpha aside), as "x,y: r g b vs r g b",
// or "" when the pictures agree; a size mismatch is reported as such.
inline std::string FirstColourDifference(const Rgba& ours, const Rgba& theirs)
{
    if (ours.width != theirs.width || ours.height != theirs.height || ours.pixels.size() != theirs.pixels.size())
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + " vs " +
               std::to_string(theirs.width) + "x" + std::to_string(theirs.height);
    for (std::size_t i = 0; i < ours.pixels.size(); i += 4)
    {
        if (ours.pixels[i] == theirs.pixels[i] && ours.pixels[i + 1] == theirs.pixels[i + 1] &&
            ours.pixels[i + 2] == theirs.pixels[i + 2])
            continue;
        const std::size_t pixel = i / 4;
        auto colour = [&](const Rgba& p) {
            return std::to_string(p.pixels[i]) + " " + std::to_string(p.pixels[i + 1]) + " " +
                   std::to_string(p.pixels[i + 2]);
        };
        return std::to_string(pixel % ours.width) + "," + std::to_string(pixel / ours.width) + ": " + colour(ours) +
               " vs " + colour(theirs);
    }
    return "";
}

} // namespace ImageTest
