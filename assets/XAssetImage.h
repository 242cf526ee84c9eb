#pragma once
// Image assets loaded as pixels by the engine ("AsImage" = "1") and the
// sections of them. An image keeps its own copy of the picture; a section
// is a view into those pixels (no copy) plus the section record the
// renderer draws. The engine has no texture for them: the texture pointer
// and the record stay empty, and a section must not outlive its image.
#include <memory>

#include "devices/SectionRecord.h"
#include "devices/XAsset.h"
#include "image/ContextDescriptor.h"

namespace Zubo::Gamebase
{
class XTexture;
}

namespace Torvex::Asset
{

class XAssetImage final : public XAsset
{
public:
    // Drops the pixels.
    bool Clear() override;
    // "Texture": the texture pointer (never set by the engine).
    void* Get(const char* what) override;

    // Takes a copy of picture (size, format, pitch, palette, colour key).
    // False when it cannot be copied (empty picture, no memory).
    bool Assign(const Zubo::Graphic::ImageData& picture);

    bool HasPixels() const { return !image_.IsEmpty(); }
    Zubo::Graphic::ContextDescriptor& Image() { return image_; }
    const Zubo::Graphic::ContextDescriptor& Image() const { return image_; }
    Zubo::Gamebase::XTexture* Texture() const { return texture_; }

private:
    Zubo::Gamebase::XTexture* texture_ = nullptr;
    Zubo::Graphic::ContextDescriptor image_;
};

class XAssetImageSection final : public XAsset
{
public:
    // "Section": the address of the section record.
    void* Get(const char* what) override;

    // Points the view at (x, y, width, height) of image's pixels. An origin
    // outside the image views it from its first pixel; width and height are
    // cut to what remains of the image (logged once with name). In 1-, 2-
    // and 4-bit images x must fall on a byte boundary, else the view stays
    // empty (logged). False when the view is empty.
    bool Attach(XAssetImage& image, int x, int y, int width, int height, const char* name);

    SectionRecord& Section() { return section_; }
    const SectionRecord& Section() const { return section_; }
    const Zubo::Graphic::ContextDescriptor& View() const { return view_; }

private:
    SectionRecord section_;
    Zubo::Graphic::ContextDescriptor view_;
};

} // namespace Torvex::Asset
