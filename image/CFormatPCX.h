#pragma once
// PCX files with 8 bits per plane: one plane (256 colours, the palette at the
// end of the file) or three planes (24-bit colour), each scan line run-length
// encoded.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatPCX : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "PCX Image"; }
    const char* GetFilePattern() const override { return "*.pcx"; }
    // The first byte is 10.
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Formats 1 and 5, at most 65535 pixels each way (16-bit header fields).
    bool CanSave(const ImageData* image) const override;
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // alphaMask is not used.
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
};

} // namespace Zubo::Graphic
