// imgconv IN OUT: loads any picture the engine's codecs read and saves it in
// the format named by OUT's extension. Content authors use it to bring
// pictures into the engine's own formats; it also shows what the decoders make
// of a file.
//
// Exit status: 0 done, 1 wrong use, 2 IN cannot be read, 3 no codec for OUT's
// extension, 4 that format cannot hold the picture, 5 writing OUT failed.
#include <cstdio>
#include <memory>
#include <vector>

#include "base/Log.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/FileStream.h"

using namespace Zubo::Graphic;

namespace
{

// Formats a picture can be converted to without losing anything it shows,
// in order of preference.
std::vector<int> LosslessTargets(int format)
{
    switch (format)
    {
    case PF_INDEX8:
        return {PF_R8G8B8, PF_A8R8G8B8, PF_X8R8G8B8};
    case PF_A1R5G5B5:
        return {PF_A8R8G8B8};
    case PF_X1R5G5B5:
        return {PF_R8G8B8, PF_A8R8G8B8, PF_X8R8G8B8, PF_R5G6B5};
    case PF_R8G8B8:
        return {PF_X8R8G8B8, PF_A8R8G8B8};
    case PF_X8R8G8B8:
        return {PF_R8G8B8, PF_A8R8G8B8};
    case PF_A8:
        return {PF_A8R8G8B8};
    case PF_INDEX4:
    case PF_INDEX1:
        return {PF_INDEX8};
    default:
        return {};
    }
}

void Usage()
{
    std::fprintf(stderr, "usage: imgconv IN OUT\n"
                         "  Reads IN with whichever image codec accepts it and writes OUT in the\n"
                         "  format its extension names.\n  Formats:");
    for (IAbstractFormat* codec : GetImageFormatManager().Formats())
        std::fprintf(stderr, " %s (%s)", codec->GetDescription(), codec->GetFilePattern());
    std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        Usage();
        return 1;
    }
    Zubo::SetLogToStderr(true); // the codecs' reasons for refusing a file
    const char* in = argv[1];
    const char* out = argv[2];
    auto& manager = GetImageFormatManager();

    {
        Zubo::IO::FileStream probe(in, Zubo::IO::kModeRead);
        if (!probe.IsOpen())
        {
            std::fprintf(stderr, "imgconv: cannot open %s\n", in);
            return 2;
        }
    }
    IAbstractFormat* reader = nullptr;
    std::unique_ptr<ImageData> image = manager.LoadImage(in, &reader);
    if (!image)
    {
        std::fprintf(stderr, "imgconv: %s is not a picture any codec can read (%s)\n", in,
                     manager.IdentifyFile(in).c_str());
        return 2;
    }
    IAbstractFormat* writer = manager.FindFormatForPath(out);
    if (writer == nullptr)
    {
        std::fprintf(stderr, "imgconv: no image format is known for the extension of %s\n", out);
        return 3;
    }
    const int loadedFormat = image->Format();
    if (!writer->CanSave(image.get()))
    {
        bool converted = false;
        for (int target : LosslessTargets(loadedFormat))
        {
            ImageData copy(*image);
            if (copy.ConvertSelfTo(target) && writer->CanSave(&copy))
            {
                *image = std::move(copy);
                converted = true;
                break;
            }
        }
        if (!converted)
        {
            std::fprintf(stderr,
                         "imgconv: the %s format cannot hold %s (%d x %d, %d bits per pixel, pixel format %d)\n",
                         writer->GetDescription(), in, image->Width(), image->Height(), image->BitsPerPixel(),
                         loadedFormat);
            return 4;
        }
    }
    if (!writer->Save(out, image.get()))
    {
        std::fprintf(stderr, "imgconv: writing %s failed\n", out);
        return 5;
    }
    std::printf("%s (%s, %d x %d, pixel format %d) -> %s (%s, pixel format %d)\n", in, reader->GetDescription(),
                image->Width(), image->Height(), loadedFormat, out, writer->GetDescription(), image->Format());
    return 0;
}
