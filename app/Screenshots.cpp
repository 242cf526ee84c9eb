/*
 * Saves the renderer's current picture to the next free numbered file. Take picks the folder,
 * NextScreenshotPath probes shot<n>.tga names until one is absent, and SaveScreenshot reads the
 * pixels, converts them to 24-bit RGB and writes them with the codec chosen by the path's
 * extension.
 */
#include "app/Screenshots.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "base/Log.h"
#include "devices/XRenderer.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/Paths.h"

namespace Zubo::Gamebase
{

bool SaveScreenshot(XRenderer& renderer, const std::string& path)
{
    Graphic::ImageData picture;
    if (path.empty() || !renderer.ReadPixels(picture))
        return false;
    Graphic::IAbstractFormat* codec = Graphic::GetImageFormatManager().FindFormatForPath(path.c_str());
    // 24 bits: whatever a renderer keeps in a fourth byte means nothing on screen.
    if (!codec || !picture.ConvertSelfTo(Graphic::PF_R8G8B8) || !codec->Save(path.c_str(), &picture))
    {
        LogError("XFrameApp: screenshot %s not written", path.c_str());
        return false;
    }
    LogMessage("XFrameApp: screenshot %s", path.c_str());
    return true;
}

std::string NextScreenshotPath(const std::string& folder, int& counter)
{
    // counter_ persists across calls, so the next probe starts after the last number used; once it
    // reaches INT_MAX, an empty path is returned.
    while (counter < INT_MAX)
    {
        ++counter;
        const std::string path = IO::PathJoin(folder, "shot" + std::to_string(counter) + ".tga", "/");
        struct stat info;
        // lstat also counts a dangling symlink as taken; only ENOENT marks a name as free, and any
        // other error gives up with an empty path.
        if (::lstat(path.c_str(), &info) == 0)
            continue; // taken
        if (errno == ENOENT)
            return path;
        LogMessage("XFrameApp: cannot look at %s", path.c_str());
        return {};
    }
    return {};
}

bool Screenshots::Take(XRenderer& renderer)
{
    const std::string folder = folder_.empty() ? IO::ModulePath("%s", "") : folder_;
    const std::string path = NextScreenshotPath(folder, counter_);
    // An empty path means no free name or a folder that could not be looked at, and nothing is
    // written.
    return !path.empty() && SaveScreenshot(renderer, path);
}

} // namespace Zubo::Gamebase
