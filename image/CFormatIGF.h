#pragma once
// IGF: the engine's own raw image file. A 14-byte header, the pixel rows as
// they lie in memory (top row first), and for type 6 a palette. It can also
// write a multi-frame animation file (type 8), which it does not read back.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatIGF : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "IGF Image"; }
    const char* GetFilePattern() const override { return "*.igf"; }
    // The first byte is 1, 5, 6 or 7.
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Formats 1, 3, 4, 5, 6, 7 with sides that fit the 16-bit header fields.
    bool CanSave(const ImageData* image) const override;
    bool CanSaveSet(const ImageSet* set) const override;
    // Needs a name ending in "igf".
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
    // One frame: a single-image file; more: an animation file.
    bool SaveSet(const char* path, const ImageSet* set) override;
    bool SaveSetTo(IO::IIOStream& stream, const ImageSet* set, const char* name) override;
};

} // namespace Zubo::Graphic
