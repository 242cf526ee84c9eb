#pragma once
// Windows bitmaps with the 40-byte information header: 1, 4, 8, 16, 24 and
// 32 bits per pixel, 8- and 4-bit run-length compression and 16-bit bit
// fields on reading; uncompressed bottom-up files on writing. The colour
// table and the pixels are taken to follow the information header directly
// (the data offset of the file header is not used).
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatBMP : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "BMP Image"; }
    const char* GetFilePattern() const override { return "*.bmp"; }
    // The first two bytes are "BM".
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Formats 1, 3, 5, 6, 11 and 12.
    bool CanSave(const ImageData* image) const override;
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // alphaMask is not used.
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
};

} // namespace Zubo::Graphic
