#pragma once
// Icon files: the first picture of the file is read (16 colours, 256 colours or
// 24 bits) as an image plus a mask, a format 1 image holding 255 where the icon
// is opaque and 0 where its AND bitmap makes it transparent. Saving writes one
// 256-colour icon from an 8-bit indexed image.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatIcon : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "Icon Image"; }
    const char* GetFilePattern() const override { return "*.ico"; }
    // The name ends in "ico" and the directory's type word is 1.
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Format 1, at most 256 pixels each way.
    bool CanSave(const ImageData* image) const override;
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // alphaMask: an 8-bit image of the same size; its zero pixels become
    // transparent. Without one, the image's transparent colour (if any) does.
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
};

} // namespace Zubo::Graphic
