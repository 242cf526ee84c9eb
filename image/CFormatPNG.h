#pragma once
// PNG files, read through the system's PNG library (never written). The rows
// arrive in the engine's byte order; an alpha channel, or a transparency chunk
// turned into one, also goes to a separate 8-bit mask image.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatPNG : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "PNG Image"; }
    const char* GetFilePattern() const override { return "*.png"; }
    // The name ends in "png".
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // False for every image.
    bool CanSave(const ImageData* image) const override;
    // Needs a name ending in "png". Results by the decoded rows' colour type:
    // grey and palette of any depth -> format 1 (grey i for byte i, or the
    // file's palette); RGB -> 5; grey with alpha -> 1 with the grey palette
    // and a mask; RGB with alpha -> 7 and a mask. 16-bit samples keep their
    // high byte; a transparency chunk becomes an alpha channel.
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // The image alone, as from LoadSetFrom, without making the mask that
    // would be thrown away.
    std::unique_ptr<ImageData> Load(const char* path) override;
    std::unique_ptr<ImageData> LoadFrom(IO::IIOStream& stream, const char* name) override;
    bool Save(const char* path, const ImageData* image, const ImageData* alphaMask = nullptr) override;
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;

private:
    std::unique_ptr<ImageSet> Decode(IO::IIOStream& stream, const char* name, bool withMask);
};

} // namespace Zubo::Graphic
