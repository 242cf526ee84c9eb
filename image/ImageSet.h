#pragma once
// What a codec loads or saves at once: frames (an animation's pictures), each
// with layers, each layer an image and an optional mask. Everything inside is
// owned by the set.
#include <memory>
#include <vector>

#include "image/ImageData.h"

namespace Zubo::Graphic
{

struct ImageLayer
{
    std::unique_ptr<ImageData> image;
    std::unique_ptr<ImageData> mask; // null when absent
};

struct ImageFrame
{
    std::vector<std::unique_ptr<ImageLayer>> layers;
    int displayTime = 0; // milliseconds, for animated formats
};

struct ImageSet
{
    std::vector<std::unique_ptr<ImageFrame>> frames;

    // Appends a frame with one layer holding image and mask.
    ImageFrame* AddFrame(std::unique_ptr<ImageData> image, std::unique_ptr<ImageData> mask = nullptr)
    {
        auto layer = std::make_unique<ImageLayer>();
        layer->image = std::move(image);
        layer->mask = std::move(mask);
        auto frame = std::make_unique<ImageFrame>();
        frame->layers.push_back(std::move(layer));
        frames.push_back(std::move(frame));
        return frames.back().get();
    }

    // The first layer's image of the first frame, or null.
    const ImageData* FirstImage() const
    {
        if (frames.empty() || !frames.front() || frames.front()->layers.empty() || !frames.front()->layers.front())
            return nullptr;
        return frames.front()->layers.front()->image.get();
    }

    // Takes the first layer's image of the first frame out of the set.
    std::unique_ptr<ImageData> TakeFirstImage()
    {
        if (FirstImage() == nullptr)
            return nullptr;
        return std::move(frames.front()->layers.front()->image);
    }
};

} // namespace Zubo::Graphic
