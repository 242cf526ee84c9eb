#pragma once
// Screenshots: the renderer hands back its picture (XRenderer::ReadPixels),
// the application names the file and saves it through the image format
// manager, as a 24-bit picture in the format the file name's extension names.
#include <string>

namespace Zubo::Gamebase
{

class XRenderer;

// Reads the renderer's picture and saves it as path; true when written.
bool SaveScreenshot(XRenderer& renderer, const std::string& path);

// The next "shot<n>.tga" in folder that does not exist yet, counting on from
// counter (which is advanced to n); "" when the numbers run out or the folder
// cannot be looked at. Earlier screenshots are never overwritten.
std::string NextScreenshotPath(const std::string& folder, int& counter);

// F3's screenshots: numbered files in one folder.
class Screenshots
{
public:
    // "" (the default): the program folder.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    // Saves the renderer's picture under the next free number.
    bool Take(XRenderer& renderer);

private:
    std::string folder_;
    int counter_ = 0;
};

} // namespace Zubo::Gamebase
