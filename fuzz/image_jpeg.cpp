// Loads arbitrary bytes as a JPEG file from a memory stream. The codec writes
// no JPEG files, so what loads is only checked, not saved.
#include "fuzz/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Zubo::Graphic;
    static IAbstractFormat* codec = [] {
        Zubo::SetLogMask(0);
        return GetImageFormatManager().FindFormat("JPEG Image");
    }();
    FuzzImage::Check(codec != nullptr);
    static const std::uint8_t nothing = 0;
    Zubo::IO::MemoryStream in;
    in.Open(size > 0 ? data : &nothing, static_cast<std::uint32_t>(size), Zubo::IO::kModeRead);
    const std::unique_ptr<ImageData> image = codec->LoadFrom(in, "fuzz.jpg");
    if (image)
        FuzzImage::Check(image->Format() == PF_R8G8B8 && image->Width() >= 1 && image->Height() >= 1 &&
                         ImageData::FitsLimit(image->Width(), image->Height(), image->Format(), image->Pitch()));
    return 0;
}
