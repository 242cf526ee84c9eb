#pragma once
// A screen's large background picture: the image asset's "File", resolved
// against the folder of the project that names it, cut into textures. The
// picture is loaded when the screen names a new image and kept while the
// name stays; a file that fails to load is not tried again every frame.
#include <memory>
#include <string>

#include "devices/XFrameEvent.h"
#include "services/EventProducer.h"

namespace Zubo
{
class IEnvironment;
namespace Gamebase
{
class XRenderer;
}
} // namespace Zubo

namespace Torvex::Asset
{
class XHugeTexture;
}

namespace GUI
{

using FrameEvents = Zubo::IEventProducer<Zubo::Gamebase::tXFrameEvent>;

class BackgroundPicture
{
public:
    BackgroundPicture();
    ~BackgroundPicture();
    BackgroundPicture(const BackgroundPicture&) = delete;
    BackgroundPicture& operator=(const BackgroundPicture&) = delete;

    // Makes the picture of image asset image ready for renderer; events
    // (may be null) tell the textures when the renderer goes. A missing
    // asset is logged once per name, with context in front.
    void Prepare(Zubo::IEnvironment* env, Zubo::Gamebase::XRenderer& renderer, FrameEvents* events,
                 const std::string& image, const char* context);
    // The whole picture with its top-left corner at (x, y); nothing when none loaded.
    void Draw(Zubo::Gamebase::XRenderer& renderer, int x, int y) const;
    bool HasPicture() const;
    // Gives the textures back to the renderer that made them, which must
    // still be there; the next Prepare loads again.
    void Release();
    // Forgets the textures of a renderer that is gone with them.
    void Forget();
    // The file last tried, whether it loaded or not.
    const std::string& LastPath() const { return path_; }

private:
    std::unique_ptr<Torvex::Asset::XHugeTexture> texture_;
    std::string image_;
    std::string path_;
};

} // namespace GUI
