#pragma once
// JPEG files, read through the system's JPEG library (never written). Grey and
// colour pictures load as 24-bit images (blue, green, red); CMYK and YCCK
// pictures are refused.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatJPG : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "JPEG Image"; }
    const char* GetFilePattern() const override { return "*.jpg;*.jpeg"; }
    // The name ends in "jpg" or "jpeg".
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Format 5, though Save writes nothing.
    bool CanSave(const ImageData* image) const override;
    // A file whose data ends early keeps the rows decoded before that point,
    // the rest black; one that ends before the first row fails.
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // Always false, and no file is created.
    bool Save(const char* path, const ImageData* image, const ImageData* alphaMask = nullptr) override;
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
};

} // namespace Zubo::Graphic
