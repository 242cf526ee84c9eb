// Loads arbitrary bytes as a DDS file from a memory stream.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImage::Run("DDS Image", "fuzz.dds", data, size);
}
