#pragma once
// A picture the application draws itself while no renderer draws the window:
// the loading screen and the console. It is shown through the window's
// software picture, which scales it into the client area.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Platform
{
class IWindow;
}

namespace Zubo::Gamebase
{

class SoftwarePicture
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr std::uint32_t kBlack = 0xFF000000u;
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

    // Fills the picture with colour (0xAARRGGBB).
    void Clear(std::uint32_t colour);
    // UTF-8 text in the built-in 8x16 font, top left at x, y; clipped. The
    // font has the Latin-1 characters; any other shows as '?'.
    void DrawText(int x, int y, std::string_view utf8, std::uint32_t colour);
    bool ShowOn(Platform::IWindow& window) const;

    std::uint32_t Pixel(int x, int y) const;

private:
    std::vector<std::uint32_t> pixels_;
};

} // namespace Zubo::Gamebase
