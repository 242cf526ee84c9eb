// Loads arbitrary bytes as an icon file from a memory stream; what loads must
// survive a save and a reload unchanged.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImage::Run("Icon Image", "fuzz.ico", data, size);
}
