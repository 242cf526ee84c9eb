/*
 * Loads the software renderer module once per test program and turns pictures, whether read from
 * files or from the renderer's ReadPixels, into rows of 0x00RRGGBB words. SoftRenderer keeps its
 * renderer in a function-local static. The load is therefore tried only on the first call, and a
 * failed load stays null for every later call. ReadRgb and Screenshot share the same row-by-row
 * copy. Each returns an empty picture when its source is missing or has fewer than 24 bits per
 * pixel.
 */
#include "support/SoftRendererModule.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "devices/ModuleSlot.h"
#include "devices/XRenderer.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"

namespace TestSupport
{

Zubo::Gamebase::XRenderer* SoftRenderer()
{
    static Zubo::Gamebase::XRenderer* const renderer = []() -> Zubo::Gamebase::XRenderer* {
        using namespace Zubo::Gamebase;
        void* module = nullptr;
        void* exported = nullptr;
        if (LoadModuleOfKind(Platform::SharedObjectLoader(), "RendererSoft.so", XRenderer::kModuleKind, module,
                             exported) != eModuleLoad::Loaded)
            return nullptr;
        return XRenderer::FromModule(exported);
    }();
    return renderer;
}

RgbPicture ReadRgb(const std::string& path)
{
    RgbPicture picture;
    const std::unique_ptr<Zubo::Graphic::ImageData> image =
        Zubo::Graphic::GetImageFormatManager().LoadImage(path.c_str());
    if (!image || image->BitsPerPixel() < 24)
        return picture;
    picture.width = image->Width();
    picture.height = image->Height();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.push_back(image->GetPixel(x, y) & 0xFFFFFFu);
    return picture;
}

RgbPicture Screenshot(Zubo::Gamebase::XRenderer& renderer)
{
    Zubo::Graphic::ImageData image;
    RgbPicture picture;
    if (!renderer.ReadPixels(image) || image.BitsPerPixel() < 24)
        return picture;
    picture.width = image.Width();
    picture.height = image.Height();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.push_back(image.GetPixel(x, y) & 0xFFFFFFu);
    return picture;
}

} // namespace TestSupport
