// Feeds arbitrary bytes to the BTN codec through a memory stream; whatever
// loads is converted and saved again.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzImage::RunThroughConversion("BTN Image", "fuzz.btn", data, size);
}
