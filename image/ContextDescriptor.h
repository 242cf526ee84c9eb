#pragma once
// A drawing surface over an ImageData: knows its bit depth, keeps a clip
// rectangle and picks per-depth pixel routines, so drawing code can put and
// get pixels and copy clipped blocks between surfaces.
#include <cstdint>

#include "image/ImageData.h"

namespace Zubo::Graphic
{

// Inclusive rectangle.
struct ClipRect
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

// What a display surface tells about its pixel memory.
struct SurfaceDesc
{
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes per row; 0: the row size of width pixels
    int depth = 0; // bits per pixel
    bool hasColorKey = false;
    std::uint32_t colorKey = 0;
};

struct PixelRoutines;

class ContextDescriptor : public ImageData
{
public:
    ContextDescriptor();
    ~ContextDescriptor() override;
    ContextDescriptor(const ContextDescriptor& other);
    ContextDescriptor& operator=(const ContextDescriptor& other);

    // Converts, then follows the new depth (routines, clip rectangle).
    bool ConvertSelfTo(int format, int pitch = 0, bool useKey = false, std::uint32_t key = 0, int x = 0, int y = 0,
                       int width = 0, int height = 0) override;
    // Both also set the clip rectangle to the whole image and select the routines.
    bool Attach(int width, int height, int pitch, int format, void* data) override;
    bool CreateData(int width, int height, int format, int pitch = 0) override;
    // Takes the pixel memory, size, depth and colour key of a surface.
    virtual bool AttachSurface(const SurfaceDesc& desc);
    // As AttachSurface, with the view starting at (originX, originY) of the surface
    // and the clip rectangle given in surface coordinates. An origin outside the
    // surface leaves the descriptor empty (false).
    virtual bool AttachSurfaceDesc(const SurfaceDesc& desc, const ClipRect& clip, int originX, int originY);

    // True while there is no usable pixel memory.
    bool IsEmptyContext() const { return empty_; }
    int Depth() const { return depth_; }
    const ClipRect& GetClipRect() const { return clip_; }
    // Sets the clip rectangle, cut to the image.
    void SetClipRect(const ClipRect& clip);

    // Raw pixel value by depth (1: most significant bit first, 4: high nibble
    // first, 8, 15, 16, 24: three bytes low first, 32). Outside the image or
    // without memory: 0 / nothing.
    std::uint32_t GetDirectPixel(int x, int y) const;
    void PutDirectPixel(int x, int y, std::uint32_t value);
    // The pixel as 0x00RRGGBB (indexed depths through the palette).
    std::uint32_t GetPixelRGB(int x, int y) const;
    // The pixel value closest to rgb (0x00RRGGBB) at this depth.
    std::uint32_t MapColor(std::uint32_t rgb) const;

    // Copies the block (x, y, width, height) of this surface to (destX, destY) of
    // destination (null: this surface), clipped to both clip rectangles. A
    // destination of another format first converts this surface to it.
    void CopyArea(int x, int y, int width, int height, int destX, int destY,
                  ContextDescriptor* destination = nullptr);
    // As CopyArea without conversion (formats must match), leaving the
    // destination pixel alone wherever the source holds skipValue.
    void CopyAreaSkip(int x, int y, int width, int height, int destX, int destY, ContextDescriptor* destination,
                      std::uint32_t skipValue);
    // Fills the block with a raw pixel value, clipped to the clip rectangle.
    void FillArea(int x, int y, int width, int height, std::uint32_t value);

private:
    void Follow(); // picks depth, routines and clip rectangle after a change of memory
    bool ClipCopy(int& x, int& y, int& width, int& height, int& destX, int& destY,
                  const ContextDescriptor& destination) const;

    bool empty_ = true;
    std::int32_t depth_ = 0;
    ClipRect clip_;
    const PixelRoutines* routines_ = nullptr;
};

} // namespace Zubo::Graphic
