// Loads arbitrary bytes as a GIF file from a memory stream, every frame of it;
// the first frame must survive a save and a reload unchanged.
#include "fuzz/image_codec.h"
#include "image/ImageSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The whole set too, so that every frame's decoding runs.
    static Zubo::Graphic::IAbstractFormat* codec = [] {
        Zubo::SetLogMask(0);
        return Zubo::Graphic::GetImageFormatManager().FindFormat("GIF Image");
    }();
    static const std::uint8_t nothing = 0;
    Zubo::IO::MemoryStream in;
    in.Open(size > 0 ? data : &nothing, static_cast<std::uint32_t>(size), Zubo::IO::kModeRead);
    const std::unique_ptr<Zubo::Graphic::ImageSet> set = codec->LoadSetFrom(in, "fuzz.gif");
    if (set)
        for (const auto& frame : set->frames)
            FuzzImage::Check(frame && !frame->layers.empty() && frame->layers[0]->image &&
                             frame->layers[0]->image->Format() == Zubo::Graphic::PF_INDEX8);
    return FuzzImage::Run("GIF Image", "fuzz.gif", data, size);
}
