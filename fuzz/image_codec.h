#pragma once
// The bodies the image codec fuzz targets share. Run: arbitrary bytes are
// loaded through a memory stream by one codec; whatever loads must be saved by
// the same codec and read back unchanged (small images only, to keep each
// input fast). RunThroughConversion: the codec also identifies the bytes, and
// whatever loads is converted with a colour key and saved again, so the
// conversions and the writer see decoded data too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "base/Log.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"

namespace FuzzImage
{

using Fuzz::Check;

inline bool SameImage(const Zubo::Graphic::ImageData& a, const Zubo::Graphic::ImageData& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format() ||
        !(a.GetPalette() == b.GetPalette()))
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.RowAddress(y), b.RowAddress(y), static_cast<std::size_t>(a.RowSize())) != 0)
            return false;
    return true;
}

// The codec of description, found once per target (the log goes quiet then).
inline Zubo::Graphic::IAbstractFormat& Codec(const char* description)
{
    static Zubo::Graphic::IAbstractFormat* codec = [description] {
        Zubo::SetLogMask(0);
        return Zubo::Graphic::GetImageFormatManager().FindFormat(description);
    }();
    Check(codec != nullptr);
    return *codec;
}

// The fuzzer's bytes as a stream to read.
inline void OpenInput(Zubo::IO::MemoryStream& in, const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t nothing = 0;
    in.Open(size > 0 ? data : &nothing, static_cast<std::uint32_t>(size), Zubo::IO::kModeRead);
}

inline int Run(const char* description, const char* name, const std::uint8_t* data, std::size_t size)
{
    using namespace Zubo::Graphic;
    IAbstractFormat* const codec = &Codec(description);
    Zubo::IO::MemoryStream in;
    OpenInput(in, data, size);
    const std::unique_ptr<ImageData> image = codec->LoadFrom(in, name);
    if (!image)
        return 0;
    Check(!image->IsEmpty() && image->Width() >= 1 && image->Height() >= 1);
    Check(ImageData::FitsLimit(image->Width(), image->Height(), image->Format(), image->Pitch()));
    if (std::int64_t(image->Pitch()) * image->Height() > (1 << 20) || !codec->CanSave(image.get()))
        return 0;

    // Room for the largest file either codec writes for it, so the buffer
    // never grows while the rows go out.
    Zubo::IO::ByteBuffer saved;
    saved.Reserve(static_cast<std::uint32_t>(2 * image->Pitch() * image->Height() + 4 * image->Height() + 2048));
    Zubo::IO::MemoryStream out;
    out.Open(&saved, Zubo::IO::kModeWrite);
    Check(codec->SaveTo(out, image.get()));
    out.Close();
    Zubo::IO::MemoryStream again;
    again.Open(saved, Zubo::IO::kModeRead);
    const std::unique_ptr<ImageData> reloaded = codec->LoadFrom(again, name);
    Check(reloaded != nullptr && SameImage(*image, *reloaded));
    return 0;
}

inline int RunThroughConversion(const char* description, const char* name, const std::uint8_t* data,
                                std::size_t size)
{
    using namespace Zubo::Graphic;
    IAbstractFormat* const codec = &Codec(description);
    Zubo::IO::MemoryStream in;
    OpenInput(in, data, size);
    (void)codec->IsStreamOfFormat(in, name);
    const std::unique_ptr<ImageData> image = codec->LoadFrom(in, name);
    // Saving into memory grows the buffer write by write, so only small
    // pictures go on to the conversion and the writer.
    if (!image || std::int64_t(image->Width()) * image->Height() > 4096 || image->Height() > 256)
        return 0;
    ImageData argb;
    if (argb.CreateData(image->Width(), image->Height(), PF_A8R8G8B8))
        image->ConvertInto(&argb, true, 0x00FF00FF);
    Zubo::IO::MemoryStream out;
    out.Open(nullptr, 0, Zubo::IO::kModeWrite);
    codec->SaveTo(out, image.get());
    return 0;
}

} // namespace FuzzImage
