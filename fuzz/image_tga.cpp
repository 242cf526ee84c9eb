// Feeds arbitrary bytes to the TGA codec through a memory stream; whatever
// loads is converted and saved again.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImage::RunThroughConversion("TGA Image", "fuzz.tga", data, size);
}
