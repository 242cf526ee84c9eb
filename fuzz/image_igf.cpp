// Feeds arbitrary bytes to the IGF codec through a memory stream; whatever
// loads is converted and saved again.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImage::RunThroughConversion("IGF Image", "fuzz.igf", data, size);
}
