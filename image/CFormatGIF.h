#pragma once
// GIF files: single pictures and animations. Every frame loads as an 8-bit
// indexed picture of the logical screen's size with its own palette and its
// display time; the frame's pixels sit at their place on the screen. Saving
// writes GIF89a: one picture with a global colour table, or an animation with
// a local colour table per frame.
#include <cstdint>

#include "image/AbstractImageFileFormat.h"

namespace Zubo::Graphic
{

class CFormatGIF : public AbstractImageFileFormat
{
public:
    // Loading keeps at most this many frames, and stops adding frames once their
    // pixels together would pass kMaxLoadBytes, or kMaxPixelsPerByte for every
    // byte of the file; the frames read so far are kept. (A 12-bit code stands
    // for at most 4096 pixels, so no file describes more than that per byte.)
    static constexpr int kMaxFrames = 10000;
    static constexpr std::int64_t kMaxLoadBytes = std::int64_t(256) * 1024 * 1024;
    static constexpr std::int64_t kMaxPixelsPerByte = 4096;

    const char* GetDescription() const override { return "GIF Image"; }
    const char* GetFilePattern() const override { return "*.gif"; }
    // The name ends in "gif".
    bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) override;
    // Format 1.
    bool CanSave(const ImageData* image) const override;
    // The first frame's image has format 1.
    bool CanSaveSet(const ImageSet* set) const override;
    std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) override;
    // alphaMask is not used: a transparent colour becomes the file's transparent index.
    bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) override;
    // Refuses (before creating the file) sets whose frames differ in size or
    // format from the first.
    bool SaveSet(const char* path, const ImageSet* set) override;
    bool SaveSetTo(IO::IIOStream& stream, const ImageSet* set, const char* name) override;
};

} // namespace Zubo::Graphic
