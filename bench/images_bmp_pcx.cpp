// BMP and PCX decoding speed against stb_image, on the same pictures in one
// run; the ratio ours / stb_image is printed at the end (target: at most 1.0).
//
// Cases: BMP 24-bit and 8-bit (uncompressed, as the engine writes them) and
// PCX 8-bit, each at 1024 x 1024 and 4096 x 4096. stb_image reads no PCX, so
// the PCX case is timed against stb_image reading the same picture as a
// run-length encoded colour-mapped TGA, the nearest format it has: one byte
// per pixel, compressed in runs, with a 256-entry palette.
//
// Files are made at start-up in a scratch folder; both decoders read them
// from there.
#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#include "DecodeBench.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Log.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"

using namespace Zubo::Graphic;

namespace
{

using namespace DecodeBench;

using Bytes = std::vector<std::uint8_t>;

// Like game art: flat blocks (long runs) beside noisy ones. value(x, y, noise)
// gives the bytes of one pixel channel.
template <class Value> void Paint(ImageData& image, int channels, Value value)
{
    std::uint32_t seed = 12345;
    for (int y = 0; y < image.Height(); ++y)
    {
        std::uint8_t* row = image.RowAddress(y);
        for (int x = 0; x < image.Width(); ++x)
        {
            const bool flat = ((x >> 5) + (y >> 5)) % 3 != 0;
            for (int c = 0; c < channels; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                row[channels * x + c] = value(x, y, c, flat ? -1 : static_cast<int>(seed >> 24));
            }
        }
    }
}

ImageData TrueColour(int side)
{
    ImageData image;
    image.CreateData(side, side, PF_R8G8B8);
    Paint(image, 3, [](int x, int y, int c, int noise) {
        return static_cast<std::uint8_t>(noise >= 0 ? noise : ((x >> 5) * 40503 + (y >> 5) * 9001) >> (8 * c));
    });
    return image;
}

ImageData Indexed(int side)
{
    ImageData image;
    image.CreateData(side, side, PF_INDEX8);
    Paint(image, 1, [](int x, int y, int, int noise) {
        return static_cast<std::uint8_t>(noise >= 0 ? noise : (x >> 5) * 37 + (y >> 5) * 11);
    });
    for (int i = 0; i < 256; ++i)
        image.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                    static_cast<std::uint8_t>(255 - i));
    return image;
}

void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A run-length encoded colour-mapped TGA (type 9) of an 8-bit image.
Bytes EncodeTgaRle8(const ImageData& image)
{
    Bytes file{0, 1, 9};
    Put16(file, 0);
    Put16(file, 256);
    file.push_back(24);
    Put16(file, 0);
    Put16(file, 0);
    Put16(file, image.Width());
    Put16(file, image.Height());
    file.push_back(8);
    file.push_back(0);
    for (int i = 0; i < 256; ++i)
    {
        const std::uint32_t c = image.GetPalette().Color(i);
        file.push_back(static_cast<std::uint8_t>(c));
        file.push_back(static_cast<std::uint8_t>(c >> 8));
        file.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    const int w = image.Width();
    for (int y = image.Height() - 1; y >= 0; --y)
    {
        const std::uint8_t* px = image.RowAddress(y);
        int x = 0;
        while (x < w)
        {
            int run = 1;
            while (x + run < w && run < 128 && px[x + run] == px[x])
                ++run;
            if (run > 1)
            {
                file.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
                file.push_back(px[x]);
                x += run;
                continue;
            }
            int literal = 1;
            while (x + literal < w && literal < 128 && !(x + literal + 1 < w && px[x + literal] == px[x + literal + 1]))
                ++literal;
            file.push_back(static_cast<std::uint8_t>(literal - 1));
            file.insert(file.end(), px + x, px + x + literal);
            x += literal;
        }
    }
    return file;
}

std::vector<DecodeCase> DecodeCases(const Scratch& scratch)
{
    ImageFormatManager& manager = GetImageFormatManager();
    IAbstractFormat* bmp = manager.FindFormat("BMP Image");
    IAbstractFormat* pcx = manager.FindFormat("PCX Image");
    std::vector<DecodeCase> cases;
    for (int side : {1024, 4096})
    {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const ImageData rgb = TrueColour(side);
        const ImageData indexed = Indexed(side);

        const std::string bmp24 = scratch.File("rgb" + size + ".bmp");
        bmp->Save(bmp24.c_str(), &rgb);
        cases.push_back({"BMP 24-bit " + size, "BMP Image", bmp24, bmp24});

        const std::string bmp8 = scratch.File("indexed" + size + ".bmp");
        bmp->Save(bmp8.c_str(), &indexed);
        cases.push_back({"BMP 8-bit " + size, "BMP Image", bmp8, bmp8});

        const std::string pcx8 = scratch.File("indexed" + size + ".pcx");
        pcx->Save(pcx8.c_str(), &indexed);
        const std::string tga8 = scratch.File("indexed" + size + ".tga");
        const Bytes tga = EncodeTgaRle8(indexed);
        std::ofstream(tga8, std::ios::binary)
            .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
        cases.push_back({"PCX 8-bit " + size, "PCX Image", pcx8, tga8});
    }
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    Scratch scratch("corvanta-bench-bmp-pcx");
    const std::vector<DecodeCase> cases = DecodeCases(scratch);
    RegisterDecoding(cases);
    RunAndPrintRatios(&argc, argv, cases, "Decode time ours / stb_image (target <= 1.0; PCX against an RLE colour-mapped TGA):");
    return 0;
}
