// Image decoding and pixel conversion speed.
//
// Decoding: each case decodes the same file with our codec and with stb_image
// and the ratio ours / stb_image is printed at the end (target: at most 1.0).
// Files are made at start-up in a scratch folder: 32-bit TGA, raw and
// run-length encoded, at 1024 x 1024 and 4096 x 4096. More formats join by
// adding rows to DecodeCases().
//
// Conversion: the most used ones (7 -> 4, 5 -> 7, 1 -> 7 with palette) in
// megapixels per second.
#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#include "DecodeBench.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A picture like game art: flat areas (long runs) beside noisy ones.
void Paint(ImageData& image)
{
    // A fixed seed makes every run paint the same picture, so timings from different runs compare
    // like for like.
    std::uint32_t seed = 12345;
    for (int y = 0; y < image.Height(); ++y)
    {
        std::uint8_t* row = image.RowAddress(y);
        for (int x = 0; x < image.Width(); ++x)
        {
            std::uint32_t v;
            // Pixels are grouped in 32 x 32 blocks, and two diagonals in three are flat. For
            // example, x = 40, y = 10 gives 1 + 0 = 1, and 1 % 3 != 0 selects a flat, opaque
            // colour taken from the block's coordinates.
            if (((x >> 5) + (y >> 5)) % 3 != 0)
                v = 0xFF000000u | (static_cast<std::uint32_t>((x >> 5) * 40503u + (y >> 5) * 9001u) & 0xFFFFFF);
            else
            {
                // Noisy pixels take the whole 32-bit state of this linear congruential step, alpha
                // included.
                seed = seed * 1664525u + 1013904223u;
                v = seed;
            }
            // memcpy stores the word in the machine's byte order without alignment or aliasing
            // concerns.
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

// Writes the value little-endian, low byte first, as TGA header fields are stored.
void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A run-length encoded 32-bit TGA, bottom row first, packets within rows.
Bytes EncodeTgaRle(const ImageData& image)
{
    // Header byte 2 is image type 10, run-length true colour. Width, height, 32 bits per pixel and
    // descriptor 8 follow. The descriptor gives 8 alpha bits and leaves the top-left origin bit
    // clear, which is why rows go bottom first.
    Bytes file{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(file, image.Width());
    Put16(file, image.Height());
    file.push_back(32);
    file.push_back(8);
    const int w = image.Width();
    for (int y = image.Height() - 1; y >= 0; --y)
    {
        const auto* px = reinterpret_cast<const std::uint8_t*>(image.RowAddress(y));
        auto same = [&](int a, int b) { return std::memcmp(px + 4 * a, px + 4 * b, 4) == 0; };
        int x = 0;
        while (x < w)
        {
            int run = 1;
            // A run never crosses a row and stops at 128 pixels, because the count is stored as
            // run - 1 in the header's low 7 bits.
            while (x + run < w && run < 128 && same(x, x + run))
                ++run;
            if (run > 1)
            {
                // The high bit marks a repeat packet, and one pixel follows it. Five equal pixels,
                // for example, give header 0x84 and then 4 bytes.
                file.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
                file.insert(file.end(), px + 4 * x, px + 4 * x + 4);
                x += run;
                continue;
            }
            int literal = 1;
            // A literal stops where the next two pixels are equal, so that they can start a repeat
            // packet on the next pass.
            while (x + literal < w && literal < 128 && !(x + literal + 1 < w && same(x + literal, x + literal + 1)))
                ++literal;
            // A raw packet's header is count - 1 with the high bit clear, followed by every pixel
            // of the literal.
            file.push_back(static_cast<std::uint8_t>(literal - 1));
            file.insert(file.end(), px + 4 * x, px + 4 * (x + literal));
            x += literal;
        }
    }
    return file;
}

std::vector<DecodeCase> DecodeCases(const Scratch& scratch)
{
    std::vector<DecodeCase> cases;
    IAbstractFormat* tga = GetImageFormatManager().FindFormat("TGA Image");
    for (int size : {1024, 4096})
    {
        ImageData image;
        image.CreateData(size, size, PF_A8R8G8B8);
        Paint(image);
        const std::string side = std::to_string(size) + "x" + std::to_string(size);
        const std::string raw = scratch.File("raw" + side + ".tga");
        // The raw file comes from the engine's own TGA writer, and the RLE file from the encoder
        // above.
        tga->Save(raw.c_str(), &image);
        cases.push_back({"TGA raw 32-bit " + side, "TGA Image", raw});
        const std::string rle = scratch.File("rle" + side + ".tga");
        const Bytes encoded = EncodeTgaRle(image);
        std::ofstream(rle, std::ios::binary)
            .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
        cases.push_back({"TGA RLE 32-bit " + side, "TGA Image", rle});
    }
    // BMP, PCX and further formats: add their files and rows here.
    return cases;
}

void RegisterConversions()
{
    const struct
    {
        const char* label;
        int from;
        int to;
    } conversions[] = {{"convert 7->4", PF_A8R8G8B8, PF_R5G6B5},
                       {"convert 5->7", PF_R8G8B8, PF_A8R8G8B8},
                       {"convert 1->7 palette", PF_INDEX8, PF_A8R8G8B8}};
    for (const auto& c : conversions)
    {
        // c is captured by value because the lambda runs after the loop and the table are gone.
        benchmark::RegisterBenchmark(c.label, [c](benchmark::State& state) {
            const int side = 1024;
            ImageData source;
            source.CreateData(side, side, c.from);
            // Source bytes follow the pattern i * 7 + y, truncated to a byte, so the rows are not
            // uniform.
            for (int y = 0; y < side; ++y)
                for (int i = 0; i < source.RowSize(); ++i)
                    source.RowAddress(y)[i] = static_cast<std::uint8_t>(i * 7 + y);
            for (int i = 0; i < source.GetPalette().Count(); ++i)
                source.GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                             static_cast<std::uint8_t>(255 - i));
            // The target is made once, outside the timed loop, so that only ConvertInto is
            // measured.
            ImageData target;
            target.CreateData(side, side, c.to);
            for (auto _ : state)
            {
                source.ConvertInto(&target, false, 0);
                benchmark::DoNotOptimize(target.Data());
            }
            // An iteration-invariant rate multiplies by the iteration count and divides by time.
            // Here 1024 * 1024 / 1e6 = 1.048576 megapixels per iteration, reported per second.
            state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(side) * side / 1e6,
                                                          benchmark::Counter::kIsIterationInvariantRate);
        })->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    Scratch scratch("corvanta-bench-images");
    // The files must exist before registration, because each case holds only a path to its file.
    const std::vector<DecodeCase> cases = DecodeCases(scratch);
    RegisterDecoding(cases);
    RegisterConversions();
    RunAndPrintRatios(&argc, argv, cases, "Decode time ours / stb_image (target <= 1.0):");
    return 0;
}
