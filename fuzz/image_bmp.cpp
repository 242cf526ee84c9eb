// Loads arbitrary bytes as a BMP file from a memory stream; what loads must
// survive a save and a reload unchanged.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImage::Run("BMP Image", "fuzz.bmp", data, size);
}
