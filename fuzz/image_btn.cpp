// Feeds arbitrary bytes to the BTN codec through a memory stream. Whatever it
// loads is converted and saved again, small pictures only, so the writers and
// conversions see decoded data too.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/MemoryStream.h"
#include "base/Log.h"

using namespace Zubo::Graphic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (Zubo::SetLogMask(0), true);
    (void)quiet;
    static IAbstractFormat* codec = GetImageFormatManager().FindFormat("BTN Image");
    Zubo::IO::MemoryStream in;
    in.Open(size > 0 ? data : reinterpret_cast<const std::uint8_t*>(""), static_cast<std::uint32_t>(size), 1);
    (void)codec->IsStreamOfFormat(in, "fuzz.btn");
    std::unique_ptr<ImageData> image = codec->LoadFrom(in, "fuzz.btn");
    // Saving into memory grows the buffer write by write, so only small
    // pictures go on to the conversion and the writer.
    if (!image || std::int64_t(image->Width()) * image->Height() > 4096 || image->Height() > 256)
        return 0;
    ImageData argb;
    if (argb.CreateData(image->Width(), image->Height(), PF_A8R8G8B8))
        image->ConvertInto(&argb, true, 0x00FF00FF);
    Zubo::IO::MemoryStream out;
    out.Open(nullptr, 0, 2);
    codec->SaveTo(out, image.get());
    return 0;
}
