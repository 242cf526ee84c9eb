#pragma once
// DDS surface files of one kind: uncompressed 32-bit pixels with alpha
// (A8R8G8B8), top row first. Only the first surface is read; mipmaps, cube
// faces and volume slices are ignored. There is no writer.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatDDS : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "DDS Image"; }
    const char* GetFilePattern() const override { return "*.dds"; }
    // The first four bytes are "DDS ".
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // False for every image: nothing is written.
    bool CanSave(const ImageData* image) const override;
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
};

} // namespace Zubo::Graphic
