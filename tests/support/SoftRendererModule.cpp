#include "support/SoftRendererModule.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "devices/XRenderer.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"

namespace TestSupport
{

Zubo::Gamebase::XRenderer* SoftRenderer()
{
    static Zubo::Gamebase::XRenderer* const renderer = []() -> Zubo::Gamebase::XRenderer* {
        Platform::IModuleLoader& loader = Platform::SharedObjectLoader();
        void* module = loader.Load("RendererSoft.so");
        if (!module)
            return nullptr;
        const Platform::GetInterfaceFunction entry = loader.FindGetInterface(module);
        return entry ? Zubo::Gamebase::XRenderer::FromModule(entry()) : nullptr;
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
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("corvanta-shot-" + std::to_string(getpid()) + ".tga"))
                                 .string();
    if (!renderer.SaveScreenshot(path.c_str()))
        return {};
    RgbPicture picture = ReadRgb(path);
    std::filesystem::remove(path);
    return picture;
}

} // namespace TestSupport
