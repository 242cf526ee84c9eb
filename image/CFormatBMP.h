#pragma once
// Windows bitmaps: information headers of 40, 52, 56, 108 and 124 bytes; 1,
// 4, 8, 16, 24 and 32 bits per pixel, 8- and 4-bit run-length compression and
// 16- and 32-bit bit fields on reading; uncompressed bottom-up files with the
// 40-byte header on writing. The pixels are read where the file header's data
// offset says (directly behind the colour table when it is 0).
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
