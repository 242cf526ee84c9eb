#pragma once
// BTN: the engine's own 8-bit picture without a palette. Two 16-bit sides,
// then one palette index per pixel, top row first; the colours always come
// from one built-in palette. Files are known by their extension alone.
#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class Palette;

class CFormatBTN : public AbstractImageFileFormat
{
public:
    const char* GetDescription() const override { return "BTN Image"; }
    const char* GetFilePattern() const override { return "*.btn"; }
    // The path ends in "btn"; the content is not looked at.
    bool IsFileOfFormat(const char* path) override;
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Format 1 with sides that fit the 16-bit header fields.
    bool CanSave(const ImageData* image) const override;
    // Needs a name ending in "btn". Bytes missing at the end read as index 0.
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;

    // Fills palette with the built-in 256 colours.
    static void SetBuiltInPalette(Palette& palette);
};

} // namespace Zubo::Graphic
