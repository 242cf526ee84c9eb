#pragma once
// TGA files: the 18-byte header, an optional colour map, and raw or
// run-length encoded pixels (8, 15/16, 24 and 32 bits). The extension, the
// developer area and the footer are not read or written; the footer only
// serves to recognise a file.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatTGA : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "TGA Image"; }
    const char* GetFilePattern() const override { return "*.tga"; }
    // The footer signature in the last 26 bytes, or else a name ending in "tga".
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Formats 1, 3, 5, 6 and 7.
    bool CanSave(const ImageData* image) const override;
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // alphaMask: for a 24-bit image, an 8-bit image of the same size whose bytes
    // become the alpha of a 32-bit file.
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
};

} // namespace Zubo::Graphic
